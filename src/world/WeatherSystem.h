#pragma once
// The weather of a scene: the saved or default weather at start, then a
// random one drawn by weight once a day, after the hour of change. The
// current weather and the day it was drawn are saved under the group name,
// so that separate controllers (one per scene, say) keep their own.

#include <string>
#include <vector>

#include "data/WeatherData.h"
#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"

namespace Kestrin {

class WeatherSystem : public engine::Component {
  KESTRIN_REFLECT(WeatherSystem)

 public:
  WeatherData* default_weather = nullptr;
  std::vector<WeatherData*> weathers;
  std::string group;                 // keys the saved values
  float weather_change_time = 6.f;  // game hour of the day

  template <class V>
  void Fields(V& v) {
    v("default_weather", default_weather);
    v("weathers", weathers);
    v("group", group);
    v("weather_change_time", weather_change_time);
  }

  // Runtime.
  WeatherData* current_weather = nullptr;
  engine::Ref<engine::GameObject> current_weather_fx;
  float update_timer = 0.f;

  ~WeatherSystem() override;

  void ChangeWeatherRandom();
  void ChangeWeather(WeatherData* weather);
  // Among `weathers`; none for an unknown id.
  WeatherData* GetWeather(const std::string& id) const;
  WeatherData* GetCurrentWeather() const { return current_weather; }
  float GetLightMult() const;  // 1 without weather
  WeatherEffect GetWeatherEffect() const;
  bool HasWeatherEffect(WeatherEffect effect) const { return GetWeatherEffect() == effect; }
  std::string GetWeatherUID() const { return "weather_" + group; }
  std::string GetWeatherDayUID() const { return "weather_day_" + group; }

  static WeatherSystem* Get() { return instance; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void SlowUpdate();
  static inline WeatherSystem* instance = nullptr;  // the last one created
};

}  // namespace Kestrin
