#pragma once
// The ads mediation interface the game asks for interstitials and rewarded
// videos. Callbacks run on the main thread. A provider asked to show what it
// has not got ready answers at once (closed, or not completed).

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Sprite;

// One of the developer's own games, shown by providers that run house ads.
struct HouseAd {
  std::string title;
  std::string url;
  std::shared_ptr<Sprite> icon;  // may be null
};

struct AdsStats {
  int initialize_calls = 0;
  int interstitials_shown = 0;
  int rewarded_shown = 0;
  int rewarded_completed = 0;
};

class AdsProvider {
 public:
  virtual ~AdsProvider() = default;

  virtual void Initialize() = 0;
  virtual bool IsInterstitialAvailable() const = 0;
  virtual void ShowInterstitial(std::function<void()> closed) = 0;
  virtual bool IsRewardedVideoAvailable() const = 0;
  virtual void ShowRewardedVideo(std::function<void(bool completed)> done) = 0;
  // The cross-promotion entries, for providers that show house ads.
  virtual void SetHouseAds(std::vector<HouseAd> ads) {}
  virtual const char* Name() const = 0;

  const AdsStats& stats() const { return stats_; }

 protected:
  AdsStats stats_;
};

// Nothing is ever available.
class NullAdsProvider : public AdsProvider {
 public:
  void Initialize() override { ++stats_.initialize_calls; }
  bool IsInterstitialAvailable() const override { return false; }
  void ShowInterstitial(std::function<void()> closed) override {
    if (closed) closed();
  }
  bool IsRewardedVideoAvailable() const override { return false; }
  void ShowRewardedVideo(std::function<void(bool)> done) override {
    if (done) done(false);
  }
  const char* Name() const override { return "none"; }
};

}  // namespace engine
