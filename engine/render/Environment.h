#pragma once
// Authors a scene's render settings (ambient light, fog, shadow reach):
// when it wakes, its values become the scene's RenderSettings.

#include "engine/content/Reflect.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/Component.h"

namespace engine {

class Environment : public Component {
  KESTRIN_REFLECT(Environment)

 public:
  RenderSettings settings;

  template <class V>
  void Fields(V& v) {
    settings.Fields(v);
  }

  void Awake() override;
};

}  // namespace engine
