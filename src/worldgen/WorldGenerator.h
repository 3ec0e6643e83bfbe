#pragma once
// Builds a whole island from one seed: zone centres scattered in a square,
// their Voronoi cells as zones with a biome each, the zones' floors and
// water, four boundary walls, the objects of every zone, a uid for every
// placed object (drawn from the same seed, so saved changes apply to the
// regenerated world) and the navigation mesh. At run time only the seed is
// saved; the world is rebuilt from it at every scene start.
//
// Floors are either the zones' flat prisms, or (terrain "Island") one
// height field over the square that blends the zones into each other, with
// a coast: zones out at sea become the sea biome, those along it the coast
// biome, and lakes fill to below their lowest shore. A camp template can
// stand at the start. At scene start the layout is made at once; objects
// and navigation follow over the next frames behind a progress bar. A
// world once generated is kept by seed in the data folder (the zones, the
// height grid, the floors with their colliders' trees, what was placed
// where, and the navigation tiles), so that the next start of the same
// world loads them instead of working them out again.

#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/content/JsonFwd.h"
#include "engine/content/Reflect.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/scene/Object.h"
#include "worldgen/Placement.h"
#include "worldgen/WorldCache.h"
#include "worldgen/WorldTerrain.h"

namespace engine {
class GameObject;
class Material;
class Mesh;
class NavMeshSurface;
struct NavMeshBuildSettings;
class NavTileCache;
class Template;
}  // namespace engine

namespace Kestrin {
class GroupData;
class SAction;
}  // namespace Kestrin

namespace Kestrin::WorldGen {

class BiomeData;
class BiomeZone;
class WorldGenProgress;

enum class WorldGeneratorMode { Editor = 0, Runtime = 10 };
KESTRIN_ENUM_NAMES(WorldGeneratorMode, {"Editor", 0}, {"Runtime", 10})

enum class WorldGenTerrain { Prisms = 0, Island = 10 };
KESTRIN_ENUM_NAMES(WorldGenTerrain, {"Prisms", 0}, {"Island", 10})

class WorldGenerator : public engine::Component {
  KESTRIN_REFLECT(WorldGenerator)

 public:
  WorldGeneratorMode mode = WorldGeneratorMode::Editor;
  int seed = 0;
  float map_size = 200.f;  // half the side of the square
  float nb_zones = 100.f;
  std::vector<BiomeData*> biomes;
  int iterations = 1000;
  engine::Material* walls_mat = nullptr;  // none: the walls are not drawn
  SAction* water_action = nullptr;
  GroupData* water_group = nullptr;

  // The island terrain.
  WorldGenTerrain terrain = WorldGenTerrain::Prisms;
  float grid_size = 2.f;        // metres between height samples
  float blend_width = 6.f;      // metres over which zones blend
  float border_warp = 6.f;      // how far zone borders wander from straight lines
  float island_radius = 0.75f;  // where the coast lies, as a share of map_size
  float coast_noise = 0.25f;    // how much the coast wanders in and out
  float sea_level = 0.f;
  BiomeData* sea_biome = nullptr;    // zones out at sea
  BiomeData* coast_biome = nullptr;  // zones along the coast
  engine::Material* terrain_material = nullptr;  // draws the floors' vertex colours
  engine::Material* sea_material = nullptr;
  engine::Template* camp = nullptr;  // stands by the start
  engine::Vec3 camp_offset{-4.f, 0.f, 4.f};
  float camp_clearance = 7.f;  // nothing else grows this close to the camp
  engine::Template* progress_panel = nullptr;  // shown over the black panel while generating
  bool cache_worlds = true;  // keep generated worlds by seed in the data folder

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
    v("terrain", terrain);
    v("grid_size", grid_size);
    v("blend_width", blend_width);
    v("border_warp", border_warp);
    v("island_radius", island_radius);
    v("coast_noise", coast_noise);
    v("sea_level", sea_level);
    v("sea_biome", sea_biome);
    v("coast_biome", coast_biome);
    v("terrain_material", terrain_material);
    v("sea_material", sea_material);
    v("camp", camp);
    v("camp_offset", camp_offset);
    v("camp_clearance", camp_clearance);
    v("progress_panel", progress_panel);
    v("cache_worlds", cache_worlds);
  }

  engine::Event<> afterWorldGen;  // after each generation

