#pragma once
// The day counter and the clock of the saved game time, with a dial that
// fills up to noon and empties toward midnight; it also keeps the day
// counts the shell's rewards read from the stored settings.

#include <string>

#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace Kestrin {

class TimeClockUI : public engine::Component {
  KESTRIN_REFLECT(TimeClockUI)

 public:
  static constexpr int kRewardDay = 20;  // days past which the day reward is earned

  engine::Ref<engine::Text> day_txt;
  engine::Ref<engine::Text> time_txt;
  engine::Ref<engine::Image> clock_fill;  // a filled image
  bool isClaimed = false;
  bool askForReview = false;
  int totalDays = 0;
  int curentDay = 0;

  template <class V>
  void Fields(V& v) {
    v("day_txt", day_txt);
    v("time_txt", time_txt);
    v("clock_fill", clock_fill);
    v("askForReview", askForReview);
  }

  // "DAY 4" and "7:05" for day 4 at 7.0833 hours.
  static std::string DayText(int day);
  static std::string TimeText(float day_time);

  void Update() override;
};

}  // namespace Kestrin
