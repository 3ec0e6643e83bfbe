/*
 * Computes one wave from scaled time and applies it to both the light's intensity and the object's
 * scale. Awake fixes the two phases, OnEnable records the starting values once, and Update
 * multiplies from those values, so changes never accumulate from frame to frame.
 */
#include "engine/fx/Flicker.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Serialize.h"
#include "engine/core/Time.h"
#include "engine/kit/KitRandom.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"

namespace engine {

KESTRIN_REFLECT_IMPL(Flicker)

void Flicker::Awake() {
  light_ = GetComponent<Light>();
  kit::KitRandom rng(seed != 0 ? static_cast<uint32_t>(seed)
                               : static_cast<uint32_t>(kit::Hash01(transform()->position(), 77u) * 4.0e9f));
  phase_a_ = rng.Range(0.f, 6.2831853f);
  phase_b_ = rng.Range(0.f, 6.2831853f);
}

void Flicker::OnEnable() {
  // The values as authored, once: later enables (a fire lit again) start from them.
  if (captured_) return;
  captured_ = true;
  if (light_) base_intensity_ = light_->intensity;
  base_scale_ = transform()->local_scale();
}

float Flicker::Wave(float time) const {
  // 0.83 and 1.17 of the frequency: 8.3 and 11.7 Hz around 10.
  const float w = 6.2831853f * frequency;
  // The weights 0.6 and 0.4 sum to 1, which keeps the result within -1..1.
  return 0.6f * std::sin(w * 0.83f * time + phase_a_) + 0.4f * std::sin(w * 1.17f * time + phase_b_);
}

void Flicker::Update() {
  const float f = Wave(Time::time);
  if (light_) {
    const float day = std::clamp(RenderSettings::Current().ambient_intensity, 0.f, 1.f);
    // With amount 0.15, daylight_fade 0.5 and ambient 1, the light swings between 0.425 and 0.575
    // of its base.
    light_->intensity = base_intensity_ * (1.f + amount * f) * (1.f - daylight_fade * day);
  }
  if (scale_amount != 0.f) {
    const float k = scale_amount * f;
    transform()->SetLocalScale(Vec3(base_scale_.x * (1.f + k * 0.5f), base_scale_.y * (1.f + k),
                                    base_scale_.z * (1.f + k * 0.5f)));
  }
}

}  // namespace engine
