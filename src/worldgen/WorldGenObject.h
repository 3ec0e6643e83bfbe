#pragma once
// Placement hints of a template scattered by world generation: how much room
// it needs from every other placed object and from the objects of its own
// group, and whether it keeps away from zone edges or seeks them.

#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"

namespace engine {
class Template;
}

namespace Kestrin::WorldGen {

enum class WorldGenObjectType { Default = 0, AvoidEdge = 10, NearEdge = 12 };
KESTRIN_ENUM_NAMES(WorldGenObjectType, {"Default", 0}, {"AvoidEdge", 10}, {"NearEdge", 12})

// The hints as a plain record, read from a template without building it.
struct WorldGenHints {
  float size = 1.f;
  float size_group = 1.f;
  WorldGenObjectType type = WorldGenObjectType::Default;
  float edge_dist = 0.f;

  template <class V>
  void Fields(V& v) {
    v("size", size);
    v("size_group", size_group);
    v("object_type", type);  // "type" names the component in content
    v("edge_dist", edge_dist);
  }
};

class WorldGenObject : public engine::Component {
  KESTRIN_REFLECT(WorldGenObject)

 public:
  float size = 1.f;        // clearance radius against all other placed objects
  float size_group = 1.f;  // clearance radius within its own group
  WorldGenObjectType type = WorldGenObjectType::Default;
  float edge_dist = 0.f;

  template <class V>
  void Fields(V& v) {
    v("size", size);
    v("size_group", size_group);
    v("object_type", type);  // "type" names the component in content
    v("edge_dist", edge_dist);
  }

  // The hints a template's root carries, read from its description without
  // building it; false when the root has no WorldGenObject.
  static bool ReadFromTemplate(const engine::Template* t, WorldGenHints& out);
};

}  // namespace Kestrin::WorldGen
