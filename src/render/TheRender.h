#pragma once
// The scene's light controller: it fades the ambient light and the sun
// toward their day or night values (times the weather's light multiplier),
// turns the sun with the time of day, and on a timer switches every
// selectable on or off by its distance from the camera focus. One per
// gameplay scene; the values come from GameData, or through dawn and dusk
// from the scene's SkyCycle when it has one.

#include "engine/content/Reflect.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Light;
}

namespace Kestrin {

class TheRender : public engine::Component {
  KESTRIN_REFLECT(TheRender)

 public:
  engine::Ref<engine::Light> dir_light;  // the sun it drives, found at the first frame
  engine::Quat start_rot = engine::QuatIdentity();
  float update_timer = 0.f;

  template <class V>
  void Fields(V&) {}

  static TheRender* Get() { return instance_; }

  // The first directional light of the scene, or none.
  engine::Light* GetDirectionalLight() const;
  // The scene's weather's light multiplier; 1 without a weather system.
  static float GetLightMult();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // The culling pass, also run on its timer from Update.
  void SlowUpdate();

 private:
  // The sun's turn about the vertical axis at that hour.
  static engine::Quat SunTurn(float day_time);

  static inline TheRender* instance_ = nullptr;
};

}  // namespace Kestrin
