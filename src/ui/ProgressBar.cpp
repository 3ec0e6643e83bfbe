/*
 * Moves a displayed number toward a target and draws it as a fill and a text each frame. SetValue
 * sets every value together, so nothing is left to roll; SetValueRoll changes only the target and
 * restarts the timer, and Update does the blending.
 */
#include "ui/ProgressBar.h"

#include <algorithm>
#include <string>

#include "engine/content/Serialize.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(ProgressBar)

void ProgressBar::Start() {
  // The start value and timer are not among the reflected fields. If the loaded current and target
  // values differ, the bar rolls between them from the first frame.
  start_value = current_value;
  current_value_float = static_cast<float>(current_value);
}

void ProgressBar::Update() {
  if (current_value == target_value) {
    start_value = current_value;
  } else {
    timer += engine::Time::delta_time;
    const float t = std::clamp(timer / kRollTime, 0.f, 1.f);
    // Linear blend from start to target: from 0 to 100, half a second in, t is 0.25 and the value
    // 25.
    current_value_float = t * static_cast<float>(target_value) + (1.f - t) * static_cast<float>(start_value);
    current_value = engine::RoundHalfEven(current_value_float);
  }
  if (engine::Image* fill = bar_fill.get()) fill->fill_amount = GetFill();
  if (engine::Text* text = bar_text.get()) text->text = std::to_string(current_value);
}

float ProgressBar::GetFill() const {
  // An empty range would divide by zero.
  if (max_value == min_value) return 0.f;
  // Uses the unrounded value so the fill moves smoothly between whole numbers. With a range of 20
  // to 120, a value of 45 gives 25 / 100 = 0.25. The result is not clamped here.
  return (current_value_float - static_cast<float>(min_value)) / static_cast<float>(max_value - min_value);
}

void ProgressBar::SetValue(int value) {
  target_value = current_value = start_value = value;
  current_value_float = static_cast<float>(value);
  timer = 0.f;
}

void ProgressBar::SetValueRoll(int value) {
  target_value = value;
  timer = 0.f;
}

}  // namespace Kestrin
