#pragma once
// One zone of a generated world: a convex polygon of shared corner objects,
// its biome, its floor (and water) and the objects scattered over it. Every
// object group is placed from its own seed (the zone's seed plus the group's
// index), so each group of each zone comes out the same from the same seed.

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/content/Reflect.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "worldgen/Placement.h"
#include "worldgen/WorldGenObject.h"
#include "worldgen/WorldTerrain.h"

namespace engine {
class GameObject;
class Material;
class Mesh;
class Template;
}  // namespace engine

namespace Kestrin {
class GroupData;
class SAction;
}  // namespace Kestrin

namespace Kestrin::WorldGen {

class BiomeData;
class BiomeSpawnData;

// An island floor as the world cache keeps it: the terrain cut to the zone
// and its collider's tree (none without a collider).
struct KeptFloor {
  WorldTerrain::Piece piece;
  std::vector<uint8_t> tree;
};

class BiomeZone : public engine::Component {
  KESTRIN_REFLECT(BiomeZone)

 public:
  BiomeData* data = nullptr;
  int seed = 0;
  int iterations = 1000;
  std::vector<engine::Ref<engine::GameObject>> points;  // corners, in border order
  engine::Ref<engine::GameObject> floor;

  // What the water surfaces offer; set by the generator.
  SAction* water_action = nullptr;
  GroupData* water_group = nullptr;

  // Set by the generator on an island's terrain: the floor is the terrain
  // cut to the zone, water has its own level, and objects stand only on
  // dry ground.
  const WorldTerrain* terrain = nullptr;
  engine::Material* terrain_material = nullptr;
  float water_level = 0.f;   // the surface of a water zone's water
  bool drinkable = false;    // a lake, not the sea
  float dry_above = -1e30f;  // objects only where the ground is higher
  // Placed first, before the groups, with room kept around it.
  const engine::Template* camp = nullptr;
  engine::Vec3 camp_pos{0.f};
  float camp_clearance = 0.f;

  template <class V>
  void Fields(V& v) {
    v("data", data);
    v("seed", seed);
    v("iterations", iterations);
    v("points", points);
    v("floor", floor);
  }

  std::vector<SpawnedItem> spawned_items;        // this zone, every group
  std::vector<SpawnedItem> spawned_items_group;  // the group being placed

  // With `kept`, an island floor is taken from it (moved out) rather than cut.
  void GenerateTerrain(KeptFloor* kept = nullptr);
  // The floor (and water) made again, the objects left as they are.
  void RebuildFloor(KeptFloor* kept = nullptr);
  // The island floor to keep; empty with flat floors.
  KeptFloor GetKeptFloor() const;
  void ClearTerrain();
  void GenerateWater();
  void GenerateBiomeObjects();
  void ClearBiomeObjects();
  void SpawnBiomeGroup(const BiomeSpawnData* group, int index);
  // The camp and the groups' objects where a first generation placed them.
  void PlaceCachedObjects(const std::vector<PlacedRecord>& records);
  // What the groups placed (not the camp), for the world cache.
  std::vector<PlacedRecord> GetPlacedRecords() const;
  engine::GameObject* InstantiateTemplate(const engine::Template* t, engine::GameObject* parent,
                                          const engine::Vec3& pos, const engine::Quat& rot);
  void GenerateBiomeUID();

  bool IsTerrainGenerated() const { return floor.get() != nullptr; }
  bool AreObjectsGenerated() const;
  bool IsInsideZone(const engine::Vec3& pos) const;
  bool IsNearPolyEdge(const engine::Vec3& pos, float size) const;
  bool IsNearOther(const engine::Vec3& pos, float size) const;
  bool IsFitDensity(const engine::Vec3& pos, float density_dist, float size) const;

  void CreateFloorMesh(engine::Mesh& mesh, float offset = 0.f, float bottom = -10.f) const;
  // A solid block over a polygon (in world x, z), between two heights.
  void CreatePrism(engine::Mesh& mesh, const std::vector<engine::Vec3>& polygon, float top, float bottom) const;
  void AddMeshEdge(engine::Mesh& mesh) const;
  void AddMeshFace(engine::Mesh& mesh, const engine::Vec3& normal, float elevation, bool local) const;
  static engine::Vec2 FindUV(const engine::Vec3& pos) { return engine::Vec2(pos.x, pos.z); }
  static engine::Vec2 FindUVEdge(const engine::Vec3& pos) { return engine::Vec2(pos.x + pos.z, pos.y); }
  engine::Vec3 FindZoneCenter() const;
  // The corner positions in border order.
  std::vector<engine::Vec3> GetPolygon() const;
  // The polygon moved inwards by `distance` (a point near the centre when
  // it is narrower than that).
  std::vector<engine::Vec3> GetInsetPolygon(float distance) const;


 private:
  void AddFace(engine::Mesh& mesh, const std::vector<engine::Vec3>& poly, const engine::Vec3& normal, float elevation,
               bool local) const;
  void GenerateIslandFloor(KeptFloor* kept);
  void GenerateIslandWater();
  void AddDrinkSurface(engine::GameObject* drink) const;
  void PlaceCamp();
  Placement placement_{spawned_items, spawned_items_group};
};

}  // namespace Kestrin::WorldGen
