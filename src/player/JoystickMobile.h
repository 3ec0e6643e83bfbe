#pragma once
// The on-screen joystick of touch screens: it fades in where a drag on the
// world began while the pointer controls report the joystick active, and
// its knob follows the deflection. Disabled on other platforms.

#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"

namespace engine {
class CanvasGroup;
class RectTransform;
}  // namespace engine

namespace Kestrin {

class JoystickMobile : public engine::Component {
  KESTRIN_REFLECT(JoystickMobile)

 public:
  static constexpr float kKnobTravel = 50.f;  // canvas units at full deflection
  static constexpr float kFadeSpeed = 4.f;    // opacity per second

  engine::Ref<engine::RectTransform> pin;  // the knob
  engine::CanvasGroup* canvas = nullptr;   // on the same object
  engine::RectTransform* rect = nullptr;   // on the same object

  template <class V>
  void Fields(V& v) {
    v("pin", pin);
  }

  void Awake() override;
  void Update() override;
};

}  // namespace Kestrin