  // Worker threads for the terrain and the navigation tiles; 0: one per
  // hardware thread. Not a content field: how a machine builds a world
  // changes nothing in it.
  int worker_threads = 0;

  engine::Ref<engine::GameObject> world;
  std::vector<engine::Ref<BiomeZone>> zones;
  std::vector<engine::Ref<engine::GameObject>> points;  // distinct corner objects
  std::vector<engine::Ref<engine::GameObject>> walls;
  // Corner objects by position, so that neighbouring zones share them.
  std::vector<std::pair<engine::Vec3, engine::Ref<engine::GameObject>>> points_link;

  static WorldGenerator* Get();

  void GeneratedOrLoadWorld();
  void GenerateRandomWorld();
  // The whole generation at once.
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

  // ---- generation spread over frames ----
  // Clears and lays out the world (zones, terrain, walls) at once, and
  // readies the objects and navigation for StepGeneration.
  void BeginGeneration(int world_seed);
  // Does up to about `budget` units of the rest (an attempt to place an
  // object, a cached object, a navigation tile: one unit; 0 for all of it).
  // True once the world is done. How many calls it takes depends on the
  // world only, not on the machine.
  bool StepGeneration(long long budget = 0);
  bool IsGenerating() const { return step_ != Step::Done; }
  // "layout", "objects", "navigation" or "done", and how far it has come (0 to 1).
  std::string StepName() const;
  float Progress() const;
  // The last generation took its objects from the world cache.
  bool IsFromCache() const { return timing_.from_cache; }

  // What --print-state shows of the scene's world generation, or null
  // without a generator or an area generator in the scene.
  static engine::Json DescribeScene();

  // The island terrain of the last layout (empty with prism floors).
  const WorldTerrain& GetTerrain() const { return terrain_; }
  // A world seed from the shared generator, over the whole int range but the last value.
  static int RandomSeed();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  enum class Step { Objects, Navigation, Done };
  struct Timing {
    // The generator's own work per step and in all; waited: from the start
    // to the world standing, frames between included.
    double layout_ms = 0, objects_ms = 0, navigation_ms = 0, total_ms = 0, waited_ms = 0;
    int frames = 0;
    bool from_cache = false;
  };

  bool IsIsland() const { return terrain == WorldGenTerrain::Island; }
  void ApplyCoast();
  // The height field (from the kept grid when `kept`; false when it does
  // not fit) and the zones' water.
  bool BuildTerrainField(bool kept = false);
  // Every zone's floor, from the kept world when `kept`.
  void LayTerrain(bool kept);
  void BuildSea();
  void PlaceStart();
  void FillZone(BiomeZone& zone, size_t index);
  void FinishGeneration();
  engine::NavMeshBuildSettings NavSettings(const engine::NavMeshSurface& surface) const;
  engine::Routine GenerationRoutine();
  // The world cache.
  std::string CacheKey() const;
  std::string CacheBase() const;  // data folder path without extension
  static std::filesystem::path CacheFolder();
  // The kept world of this seed, checked through: false (with a log line
  // unless there is none) when it is missing, damaged or stale.
  bool LoadCache();
  // The zones, terrain and floors of the kept world; false when they do not fit.
  bool RestoreLayout();
  void SaveCache();
  // Rebuilds what a scene keeps of a world baked in the editor: the
  // floors, walls and sea, and the navigation.
  void RestoreBakedWorld();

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
  engine::Ref<BiomeZone> start_zone_;
  WorldTerrain terrain_;

  // The generation in progress.
  Step step_ = Step::Done;
  size_t next_zone_ = 0;
  long long attempts_done_ = 0, attempts_total_ = 0;
  double started_at_ = 0, step_started_at_ = 0;
  Timing timing_;
  std::shared_ptr<engine::NavTileCache> tile_cache_;
  engine::Ref<engine::NavMeshSurface> nav_surface_;  // the build still to begin
  // The kept world being loaded: per zone its biome and what was placed.
  WorldCache kept_;
  std::vector<BiomeData*> kept_biomes_;
  std::vector<std::vector<PlacedRecord>> cached_;
  bool have_cache_ = false;
  engine::Ref<WorldGenProgress> progress_;

  static inline WorldGenerator* instance_ = nullptr;
};

}  // namespace Kestrin::WorldGen
