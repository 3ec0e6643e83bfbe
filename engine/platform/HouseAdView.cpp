/*
 * Shows one ad card, counts down and reports once how it ended. Begin fills the card and stops the
 * game's clock, Update lowers the remaining time, and Refresh derives the countdown text and
 * visible buttons from it. Close, Skip and Dismiss all end in Finish, where done_ blocks a second
 * ending; OnDestroy covers a card that goes without one.
 */
#include "engine/platform/HouseAdView.h"

#include <cmath>

#include "engine/content/Serialize.h"
#include "engine/core/Time.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/UrlOpener.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

KESTRIN_REFLECT_IMPL(HouseAdView)

void HouseAdView::Begin(HouseAd ad, bool rewarded, float seconds, std::function<void(bool)> finished) {
  ad_ = std::move(ad);
  rewarded_ = rewarded;
  remaining_ = std::max(0.f, seconds);
  finished_ = std::move(finished);
  if (Text* t = title.get()) t->text = ad_.title;
  if (Text* t = label.get()) t->text = rewarded_ ? "Watch to the end for your reward" : "Advertisement";
  if (Image* i = icon.get()) {
    i->sprite = ad_.icon.get();
    i->gameObject()->SetActive(ad_.icon != nullptr);
  }
  // A second Begin on the same card must not save the frozen 0 as the scale to restore.
  if (!holds_clock_) {
    saved_time_scale_ = Time::time_scale;
    Time::time_scale = 0.f;
    holds_clock_ = true;
  }
  Refresh();
}

void HouseAdView::Start() {
  if (Button* b = close_button.get()) b->onClick.Subscribe(this, [this] { Close(); });
  if (Button* b = skip_button.get()) b->onClick.Subscribe(this, [this] { Skip(); });
  if (Button* b = open_button.get()) b->onClick.Subscribe(this, [this] { OpenGame(); });
}

void HouseAdView::Update() {
  if (done_ || remaining_ <= 0.f) return;
  // Real time: the game's clock is stopped behind the card.
  remaining_ = std::max(0.f, remaining_ - Time::unscaled_delta_time);
  Refresh();
}

void HouseAdView::Refresh() {
  const bool counting = remaining_ > 0.f;
  // Rounded up, so 4.2 seconds left shows 5 and the last fraction shows 1; 0 is never shown, as
  // the text empties when the close button appears.
  if (Text* t = countdown.get())
    t->text = counting ? std::string(rewarded_ ? "Reward in " : "Close in ") +
                             std::to_string(static_cast<int>(std::ceil(remaining_)))
                       : "";
  if (Button* b = close_button.get()) b->gameObject()->SetActive(!counting);
  if (Button* b = skip_button.get()) b->gameObject()->SetActive(rewarded_ && counting);
}

void HouseAdView::Close() {
  if (can_close()) Finish(true);
}

void HouseAdView::Skip() {
  if (rewarded_ && !can_close()) Finish(false);
}

// The callback is cleared first, so Finish has nobody to tell.
void HouseAdView::Dismiss() {
  finished_ = nullptr;
  Finish(false);
}

void HouseAdView::OpenGame() { PlatformServices::Urls().Open(ad_.url); }

// The order matters. done_ is set first so that nested calls return, and the clock is released
// before the callback, so a new card opened from there saves the real time scale. The callback is
// moved to a local because the view is already being destroyed when it runs.
void HouseAdView::Finish(bool completed) {
  if (done_) return;
  done_ = true;
  ReleaseClock();
  auto finished = std::move(finished_);
  finished_ = nullptr;
  engine::Destroy(gameObject());
  if (finished) finished(completed);
}

void HouseAdView::ReleaseClock() {
  if (!holds_clock_) return;
  holds_clock_ = false;
  // Only undo our own freeze: something else may have set the clock since.
  if (Time::time_scale == 0.f) Time::time_scale = saved_time_scale_;
}

void HouseAdView::OnDestroy() {
  // Gone with its scene before it was closed: the clock runs again, and
  // nobody is told (the caller went with the scene too).
  done_ = true;
  ReleaseClock();
}

}  // namespace engine
