#pragma once
// Puffs of dust at the player's feet as it walks (one per step of
// `step_distance`), and a splash instead where it wades or swims: the
// ground under it is water (a collider on `water_layers`) or the player
// swims. The puffs come from emitters on child objects, so their looks are
// content.
//
//   {"type": "FootstepFX", "dust": "Feet/Dust", "splash": "Feet/Splash"}

#include "engine/content/Reflect.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class ParticleEmitter;
}

namespace Kestrin {

class PlayerCharacter;

class FootstepFX : public engine::Component {
  KESTRIN_REFLECT(FootstepFX)

 public:
  engine::Ref<engine::ParticleEmitter> dust;
  engine::Ref<engine::ParticleEmitter> splash;
  float step_distance = 0.8f;  // metres between two puffs
  int dust_count = 4;
  int splash_count = 8;
  int water_layers = 1 << 4;

  template <class V>
  void Fields(V& v) {
    v("dust", dust);
    v("splash", splash);
    v("step_distance", step_distance);
    v("dust_count", dust_count);
    v("splash_count", splash_count);
    v("water_layers", water_layers);
  }

  // Runtime.
  float walked = 0.f;
  int steps = 0;

  void Start() override;
  void Update() override;

  // True when the feet are in water.
  bool IsInWater() const;

 private:
  PlayerCharacter* player_ = nullptr;
  engine::Vec3 last_{0.f};
};

}  // namespace Kestrin
