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

namespace engine {
class GameObject;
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

  void GenerateTerrain();
  void ClearTerrain();
  void GenerateWater();
  void GenerateBiomeObjects();
  void ClearBiomeObjects();
  void SpawnBiomeGroup(const BiomeSpawnData* group, int index);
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
  void AddMeshEdge(engine::Mesh& mesh) const;
  void AddMeshFace(engine::Mesh& mesh, const engine::Vec3& normal, float elevation, bool local) const;
  static engine::Vec2 FindUV(const engine::Vec3& pos) { return engine::Vec2(pos.x, pos.z); }
  static engine::Vec2 FindUVEdge(const engine::Vec3& pos) { return engine::Vec2(pos.x + pos.z, pos.y); }
  engine::Vec3 FindZoneCenter() const;
  // The corner positions in border order.
  std::vector<engine::Vec3> GetPolygon() const;


 private:
  Placement placement_{spawned_items, spawned_items_group};
};

}  // namespace Kestrin::WorldGen
