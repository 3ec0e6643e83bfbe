#pragma once
// An ads provider that needs no ad network: it shows the developer's own
// games (the cross-promotion list) as full-screen cards drawn by the UI
// toolkit, from a card template in the content. Interstitials and rewarded
// videos are available while there is at least one entry and no card is up;
// the entries take turns.

#include <string>
#include <vector>

#include "engine/platform/Ads.h"
#include "engine/scene/Object.h"

namespace engine {

class HouseAdView;

struct HouseAdsSettings {
  std::string card_template = "ui_house_ad";
  float interstitial_seconds = 5.f;  // before an interstitial can be closed
  float rewarded_seconds = 15.f;     // to watch for the reward
};

class HouseAdsProvider : public AdsProvider {
 public:
  explicit HouseAdsProvider(HouseAdsSettings settings = {});
  ~HouseAdsProvider() override;  // takes its card down: its callbacks point here

  void Initialize() override;
  bool IsInterstitialAvailable() const override;
  void ShowInterstitial(std::function<void()> closed) override;
  bool IsRewardedVideoAvailable() const override;
  void ShowRewardedVideo(std::function<void(bool completed)> done) override;
  void SetHouseAds(std::vector<HouseAd> ads) override;
  const char* Name() const override { return "house"; }

  const std::vector<HouseAd>& ads() const { return ads_; }
  // The card on screen, or none.
  HouseAdView* showing() const { return showing_.get(); }
  const HouseAdsSettings& settings() const { return settings_; }

 private:
  bool CanShow() const;
  // The next entry's card in the current scene; none when it cannot be made.
  HouseAdView* Open(bool rewarded, std::function<void(bool)> finished);

  HouseAdsSettings settings_;
  std::vector<HouseAd> ads_;
  size_t next_ = 0;
  Ref<HouseAdView> showing_;
  mutable bool said_missing_template_ = false;
};

}  // namespace engine
