#pragma once
// A light. The first enabled directional light is the sun: it shines along
// its object's forward axis and casts the scene's one shadow map. Point
// lights (up to four, the nearest to the camera) light what lies within
// their range.

#include "engine/content/Reflect.h"
#include "engine/core/Color.h"
#include "engine/scene/Component.h"

namespace engine {

enum class LightType { Directional = 1, Point = 2 };
KESTRIN_ENUM_NAMES(LightType, {"Directional", 1}, {"Point", 2})
enum class LightShadows { None = 0, Hard = 1, Soft = 2 };
KESTRIN_ENUM_NAMES(LightShadows, {"None", 0}, {"Hard", 1}, {"Soft", 2})

class Light : public Component {
  KESTRIN_REFLECT(Light)

 public:
  LightType light_type = LightType::Directional;  // "type" names the component class in content
  Color color = Color::White();
  float intensity = 1.f;
  float range = 10.f;  // point lights
  LightShadows shadows = LightShadows::Soft;
  float shadow_strength = 1.f;  // 0: no shadow at all, 1: full
  float shadow_bias = 1.f;  // pushes the shadow lookup off the surface along its normal, in shadow-map texels

  template <class V>
  void Fields(V& v) {
    v("light_type", light_type);
    v("color", color);
    v("intensity", intensity);
    v("range", range);
    v("shadows", shadows);
    v("shadow_strength", shadow_strength);
    v("shadow_bias", shadow_bias);
  }

  void OnEnable() override;
  void OnDisable() override;

 private:
  Scene* registered_in_ = nullptr;
};

}  // namespace engine
