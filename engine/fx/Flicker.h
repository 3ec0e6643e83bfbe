#pragma once
// Makes a fire live: the Light on its object (when there is one) and the
// object's own size waver together, by two crossing waves of 8 to 12 Hz
// whose phases come from the seed, so neighbouring fires do not pulse in
// step. With `daylight_fade` a fire's light gives way to the sun by day,
// where it would only wash the ground out.
//
//   {"type": "Flicker", "amount": 0.15, "scale_amount": 0.1}

#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"

namespace engine {

class Light;

class Flicker : public Component {
  KESTRIN_REFLECT(Flicker)

 public:
  float amount = 0.15f;        // of the light's intensity, either way
  float scale_amount = 0.f;    // of the object's height (half of it across)
  float frequency = 10.f;      // Hz, the middle of the two waves
  float daylight_fade = 0.f;   // share of the light lost in full daylight (the scene's ambient at 1)
  int seed = 0;                // 0: from where the object stands

  template <class V>
  void Fields(V& v) {
    v("amount", amount);
    v("scale_amount", scale_amount);
    v("frequency", frequency);
    v("daylight_fade", daylight_fade);
    v("seed", seed);
  }

  void Awake() override;
  void OnEnable() override;
  void Update() override;

  // The wave at a time, in -1..1.
  float Wave(float time) const;

 private:
  Light* light_ = nullptr;
  float base_intensity_ = 1.f;
  Vec3 base_scale_{1.f};
  float phase_a_ = 0.f, phase_b_ = 0.f;
  bool captured_ = false;
};

}  // namespace engine
