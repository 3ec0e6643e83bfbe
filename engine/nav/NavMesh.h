#pragma once
// The navigation mesh of one scene, on Recast/Detour. It is built from
// triangle geometry: usually that of the scene's static, solid colliders on
// chosen layers (mesh colliders as their triangles, boxes, spheres and
// capsules as solid boxes), and can be rebuilt at any time, as the world
// generator does after laying out a new world. Obstacles are carved out by
// the agent radius. Paths are asked for with an area mask (bit n = area n;
// all built ground is area 0, so mask 1 walks it).
//
// The mesh is made of square tiles, built independently on worker threads.
// A build can be spread over frames (BeginBuild, then StepBuild a few tiles
// at a time); tiles whose input geometry is unchanged are taken from a
// NavTileCache instead of being built again; and after a change to the
// ground (a construction built or broken) MarkDirty has just the tiles
// under it rebuilt, in the background, at the end of a frame.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/content/EnumNames.h"
#include "engine/core/Bounds.h"
#include "engine/core/Math.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Scene.h"

namespace engine {

enum class NavPartition { Watershed = 0, Monotone = 1 };
KESTRIN_ENUM_NAMES(NavPartition, {"Watershed", 0}, {"Monotone", 1})

struct NavMeshBuildSettings {
  float agent_radius = 0.5f;
  float agent_height = 2.f;
  float agent_max_climb = 0.4f;
  float agent_max_slope = 45.f;  // degrees
  float cell_size = 0.25f;       // horizontal voxel size
  float cell_height = 0.2f;
  int tile_size = 128;            // cells along a tile's side
  int threads = 0;                // 0: one per hardware thread (at most 8)
  // Watershed regions give the best polygons; monotone ones build about
  // twice as fast and suit large open ground.
  NavPartition partition = NavPartition::Watershed;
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

// Built tiles by the hash of everything that went into them (settings,
// place, triangles), so that a build of the same ground can take them as
// they are. Saved as one file with a checksum; a damaged or foreign file
// reads as empty.
class NavTileCache {
 public:
  std::unordered_map<uint64_t, std::vector<unsigned char>> tiles;

  bool Save(const std::filesystem::path& file, std::string* error = nullptr) const;
  bool Load(const std::filesystem::path& file);
  size_t size() const { return tiles.size(); }
};

enum class NavPathStatus { Complete, Partial, Invalid };

class NavMesh : public SceneSystem {
 public:
  NavMesh();
  ~NavMesh() override;

  // The nav mesh of the current scene, or null when it has none.
  static NavMesh* Current();

  // Static (bodiless), non-trigger colliders of the scene on the given
  // layers; with `area`, only those whose bounds meet it.
  static NavMeshGeometry CollectGeometry(Scene* scene, int layer_mask = kAllLayers, const Bounds* area = nullptr);
  // Builds from the scene this system belongs to; the scene and mask are
  // kept for rebuilding dirty tiles.
  bool Build(Scene* scene, int layer_mask = kAllLayers, const NavMeshBuildSettings& settings = {},
             NavTileCache* cache = nullptr);
  // Replaces the mesh; false (and an empty mesh) when nothing walkable came out.
  bool Build(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings = {},
             NavTileCache* cache = nullptr);

  // The same build, spread over calls: BeginBuild lays out the tiles and
  // takes those the cache has; each StepBuild builds up to `max_tiles` more
  // (all of them when 0) on the worker threads and adds them. Queries see
  // the tiles added so far. The cache, if any, must outlive the build.
  bool BeginBuild(Scene* scene, int layer_mask, const NavMeshBuildSettings& settings, NavTileCache* cache = nullptr);
  bool BeginBuild(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings,
                  NavTileCache* cache = nullptr);
  // True once every tile is in (also when the build could not start).
  bool StepBuild(int max_tiles = 0);
  bool IsBuilding() const;
  int tiles_to_build() const;  // tiles of the running build still to build
  int tiles_planned() const;   // tiles of the running or last build that have geometry
  int tiles_from_cache() const { return tiles_from_cache_; }

  // The tiles under `area` are rebuilt from the scene's current geometry
  // at the end of a frame, on a worker thread, and swapped in when ready.
  void MarkDirty(const Bounds& area);
  // Marks the tiles under the object's static colliders (and its children's).
  static void MarkDirtyAround(const GameObject* obj);
  // Rebuilds the dirty tiles now, on this thread (and finishes one in flight).
  void RebuildDirtyTiles();
  bool HasDirtyTiles() const;
  int tile_rebuilds() const { return tile_rebuilds_; }  // tiles rebuilt after a change so far

  // Every current tile under its hash, for NavTileCache::Save.
  void ExportTiles(NavTileCache& cache) const;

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

  void FrameEnd() override;

  // The tile layout and one tile's work (defined with the builder).
  struct Grid;
  struct Tile;

 private:
  struct Impl;
  bool StartBuild(const NavMeshGeometry& geometry, NavTileCache* cache);
  void AddBuilt(Tile& tile);
  void FinishBuild();
  void LaunchDirtyRebuild();
  void FinishDirtyRebuild(bool wait);

  std::unique_ptr<Impl> impl_;
  NavMeshBuildSettings settings_;
  Scene* scene_ = nullptr;  // where dirty tiles take their geometry from
  int layer_mask_ = kAllLayers;
  int tiles_from_cache_ = 0;
  int tile_rebuilds_ = 0;
};

}  // namespace engine
