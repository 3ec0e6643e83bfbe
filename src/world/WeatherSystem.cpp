/*
 * Keeps one current weather together with its saved id and its effect object. Start picks the
 * first weather, Update runs SlowUpdate about once a second, and SlowUpdate makes the daily draw.
 * These paths all end in ChangeWeather, so a new way of changing the weather should go through it
 * too.
 */
#include "world/WeatherSystem.h"

#include "core/PlayerData.h"
#include "engine/content/Serialize.h"
#include "engine/content/Template.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "player/TheCamera.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(WeatherSystem)

namespace {
constexpr float kSlowUpdateInterval = 1.f;  // real seconds
}  // namespace

WeatherSystem::~WeatherSystem() {
  if (instance == this) instance = nullptr;
}

void WeatherSystem::Awake() {
  instance = this;
  current_weather = nullptr;
  if (!default_weather) SetEnabled(false);
}

void WeatherSystem::Start() {
  const PlayerData* pdata = PlayerData::Get();
  if (pdata && pdata->HasCustomString(GetWeatherUID()))
    ChangeWeather(GetWeather(pdata->GetCustomString(GetWeatherUID())));  // unknown: no weather
  else
    ChangeWeather(default_weather);
}

void WeatherSystem::Update() {
  update_timer += engine::Time::unscaled_delta_time;
  if (update_timer > kSlowUpdateInterval) {
    update_timer = 0.f;
    SlowUpdate();
  }
}

void WeatherSystem::SlowUpdate() {
  PlayerData* pdata = PlayerData::Get();
  if (!pdata) return;
  const int last_day = pdata->GetCustomInt(GetWeatherDayUID());  // 0 when never drawn
  // With a last draw on day 3 and a change hour of 6, day 4 draws once day_time reaches 6 and
  // stores 4, which blocks further draws that day. Several skipped days still give a single draw.
  if (last_day < pdata->day && pdata->day_time >= weather_change_time) {
    ChangeWeatherRandom();
    pdata->SetCustomInt(GetWeatherDayUID(), pdata->day);
  }
}

void WeatherSystem::OnDestroy() {
  if (engine::GameObject* fx = current_weather_fx.get()) engine::Destroy(fx);
  current_weather_fx = nullptr;
  // A controller created later may already have taken over instance, and must keep it.
  if (instance != this) return;
  instance = nullptr;
}

void WeatherSystem::ChangeWeatherRandom() {
  if (weathers.empty()) return;
  float total = 0.f;
  for (const WeatherData* w : weathers)
    if (w) total += w->probability;
  // Weights need not add up to 1. With weights 1 and 3 the total is 4: r = 2.5 misses the first,
  // drops to 1.5 and falls under 3, so the second is chosen.
  float r = engine::Random::Range(0.f, total);
  WeatherData* chosen = nullptr;
  for (WeatherData* w : weathers) {
    if (!w) continue;
    if (r < w->probability) {
      chosen = w;
      break;
    }
    r -= w->probability;
  }
  // Nothing is chosen when the weights are all zero or r equals the total.
  ChangeWeather(chosen ? chosen : default_weather);
}

void WeatherSystem::ChangeWeather(WeatherData* weather) {
  // Drawing the weather already current leaves its running effect alone instead of restarting it.
  if (!weather || weather == current_weather) return;
  current_weather = weather;
  if (PlayerData* pdata = PlayerData::Get()) pdata->SetCustomString(GetWeatherUID(), weather->id);
  if (engine::GameObject* fx = current_weather_fx.get()) engine::Destroy(fx);
  current_weather_fx = nullptr;
  if (weather->weather_fx) {
    const TheCamera* camera = TheCamera::Get();
    const engine::Vec3 pos = camera ? camera->GetTargetPos() : transform()->position();
    current_weather_fx = weather->weather_fx->Instantiate(*scene(), pos, engine::QuatIdentity());
  }
}

WeatherData* WeatherSystem::GetWeather(const std::string& id) const {
  for (WeatherData* w : weathers)
    if (w && w->id == id) return w;
  return nullptr;
}

float WeatherSystem::GetLightMult() const { return current_weather ? current_weather->light_mult : 1.f; }

WeatherEffect WeatherSystem::GetWeatherEffect() const {
  return current_weather ? current_weather->effect : WeatherEffect::None;
}

}  // namespace Kestrin
