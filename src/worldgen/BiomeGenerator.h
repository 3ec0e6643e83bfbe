#pragma once
// Fills one authored area of a scene with the object groups of a biome, by
// the same rules as a generated zone: the area is a collider volume (`zone`)
// over existing floor, and every object is dropped onto the floor below its
// random spot. Its randomness comes from its own seed plus the world seed of
// the saved state, so every generator of a scene regrows the same objects
// with the same uids after a load, and removed ones stay removed.

#include <vector>

#include "engine/content/Reflect.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "worldgen/Placement.h"
#include "worldgen/WorldGenerator.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

namespace Kestrin::WorldGen {

class BiomeData;
class BiomeSpawnData;

class BiomeGenerator : public engine::Component {
  KESTRIN_REFLECT(BiomeGenerator)

 public:
  BiomeData* data = nullptr;  // only its object groups are used
  WorldGeneratorMode mode = WorldGeneratorMode::Editor;
  engine::Ref<engine::Collider> zone;  // the area to fill
  int seed = 0;                        // the area's own; overwritten by generation
  int iterations = 1000;               // attempts per object group
  int floor_layer = 1 << 9;            // layers objects may stand on

  template <class V>
  void Fields(V& v) {
    v("data", data);
    v("mode", mode);
    v("zone", zone);
    v("seed", seed);
    v("iterations", iterations);
    v("floor_layer", floor_layer);
  }

  int original_seed = 0;  // the authored seed
  int world_seed = 0;     // of the last generation
  std::vector<SpawnedItem> spawned_items;
  std::vector<SpawnedItem> spawned_items_group;

  void GeneratedOrLoadWorld();
  void GenerateRandomWorld();  // a new world seed
  void GenerateRandomWorld(int wseed);
  void ClearBiomeObjects();
  void GenerateBiomeObjects();
  void SpawnBiomeGroup(const BiomeSpawnData* group, int index);
  void GenerateBiomeUID();
  void SaveWorld();
  bool AreObjectsGenerated() const;  // more children than the zone's object
  bool IsInsideZone(const engine::Vec3& pos) const;
  // Closer than size to the zone's border, measured horizontally (false
  // below 0.01).
  bool IsNearEdge(const engine::Vec3& pos, float size) const;
  bool IsNearOther(const engine::Vec3& pos, float size) const;
  bool IsFitDensity(const engine::Vec3& pos, float density_dist, float size) const;

  void Awake() override;
  void Start() override;

 private:
  Placement placement_{spawned_items, spawned_items_group};
};

}  // namespace Kestrin::WorldGen
