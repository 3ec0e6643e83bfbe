#pragma once
// A fired projectile: it flies along its direction under a light gravity,
// optionally curving in from an aiming line first, and damages the first
// destructible it touches that accepts ranged hits.

#include "engine/content/Reflect.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class AudioClip;
class Collider;
}  // namespace engine

namespace Kestrin {

class PlayerCharacter;

class Projectile : public engine::Component {
  KESTRIN_REFLECT(Projectile)

 public:
  int damage = 1;
  float speed = 10.f;     // units per second
  float duration = 10.f;  // seconds before it goes
  float gravity = 0.2f;
  engine::AudioClip* shoot_sound = nullptr;

  engine::Vec3 dir{0.f, 0.f, 1.f};  // flight direction, bent by gravity
  engine::Ref<PlayerCharacter> shooter;
  engine::Vec3 curve_dir{0.f};  // initial direction of a curved shot
  float curve_dist = 0.f;       // length of the curved part
  float timer = 0.f;

  template <class V>
  void Fields(V& v) {
    v("damage", damage);
    v("speed", speed);
    v("duration", duration);
    v("gravity", gravity);
    v("shoot_sound", shoot_sound);
  }

  void SetInitialCurve(const engine::Vec3& curve, float dist = 10.f) {
    curve_dir = curve;
    curve_dist = 1.25f * dist;
  }

  void Awake() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider* other) override;

 private:
  bool hit_ = false;  // a projectile damages once
};

}  // namespace Kestrin
