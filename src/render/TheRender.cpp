/*
 * Drives the sun's strength, shadow and direction and the ambient strength, and switches
 * selectables by distance. Start finds the sun, stores its authored rotation and sets the lights
 * at once; Update then moves them toward their targets at a limited rate and runs SlowUpdate
 * whenever its timer passes the refresh rate. The targets come from Targets, which prefers the
 * scene's SkyCycle over the day and night values. Without GameData or a RenderWorld neither Start
 * nor Update does anything.
 */
#include "render/TheRender.h"

#include "core/PlayerData.h"
#include "core/TheGame.h"
#include "data/GameData.h"
#include "engine/content/Serialize.h"
#include "engine/core/Time.h"
#include "engine/render/Light.h"
#include "engine/render/RenderWorld.h"
#include "player/TheCamera.h"
#include "render/SkyCycle.h"
#include "world/Selectable.h"
#include "world/WeatherSystem.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(TheRender)

namespace {
// A change from 1 to 0 takes five seconds.
constexpr float kFadeSpeed = 0.2f;  // intensity units per second

bool IsNightNow() {
  const TheGame* game = TheGame::Get();
  return game && game->IsNight();
}

// The sun and ambient strengths to head for: the scene's sky cycle blends
// them through dawn and dusk; without one, the day or the night value.
void Targets(const GameData& g, bool night, float& sun, float& ambient) {
  if (const SkyCycle* sky = SkyCycle::Get()) {
    const SkyKey k = sky->Current();
    sun = k.sun;
    ambient = k.ambient;
    return;
  }
  sun = night ? g.night_light_dir_intensity : g.day_light_dir_intensity;
  ambient = night ? g.night_light_ambient_intensity : g.day_light_ambient_intensity;
}
}  // namespace

engine::Light* TheRender::GetDirectionalLight() const {
  engine::RenderWorld* world = engine::RenderWorld::Of(scene());
  return world ? world->GetSun() : nullptr;
}

float TheRender::GetLightMult() {
  const WeatherSystem* weather = WeatherSystem::Get();
  return weather ? weather->GetLightMult() : 1.f;
}

engine::Quat TheRender::SunTurn(float day_time) {
  // 15 degrees per hour. The added 180 makes noon a full turn, 180 + 180 = 360, so the sun stands
  // at its authored rotation at 12 and a quarter turn away at 6 and 18.
  return engine::AngleAxis(day_time * 360.f / 24.f + 180.f, engine::vec3::up);
}

void TheRender::Awake() { instance_ = this; }

void TheRender::OnDestroy() {
  if (instance_ == this) instance_ = nullptr;
}

void TheRender::Start() {
  const GameData* gdata = GameData::Get();
  engine::RenderWorld* world = engine::RenderWorld::Of(scene());
  if (!gdata || !world) return;
  const bool night = IsNightNow();
  const PlayerData* pdata = PlayerData::Get();

  engine::Light* sun = GetDirectionalLight();
  dir_light = sun;
  float sun_target = 0.f, ambient_target = 0.f;
  Targets(*gdata, night, sun_target, ambient_target);
  // A game loaded at night starts dark rather than fading in from daylight.
  world->settings.ambient_intensity = ambient_target;
  // The ambient strength is already set by now, so a scene without a sun still gets it.
  if (!sun) return;
  // Has to be stored before the sun is first turned. Every later rotation is built from this one,
  // so turns don't add up from frame to frame.
  start_rot = sun->transform()->rotation();
  sun->intensity = sun_target;
  sun->shadow_strength = night ? 0.f : 1.f;
  if (gdata->rotate_shadows && pdata) sun->transform()->SetRotation(SunTurn(pdata->day_time) * start_rot);
}

void TheRender::Update() {
  const GameData* gdata = GameData::Get();
  engine::RenderWorld* world = engine::RenderWorld::Of(scene());
  if (!gdata || !world) return;
  // The world holds still while paused: no fading, no culling.
  if (const TheGame* game = TheGame::Get(); game && game->IsPaused()) return;
  const float dt = engine::Time::delta_time;
  // The most a strength may change this frame, so the fade takes the same time at any frame rate.
  const float step = kFadeSpeed * dt;
  const float mult = GetLightMult();
  const bool night = IsNightNow();

  float sun_target = 0.f, ambient_target = 0.f;
  Targets(*gdata, night, sun_target, ambient_target);
  float& ambient = world->settings.ambient_intensity;
  // The weather scales the target and not the current value: with a multiplier of 0.5 and a target
  // of 1 the light settles at 0.5 and fades there and back.
  ambient = engine::MoveTowards(ambient, mult * ambient_target, step);

  if (engine::Light* sun = dir_light.get()) {
    sun->intensity = engine::MoveTowards(sun->intensity, mult * sun_target, step);
    // Shadows fade out by night and return by day at the same rate, unaffected by the weather
    // multiplier.
    sun->shadow_strength = engine::MoveTowards(sun->shadow_strength, night ? 0.f : 1.f, step);
    if (gdata->rotate_shadows)
      if (const PlayerData* pdata = PlayerData::Get())
        sun->transform()->SetRotation(SunTurn(pdata->day_time) * start_rot);
  }

  update_timer += dt;
  // The timer adds up unpaused time only and restarts from zero after each pass.
  if (update_timer > gdata->optim_refresh_rate) {
    update_timer = 0.f;
    SlowUpdate();
  }
}

void TheRender::SlowUpdate() {
  const GameData* gdata = GameData::Get();
  const TheCamera* cam = TheCamera::Get();
  if (!gdata || !cam) return;
  const engine::Vec3 centre = cam->GetTargetPosOffsetFace(gdata->optim_facing_offset);
  // By index: waking an object here may register more selectables.
  const std::vector<Selectable*>& all = Selectable::GetAll();
  // The size is read again on each turn, so objects registered during the pass at the end of the
  // list are handled in it too.
  for (size_t i = 0; i < all.size(); ++i) {
    Selectable* s = all[i];
    const float range = gdata->optim_distance_multiplier * s->active_range;
    // An object exactly at its range counts as out of it. With a multiplier of 2, an active_range
    // of 10 reaches to just under 20 from the offset camera focus.
    s->SetActive(engine::Distance(s->GetPosition(), centre) < range, gdata->optim_turn_off_objects);
  }
}

}  // namespace Kestrin
