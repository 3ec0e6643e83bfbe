#pragma once
// What shows over the black panel while a world is being made: the step it
// is at (layout, objects, navigation) and a bar of how far it has come.

#include <string>

#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace Kestrin::WorldGen {

class WorldGenProgress : public engine::Component {
  KESTRIN_REFLECT(WorldGenProgress)

 public:
  engine::Ref<engine::Image> fill;  // its fill amount is the progress
  engine::Ref<engine::Text> label;

  template <class V>
  void Fields(V& v) {
    v("fill", fill);
    v("label", label);
  }

  std::string step;
  float progress = 0.f;

  void Set(const std::string& step_name, float amount);
};

}  // namespace Kestrin::WorldGen
