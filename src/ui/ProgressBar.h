#pragma once
// A bar filled between a minimum and a maximum, with an optional number. It
// jumps to a value, or rolls toward it over 2 seconds.

#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace Kestrin {

class ProgressBar : public engine::Component {
  KESTRIN_REFLECT(ProgressBar)

 public:
  static constexpr float kRollTime = 2.f;  // seconds a rolled change takes

  engine::Ref<engine::Image> bar_fill;  // a filled image
  engine::Ref<engine::Text> bar_text;   // optional
  int max_value = 100;
  int min_value = 0;

  int target_value = 0;
  int current_value = 0;
  int start_value = 0;
  float current_value_float = 0.f;
  float timer = 0.f;

  template <class V>
  void Fields(V& v) {
    v("bar_fill", bar_fill);
    v("bar_text", bar_text);
    v("max_value", max_value);
    v("min_value", min_value);
    v("current_value", current_value);
    v("target_value", target_value);
  }

  void SetMax(int value) { max_value = value; }
  void SetMin(int value) { min_value = value; }
  void SetValue(int value);      // jump
  void SetValueRoll(int value);  // from the last start value
  // The share of the bar filled, 0 when the range is empty.
  float GetFill() const;

  void Start() override;
  void Update() override;
};

}  // namespace Kestrin
