#pragma once
// One kind of weather: how likely it is each day, what it does to the world
// (rain waters the plants) and how it looks (an effect, a dimmer light).

#include <string>

#include "engine/content/Asset.h"

namespace engine {
class Template;
}

namespace Kestrin {

enum class WeatherEffect { None = 0, Rain = 10 };
KESTRIN_ENUM_NAMES(WeatherEffect, {"None", 0}, {"Rain", 10})

class WeatherData : public engine::Asset {
  KESTRIN_REFLECT(WeatherData)

 public:
  std::string id;
  float probability = 1.f;  // relative weight among the weathers of a controller
  WeatherEffect effect = WeatherEffect::None;
  const engine::Template* weather_fx = nullptr;
  float light_mult = 1.f;  // of the scene's light

  template <class V>
  void Fields(V& v) {
    engine::Asset::Fields(v);
    v("id", id);
    v("probability", probability);
    v("effect", effect);
    v("weather_fx", weather_fx);
    v("light_mult", light_mult);
  }
};

}  // namespace Kestrin
