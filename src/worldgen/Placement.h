#pragma once
// The scattering of one object group, shared by the zones of a generated
// world and by authored areas: a candidate position takes a template of the
// group, must keep clear of everything placed before it and of its own
// group's spacing, obeys its template's edge rule, and is then made. A grid
// over the ground keeps each clearance test to the objects nearby, so a
// crowded zone costs no more per attempt than an empty one.

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "worldgen/WorldGenObject.h"

namespace engine {
class GameObject;
class Scene;
class Template;
}  // namespace engine

namespace Kestrin::WorldGen {

class BiomeSpawnData;

// A placed object and the room it keeps.
struct SpawnedItem {
  engine::Ref<engine::GameObject> object;
  engine::Vec3 position{0.f};
  float group_size = 0.25f;     // clearance within its group
  float collider_size = 0.25f;  // clearance against everything placed
  // The turn and size it was made with, exactly as given (a transform keeps
  // them normalised), so that the world cache makes the very same object.
  engine::Quat rotation{1.f, 0.f, 0.f, 0.f};
  float scale = 1.f;
};

// What was placed, as the world cache keeps it: the group (by index), the
// template and the pose it was made with.
struct PlacedRecord {
  int group = 0;
  const engine::Template* t = nullptr;
  engine::Vec3 pos{0.f};
  engine::Quat rot{1.f, 0.f, 0.f, 0.f};
  float scale = 1.f;
};

class Placement {
 public:
  // The lists it keeps (a zone's or an area's own fields).
  Placement(std::vector<SpawnedItem>& items, std::vector<SpawnedItem>& group) : items_(items), group_(group) {}

  void Clear();
  void BeginGroup();
  // Also into the current group.
  void Add(const SpawnedItem& item);

  // Some placed object is closer than its clearance plus size.
  bool IsNearOther(const engine::Vec3& pos, float size) const;
  // No object of the group is within density_dist or within its group
  // clearance plus size.
  bool IsFitDensity(const engine::Vec3& pos, float density_dist, float size) const;

  // How many objects a group wants on this much ground (it may place one
  // more), and how far apart they stay.
  static int GroupCount(double area, const BiomeSpawnData& group);
  static float DensityDist(const BiomeSpawnData& group);

  // One attempt at pos, after its position was drawn: the template (one
  // draw), the clearances, the edge rule (near_edge(pos, margin) is true
  // closer than the margin to the border), then the object under parent,
  // turned and scaled by the group (more draws). Null when rejected.
  using NearEdge = std::function<bool(const engine::Vec3&, float)>;
  engine::GameObject* TryPlace(engine::Scene& scene, const BiomeSpawnData& group, float density_dist,
                               const engine::Vec3& pos, engine::GameObject* parent, const NearEdge& near_edge);

  // False when the template has no WorldGenObject; read once per template.
  bool ReadHints(const engine::Template* t, WorldGenHints& out);
  // The object again where a record says, under parent, with the room it keeps.
  engine::GameObject* Replace(engine::Scene& scene, const PlacedRecord& record, engine::GameObject* parent);

  // Out of physics and drawing at once, freed at the end of the frame; its
  // uids are dropped first so the registry keeps the objects replacing it.
  static void DestroyGenerated(engine::GameObject* obj);
  // Draws a uid from `seed` for every UniqueID at and under root (objects
  // on their way out left aside) and enters them in the registry.
  static void GenerateUIDs(engine::GameObject* root, int seed);

 private:
  using Grid = std::unordered_map<uint64_t, std::vector<int>>;
  static uint64_t Cell(float x, float z);
  static bool AnyWithin(const std::vector<SpawnedItem>& list, const Grid& grid, const engine::Vec3& pos,
                        float reach, const std::function<bool(const SpawnedItem&, float)>& hit);

  std::vector<SpawnedItem>& items_;
  std::vector<SpawnedItem>& group_;
  Grid items_grid_, group_grid_;
  float max_collider_ = 0.f, max_group_ = 0.f;
  std::unordered_map<const engine::Template*, std::pair<bool, WorldGenHints>> hints_;
};

}  // namespace Kestrin::WorldGen
