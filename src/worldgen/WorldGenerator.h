#pragma once
// Builds a whole island from one seed: zone centres scattered in a square,
// their Voronoi cells as zones with a biome each, the zones' floors and
// water, four boundary walls, the objects of every zone, a uid for every
// placed object (drawn from the same seed, so saved changes apply to the
// regenerated world) and the navigation mesh. At run time only the seed is
// saved; the world is rebuilt from it at every scene start.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/content/Reflect.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/scene/Object.h"

namespace engine {
class GameObject;
class Material;
class Mesh;
}  // namespace engine

namespace Kestrin {
class GroupData;
class SAction;
}  // namespace Kestrin

namespace Kestrin::WorldGen {

class BiomeData;
class BiomeZone;

enum class WorldGeneratorMode { Editor = 0, Runtime = 10 };
KESTRIN_ENUM_NAMES(WorldGeneratorMode, {"Editor", 0}, {"Runtime", 10})

class WorldGenerator : public engine::Component {
  KESTRIN_REFLECT(WorldGenerator)

 public:
  WorldGeneratorMode mode = WorldGeneratorMode::Editor;
  int seed = 0;
  float map_size = 200.f;  // half the side of the square
  float nb_zones = 100.f;
  std::vector<BiomeData*> biomes;
  int iterations = 1000;
  engine::Material* walls_mat = nullptr;
  SAction* water_action = nullptr;
  GroupData* water_group = nullptr;

  template <class V>
  void Fields(V& v) {
    v("mode", mode);
    v("seed", seed);
    v("map_size", map_size);
    v("nb_zones", nb_zones);
    v("biomes", biomes);
    v("iterations", iterations);
    v("walls_mat", walls_mat);
    v("water_action", water_action);
    v("water_group", water_group);
  }

  engine::Event<> afterWorldGen;  // after each generation

  engine::Ref<engine::GameObject> world;
  std::vector<engine::Ref<BiomeZone>> zones;
  std::vector<engine::Ref<engine::GameObject>> points;  // distinct corner objects
  std::vector<engine::Ref<engine::GameObject>> walls;
  // Corner objects by position, so that neighbouring zones share them.
  std::vector<std::pair<engine::Vec3, engine::Ref<engine::GameObject>>> points_link;

  static WorldGenerator* Get();

  void GeneratedOrLoadWorld();
  void GenerateRandomWorld();
  void GenerateRandomWorld(int world_seed);
  void ClearWorld();
  void GenerateZones();
  void FixStartingZone();
  void ClearTerrain();
  void GenerateAllTerrain();
  void GenerateWalls();
  void ClearAllBiomes();
  void GenerateAllBiomesObjects();
  void GenerateAllUID();
  void GenerateNavPath();
  bool AreZonesGenerated() const;
  engine::GameObject* GenerateWall(const engine::Vec3& edge_pos, float size_x, float size_y, float size_z);
  BiomeData* GetRandomBiome() const;
  BiomeZone* AddZone(engine::GameObject* parent, const engine::Vec3& center);
  engine::GameObject* AddEdgePoint(engine::GameObject* parent, const engine::Vec3& pos);
  void SaveWorld();

  // A world seed from the shared generator, over the whole int range but the last value.
  static int RandomSeed();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  // Corners are looked up by position in a grid of this cell size (metres),
  // much wider than the distance under which two corners are the same.
  static constexpr float kCornerCell = 0.01f;
  static uint64_t CornerCell(float x, float z);
  std::unordered_map<uint64_t, std::vector<size_t>> corner_cells_;  // indices into points_link
  std::shared_ptr<engine::Mesh> wall_mesh_;
  // Where the first player stood when the scene was created: a loaded game
  // moves the player to its saved place before the world is rebuilt, and the
  // starting zone must not follow it or the same seed would give another world.
  bool has_start_anchor_ = false;
  engine::Vec3 start_anchor_{0.f};
  static inline WorldGenerator* instance_ = nullptr;
};

}  // namespace Kestrin::WorldGen
