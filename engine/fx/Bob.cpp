#include "engine/fx/Bob.h"

#include <cmath>

#include "engine/content/Serialize.h"
#include "engine/core/Time.h"
#include "engine/kit/KitRandom.h"
#include "engine/render/Camera.h"

namespace engine {

KESTRIN_REFLECT_IMPL(Bob)

namespace {
constexpr float kCheckInterval = 0.5f;  // seconds between distance checks
}  // namespace

void Bob::Awake() {
  base_ = transform()->local_position();
  base_rot_ = transform()->local_rotation();
  // Things lying side by side do not bob in step.
  phase_ = kit::Hash01(transform()->position(), 41u) * 6.2831853f;
  turned_ = phase_ * 57.29578f;
  // Spread over frames, like every other slow check of many objects.
  check_timer_ = phase_ / 6.2831853f * kCheckInterval;
}

void Bob::Update() {
  check_timer_ -= Time::unscaled_delta_time;
  if (check_timer_ <= 0.f) {
    check_timer_ += kCheckInterval;
    if (check_timer_ <= 0.f) check_timer_ = kCheckInterval;
    const Camera* camera = Camera::main();
    const Vec3 to = camera ? camera->transform()->position() - transform()->position() : Vec3(0.f);
    resting_ = camera && glm::dot(to, to) > active_range * active_range;
  }
  if (resting_) return;
  const float t = Time::time * speed + phase_;
  transform()->SetLocalPosition(base_ + Vec3(0.f, height * (0.5f + 0.5f * std::sin(t)), 0.f));
  if (spin != 0.f) {
    turned_ = std::fmod(turned_ + spin * Time::delta_time, 360.f);
    transform()->SetLocalRotation(AngleAxis(turned_, vec3::up) * base_rot_);
  }
}

}  // namespace engine
