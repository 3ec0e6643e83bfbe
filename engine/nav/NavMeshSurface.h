#pragma once
// Builds its scene's navigation mesh from the static, solid colliders on
// `layer_mask`: before the first frame when `build_on_start` is set (an
// authored scene), or whenever BuildNavMesh is called (a generated world).

#include "engine/content/Reflect.h"
#include "engine/nav/NavMesh.h"
#include "engine/scene/Component.h"

namespace engine {

class NavMeshSurface : public Component {
  KESTRIN_REFLECT(NavMeshSurface)
 public:
  int layer_mask = kAllLayers;
  bool build_on_start = true;
  float agent_radius = 0.5f;
  float agent_height = 2.f;
  float agent_max_climb = 0.4f;
  float agent_max_slope = 45.f;
  float cell_size = 0.25f;
  int tile_size = 128;  // cells along a tile's side
  NavPartition partition = NavPartition::Watershed;

  template <class V>
  void Fields(V& v) {
    v("layer_mask", layer_mask);
    v("build_on_start", build_on_start);
    v("agent_radius", agent_radius);
    v("agent_height", agent_height);
    v("agent_max_climb", agent_max_climb);
    v("agent_max_slope", agent_max_slope);
    v("cell_size", cell_size);
    v("tile_size", tile_size);
    v("partition", partition);
  }

  NavMeshBuildSettings BuildSettings() const;
  // False when nothing walkable was found.
  bool BuildNavMesh();
  void Start() override;
};

}  // namespace engine
