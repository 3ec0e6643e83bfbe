#pragma once
// The colour of the day: the sky's horizon and zenith, the sun's (or the
// moon's) colour and strength, the ambient light and the fog, as keys by
// hour that blend continuously into each other around the clock, greyed
// and closed in while it rains. Each frame it paints the scene's sky, fog,
// ambient colour and sun colour; TheRender takes its light strengths from
// here instead of the plain day and night values when a scene has one.
//
//   {"type": "SkyCycle", "keys": [{"hour": 12, "horizon": "#bfe3f5", ...}, ...]}

#include <vector>

#include "engine/content/Reflect.h"
#include "engine/core/Color.h"
#include "engine/scene/Component.h"

namespace Kestrin {

struct SkyKey {
  float hour = 12.f;
  engine::Color horizon{0.749f, 0.890f, 0.961f, 1.f};
  engine::Color zenith{0.290f, 0.565f, 0.851f, 1.f};
  engine::Color sun_color{1.f, 0.957f, 0.878f, 1.f};
  float sun = 1.f;      // strength of the sun light
  float ambient = 1.f;  // strength of the ambient light
  float fog_start = 40.f;
  float fog_end = 120.f;
  float stars = 0.f;

  template <class V>
  void Fields(V& v) {
    v("hour", hour);
    v("horizon", horizon);
    v("zenith", zenith);
    v("sun_color", sun_color);
    v("sun", sun);
    v("ambient", ambient);
    v("fog_start", fog_start);
    v("fog_end", fog_end);
    v("stars", stars);
  }
};

class SkyCycle : public engine::Component {
  KESTRIN_REFLECT(SkyCycle)

 public:
  std::vector<SkyKey> keys;        // any order; the day wraps from the last back to the first
  float rain_grey = 0.4f;          // how far rain turns the colours grey
  float rain_fog_start = 25.f;
  float rain_fog_end = 80.f;
  float rain_fade = 0.1f;          // share of a full change of weather per second
  float ambient_sky_tint = 0.35f;  // how much the ambient colour takes of the sun's (or moon's)

  template <class V>
  void Fields(V& v) {
    v("keys", keys);
    v("rain_grey", rain_grey);
    v("rain_fog_start", rain_fog_start);
    v("rain_fog_end", rain_fog_end);
    v("rain_fade", rain_fade);
    v("ambient_sky_tint", ambient_sky_tint);
  }

  // Runtime.
  float rain = 0.f;  // 0 dry, 1 full rain, easing between
  engine::Color base_ambient{0.45f, 0.48f, 0.55f, 1.f};  // the scene's authored ambient colour

  static SkyCycle* Get() { return instance_; }

  // The blend of the keys at an hour (any number; taken modulo 24), dry.
  SkyKey Evaluate(float hour) const;
  // The same, `rain` (0..1) of the way to rainy.
  SkyKey Evaluate(float hour, float rain_amount) const;
  // Now: the clock of the loaded game and the rain as it eases.
  SkyKey Current() const;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Apply(const SkyKey& k);
  static inline SkyCycle* instance_ = nullptr;
};

}  // namespace Kestrin
