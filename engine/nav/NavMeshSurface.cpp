/*
 * Copies the component's fields into build settings and has the scene's NavMesh system, added if
 * absent, build from the scene's colliders.
 */
#include "engine/nav/NavMeshSurface.h"

#include "engine/content/Serialize.h"
#include "engine/scene/Scene.h"

namespace engine {

KESTRIN_REFLECT_IMPL(NavMeshSurface)


NavMeshBuildSettings NavMeshSurface::BuildSettings() const {
  // cell_height and threads have no field here, so they keep their defaults, 0.2 and 0.
  NavMeshBuildSettings s;
  s.agent_radius = agent_radius;
  s.agent_height = agent_height;
  s.agent_max_climb = agent_max_climb;
  s.agent_max_slope = agent_max_slope;
  s.cell_size = cell_size;
  s.tile_size = tile_size;
  s.partition = partition;
  return s;
}

bool NavMeshSurface::BuildNavMesh() {
  return scene()->GetOrAddSystem<NavMesh>()->Build(scene(), layer_mask, BuildSettings());
}

void NavMeshSurface::Start() {
  if (build_on_start) BuildNavMesh();
}

}  // namespace engine
