#pragma once
// The navigation mesh of one scene, on Recast/Detour. It is built from
// triangle geometry: usually that of the scene's static, solid colliders on
// chosen layers (mesh colliders as their triangles, boxes, spheres and
// capsules as solid boxes), and can be rebuilt at any time, as the world
// generator does after laying out a new world. Obstacles are carved out by
// the agent radius. Paths are asked for with an area mask (bit n = area n;
// all built ground is area 0, so mask 1 walks it).

#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Scene.h"

namespace engine {

struct NavMeshBuildSettings {
  float agent_radius = 0.5f;
  float agent_height = 2.f;
  float agent_max_climb = 0.4f;
  float agent_max_slope = 45.f;  // degrees
  float cell_size = 0.25f;       // horizontal voxel size
  float cell_height = 0.2f;
  int tile_size = 128;            // cells along a tile's side
  int threads = 0;                // 0: one per hardware thread (at most 8)
};

// Triangles in world space; triangles wound so that cross(b - a, c - a)
// points up are the walkable side.
struct NavMeshGeometry {
  std::vector<Vec3> vertices;
  std::vector<int> triangles;

  void AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c);
  // A solid box given by its pose (centre, rotation) and half size.
  void AddBox(const Vec3& center, const Quat& rotation, const Vec3& half_extents);
  bool empty() const { return triangles.empty(); }
};

enum class NavPathStatus { Complete, Partial, Invalid };

class NavMesh : public SceneSystem {
 public:
  NavMesh();
  ~NavMesh() override;

  // The nav mesh of the current scene, or null when it has none.
  static NavMesh* Current();

  // Static (bodiless), non-trigger colliders of the scene on the given layers.
  static NavMeshGeometry CollectGeometry(Scene* scene, int layer_mask = kAllLayers);
  // Builds from the scene this system belongs to.
  bool Build(Scene* scene, int layer_mask = kAllLayers, const NavMeshBuildSettings& settings = {});
  // Replaces the mesh; false (and an empty mesh) when nothing walkable came out.
  bool Build(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings = {});
  void Clear();
  bool IsBuilt() const;
  int tile_count() const;
  int polygon_count() const;
  const NavMeshBuildSettings& settings() const { return settings_; }

  // A path between the nearest points of the mesh to `from` and `to`; the
  // corners start at the start point (on the mesh) and end at the
  // destination, or at the reachable point closest to it for a partial path.
  NavPathStatus CalculatePath(const Vec3& from, const Vec3& to, int area_mask, std::vector<Vec3>& corners) const;
  // True only for a complete path.
  bool FindPath(const Vec3& from, const Vec3& to, int area_mask, std::vector<Vec3>& corners) const {
    return CalculatePath(from, to, area_mask, corners) == NavPathStatus::Complete;
  }
  // The nearest point of the mesh within max_distance of p.
  bool SamplePosition(const Vec3& p, float max_distance, int area_mask, Vec3& out) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  NavMeshBuildSettings settings_;
};

}  // namespace engine
