#include "engine/fx/Bob.h"

#include <cmath>

#include "engine/content/Serialize.h"
#include "engine/core/Time.h"
#include "engine/kit/KitRandom.h"

namespace engine {

KESTRIN_REFLECT_IMPL(Bob)

void Bob::Awake() {
  base_ = transform()->local_position();
  base_rot_ = transform()->local_rotation();
  // Things lying side by side do not bob in step.
  phase_ = kit::Hash01(transform()->position(), 41u) * 6.2831853f;
  turned_ = phase_ * 57.29578f;
}

void Bob::Update() {
  const float t = Time::time * speed + phase_;
  transform()->SetLocalPosition(base_ + Vec3(0.f, height * (0.5f + 0.5f * std::sin(t)), 0.f));
  if (spin != 0.f) {
    turned_ = std::fmod(turned_ + spin * Time::delta_time, 360.f);
    transform()->SetLocalRotation(AngleAxis(turned_, vec3::up) * base_rot_);
  }
}

}  // namespace engine
