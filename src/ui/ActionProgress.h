#pragma once
// The ring over the player during a timed action: it faces the camera and
// fills over the action's duration, then removes its own object; in manual
// mode its owner sets the fill.

#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

namespace Kestrin {

class ActionProgress : public engine::Component {
  KESTRIN_REFLECT(ActionProgress)

 public:
  engine::Ref<engine::Image> fill;  // a filled image
  float duration = 1.f;             // seconds
  bool manual = false;
  float manual_value = 0.f;
  float timer = 0.f;

  template <class V>
  void Fields(V& v) {
    v("fill", fill);
    v("duration", duration);
    v("manual", manual);
    v("manual_value", manual_value);
  }

  // Starts filling again over `seconds`.
  void SetDuration(float seconds);
  // Manual mode: shows value (0..1) and never removes itself.
  void SetManual(float value);
  // The same for the ring in an indicator made from a template; nothing without one.
  static void SetDuration(engine::GameObject* indicator, float seconds);

  void Update() override;
};

}  // namespace Kestrin
