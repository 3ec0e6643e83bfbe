#pragma once
// The full-screen card of a house ad (content/shell/ui_house_ad.json): the
// game's icon and title, a button to its page, and a countdown in real time
// before the close button shows. A rewarded one can be skipped during its
// countdown, which forfeits the reward. The game's clock stands still while
// the card is up, as it would behind a store SDK's ad.

#include <functional>

#include "engine/content/Reflect.h"
#include "engine/platform/Ads.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {

class Button;
class Image;
class Text;

class HouseAdView : public Component {
  KESTRIN_REFLECT(HouseAdView)

 public:
  Ref<Text> title;
  Ref<Image> icon;
  Ref<Text> label;      // what kind of ad this is
  Ref<Text> countdown;
  Ref<Button> open_button;
  Ref<Button> close_button;
  Ref<Button> skip_button;  // rewarded videos only

  template <class V>
  void Fields(V& v) {
    v("title", title);
    v("icon", icon);
    v("label", label);
    v("countdown", countdown);
    v("open_button", open_button);
    v("close_button", close_button);
    v("skip_button", skip_button);
  }

  // `finished` gets true when a rewarded video was watched to the end (always
  // true for an interstitial); it is not called when the scene goes first.
  void Begin(HouseAd ad, bool rewarded, float seconds, std::function<void(bool)> finished);

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void Close();     // once the countdown is over
  void Skip();      // rewarded, during the countdown: no reward
  void OpenGame();  // the game's page, through the URL opener
  // Takes the card down without telling anybody (its provider is going).
  void Dismiss();

  bool rewarded() const { return rewarded_; }
  float remaining() const { return remaining_; }
  bool can_close() const { return remaining_ <= 0.f; }
  const HouseAd& ad() const { return ad_; }

 private:
  void Refresh();
  void Finish(bool completed);
  void ReleaseClock();

  HouseAd ad_;
  bool rewarded_ = false;
  float remaining_ = 0.f;
  std::function<void(bool)> finished_;
  bool done_ = false;
  bool holds_clock_ = false;
  float saved_time_scale_ = 1.f;
};

}  // namespace engine
