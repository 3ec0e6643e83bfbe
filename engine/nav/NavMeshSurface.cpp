#include "engine/nav/NavMeshSurface.h"

#include "engine/content/Serialize.h"
#include "engine/scene/Scene.h"

namespace engine {

KESTRIN_REFLECT_IMPL(NavMeshSurface)


bool NavMeshSurface::BuildNavMesh() {
  NavMeshBuildSettings s;
  s.agent_radius = agent_radius;
  s.agent_height = agent_height;
  s.agent_max_climb = agent_max_climb;
  s.agent_max_slope = agent_max_slope;
  s.cell_size = cell_size;
  return scene()->GetOrAddSystem<NavMesh>()->Build(scene(), layer_mask, s);
}

void NavMeshSurface::Start() {
  if (build_on_start) BuildNavMesh();
}

}  // namespace engine
