/*
 * Turns the clock and the eased rain into one SkyKey and writes its colours, stars and fog into
 * the scene's render settings. Start and each unpaused Update go through Current, which picks the
 * hour, and Evaluate, which blends two keys and then applies the rain. The sun and ambient
 * strengths are computed here but not written; TheRender reads them through Current.
 */
#include "render/SkyCycle.h"

#include <algorithm>
#include <cmath>

#include "core/PlayerData.h"
#include "core/TheGame.h"
#include "engine/content/Serialize.h"
#include "engine/core/Time.h"
#include "engine/render/Light.h"
#include "engine/render/RenderWorld.h"
#include "world/WeatherSystem.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(SkyCycle)

namespace {
using engine::Color;

float Wrap24(float h) {
  // fmod keeps the sign of its input, so -1 gives -1 and is lifted to 23; 25 gives 1.
  h = std::fmod(h, 24.f);
  return h < 0.f ? h + 24.f : h;
}

SkyKey Blend(const SkyKey& a, const SkyKey& b, float t) {
  // Smoothstep: no kink in the light where one key hands over to the next.
  t = t * t * (3.f - 2.f * t);
  // The result's hour isn't blended and keeps its default.
  SkyKey k;
  k.horizon = Color::Lerp(a.horizon, b.horizon, t);
  k.zenith = Color::Lerp(a.zenith, b.zenith, t);
  k.sun_color = Color::Lerp(a.sun_color, b.sun_color, t);
  k.sun = a.sun + (b.sun - a.sun) * t;
  k.ambient = a.ambient + (b.ambient - a.ambient) * t;
  k.fog_start = a.fog_start + (b.fog_start - a.fog_start) * t;
  k.fog_end = a.fog_end + (b.fog_end - a.fog_end) * t;
  k.stars = a.stars + (b.stars - a.stars) * t;
  return k;
}

Color Grey(const Color& c, float k) {
  const float l = c.r * 0.299f + c.g * 0.587f + c.b * 0.114f;
  return Color::Lerp(c, Color{l, l, l, c.a}, k);
}

float RainNow() {
  const WeatherSystem* w = WeatherSystem::Get();
  return w && w->HasWeatherEffect(WeatherEffect::Rain) ? 1.f : 0.f;
}
}  // namespace

SkyKey SkyCycle::Evaluate(float hour) const {
  if (keys.empty()) return SkyKey{};
  if (keys.size() == 1) return keys.front();
  std::vector<const SkyKey*> sorted;
  for (const SkyKey& k : keys) sorted.push_back(&k);
  // Stable, so keys sharing an hour keep their authored order. Pointers are sorted, which leaves
  // the authored list untouched.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const SkyKey* a, const SkyKey* b) { return Wrap24(a->hour) < Wrap24(b->hour); });
  const float h = Wrap24(hour);
  // The keys on either side of the hour, around midnight too.
  const SkyKey* after = sorted.front();
  const SkyKey* before = sorted.back();
  for (const SkyKey* k : sorted) {
    if (Wrap24(k->hour) > h) {
      after = k;
      break;
    }
    before = k;
    after = sorted.front();
  }
  float from = Wrap24(before->hour), to = Wrap24(after->hour);
  // Unrolls midnight so that from, at and to rise in order. With keys at 6 and 20, hour 2 lies
  // between 20 and 6: to becomes 30, at becomes 26, and the share is 6 / 10 = 0.6 before
  // smoothing.
  if (to <= from) to += 24.f;
  float at = h < from ? h + 24.f : h;
  const float span = to - from;
  return Blend(*before, *after, span > 1e-5f ? std::clamp((at - from) / span, 0.f, 1.f) : 0.f);
}

SkyKey SkyCycle::Evaluate(float hour, float rain_amount) const {
  SkyKey k = Evaluate(hour);
  const float r = std::clamp(rain_amount, 0.f, 1.f);
  if (r <= 0.f) return k;
  const float g = rain_grey * r;
  k.horizon = Grey(k.horizon, g);
  k.zenith = Grey(k.zenith, g);
  k.sun_color = Grey(k.sun_color, g);
  // The min lets rain only draw the fog closer: at r 0.5 a start of 40 with a rain start of 25
  // becomes 32.5, while a start of 10 stays at 10.
  k.fog_start += (std::min(k.fog_start, rain_fog_start) - k.fog_start) * r;
  k.fog_end += (std::min(k.fog_end, rain_fog_end) - k.fog_end) * r;
  k.stars *= 1.f - r;
  return k;
}

SkyKey SkyCycle::Current() const {
  const PlayerData* data = PlayerData::Get();
  return Evaluate(data ? data->day_time : 12.f, rain);
}

void SkyCycle::Awake() { instance_ = this; }

void SkyCycle::OnDestroy() {
  if (instance_ == this) instance_ = nullptr;
}

void SkyCycle::Start() {
  // Must be read before the first Apply, which overwrites ambient_light. Tinting from this fixed
  // base keeps the colour from drifting toward the sun's colour frame by frame.
  if (engine::RenderWorld* world = engine::RenderWorld::Of(scene())) base_ambient = world->settings.ambient_light;
  rain = RainNow();  // a game loaded in the rain starts grey
  Apply(Current());
}

void SkyCycle::Update() {
  if (const TheGame* game = TheGame::Get(); game && game->IsPaused()) return;
  // At a rain_fade of 0.1 a full change takes ten unpaused seconds.
  rain = engine::MoveTowards(rain, RainNow(), rain_fade * engine::Time::delta_time);
  Apply(Current());
}

void SkyCycle::Apply(const SkyKey& k) {
  engine::RenderWorld* world = engine::RenderWorld::Of(scene());
  if (!world) return;
  engine::RenderSettings& s = world->settings;
  s.sky = true;
  s.sky_horizon = k.horizon;
  s.sky_zenith = k.zenith;
  s.sky_disc_color = k.sun_color;
  s.sky_stars = k.stars;
  s.fog_color = k.horizon;
  s.fog_start_distance = k.fog_start;
  s.fog_end_distance = k.fog_end;
  // Blue under the moon, warm at dawn and dusk.
  s.ambient_light = Color::Lerp(base_ambient, k.sun_color, ambient_sky_tint);
  if (engine::Light* sun = world->GetSun()) sun->color = k.sun_color;
}

}  // namespace Kestrin
