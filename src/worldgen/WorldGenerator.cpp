/*
 * Makes a world from a seed: Voronoi cells become biome zones, which then get terrain, walls, a
 * sea, objects and navigation. BeginGeneration does the layout in one go, drawn afresh or read
 * from a kept world on disk; StepGeneration then takes step_ from Objects through Navigation to
 * Done under a budget per call. The zones list ties it together, since the cached records are
 * matched to it by index. Order matters: lakes and floors need the height field, and navigation
 * needs the placed objects. A baked world skips the drawing and only gets back what its scene does
 * not hold.
 */
#include "worldgen/WorldGenerator.h"

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <map>
#include <thread>

#include "core/GamePlayer.h"
#include "core/PlayerData.h"
#include "core/TheGame.h"
#include "core/UniqueID.h"
#include "creatures/Character.h"
#include "data/GroupData.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/Serialize.h"
#include "engine/content/Template.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/platform/BackgroundWorker.h"
#include "engine/platform/PlatformServices.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "player/PlayerCharacter.h"
#include "player/TheCamera.h"
#include "ui/BlackPanel.h"
#include "world/SAction.h"
#include "worldgen/BiomeData.h"
#include "worldgen/BiomeGenerator.h"
#include "worldgen/BiomeZone.h"
#include "worldgen/Voronoi.h"
#include "worldgen/WorldGenProgress.h"

namespace Kestrin::WorldGen {

KESTRIN_REFLECT_IMPL(WorldGenerator)

using engine::GameObject;
using engine::Vec3;

namespace {
// Clipped corners of two neighbouring cells are computed from opposite ends
// of their shared edge and can differ in the last bits: closer than this is
// the same corner.
constexpr float kSameCornerSqr = 1e-6f;

// Work per frame while a world is made behind the progress bar, in units of
// about a microsecond: an attempt to place an object is one.
constexpr long long kFrameBudget = 25000;
// Placing a kept object is charged as twelve attempts, so about 2083 of them use up one frame's
// budget.
constexpr long long kCachedObjectCost = 12;
// A full frame budget comes to 25000 / 3000 = 8 in the call to StepBuild.
constexpr long long kTileCost = 3000;
// Bumped whenever placement or the cache's content changes meaning.
constexpr int kCacheVersion = 2;
// Kept worlds in the data folder, the one in use among them.
constexpr size_t kKeptWorlds = 8;

// A worker's write, told on the main thread when it failed.
std::function<void()> Report(bool saved, std::string warning) {
  if (saved) return {};
  return [warning = std::move(warning)] { engine::Log::Warning(warning); };
}

// A steady clock, so a change of the system time cannot bend the timings. The value means
// something only as a difference between two calls.
double NowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Groups times iterations: 3 groups at 200 iterations cost 601. The extra 1 gives a zone without a
// biome or groups a cost too, so a run of empty zones still uses budget and moves the progress.
// Negative iterations count as 0.
long long ZoneCost(const BiomeZone& zone) {
  return static_cast<long long>(zone.data ? zone.data->spawns.size() : 0) * std::max(zone.iterations, 0) + 1;
}

// FNV-1a, for the cache key and the digest of a world.
struct Fnv {
  uint64_t h = 1469598103934665603ull;
  void Add(const std::string& s) {
    for (unsigned char c : s) {
      h ^= c;
      h *= 1099511628211ull;
    }
    // Ends each string with a byte that UTF-8 text does not contain, so that adding "ab" and "c"
    // gives another hash than "a" and "bc".
    h ^= 0xff;
    h *= 1099511628211ull;
  }
  std::string Hex() const {
    char buf[17];
    std::snprintf(buf, sizeof(buf), "%016llx", static_cast<unsigned long long>(h));
    return buf;
  }
};

}  // namespace

// Draws from the engine's shared random stream. After GenerateZones has set that stream from the
// world seed, the values drawn here for the zones repeat with it.
int WorldGenerator::RandomSeed() { return engine::Random::Range(INT_MIN, INT_MAX); }

// Answers before Awake has run too, by searching the current scene and remembering what it found.
// It can return null, when there is no scene or no generator in it.
WorldGenerator* WorldGenerator::Get() {
  if (!instance_)
    if (engine::Scene* s = engine::SceneManager::GetCurrentScene())
      instance_ = s->FindObjectOfType<WorldGenerator>(true);
  return instance_;
}

void WorldGenerator::Awake() {
  instance_ = this;
  // The player with the lowest non-negative id marks the start. The position is taken here, before
  // PlaceStart moves the player, and the start zone, the camp and PlaceStart all use it, so making
  // the world again does not follow the player around.
  const PlayerCharacter* first = nullptr;
  for (const PlayerCharacter* p : scene()->FindObjectsOfType<PlayerCharacter>(true))
    if (p->player_id >= 0 && (!first || p->player_id < first->player_id)) first = p;
  has_start_anchor_ = first != nullptr;
  if (first) start_anchor_ = first->transform()->position();
}

void WorldGenerator::OnDestroy() {
  // Another generator's Awake may have taken the slot meanwhile; its pointer must stay.
  if (instance_ == this) instance_ = nullptr;
}

void WorldGenerator::Start() {
  // Other modes have their world in the scene already: nothing is drawn, and neither the pause nor
  // the black panel is needed.
  if (mode != WorldGeneratorMode::Runtime) {
    RestoreBakedWorld();
    return;
  }
  TheGame* game = TheGame::Get();
  if (game) game->PauseScripts();
  if (BlackPanel* overlay = BlackPanel::Get()) overlay->Show(true);
  PlayerData* pdata = PlayerData::Get();
  // A game with a world gets the same one back from its saved seed; a new game draws a seed, which
  // SaveWorld stores once the world is done.
  BeginGeneration(pdata && pdata->IsWorldGenerated() ? pdata->world_seed : RandomSeed());
  if (StepGeneration(kFrameBudget)) {
    FinishGeneration();
    return;
  }
  // The rest over the next frames, with the step shown.
  if (progress_panel)
    if (BlackPanel* overlay = BlackPanel::Get())
      if (GameObject* p = progress_panel->Instantiate(*scene(), overlay->gameObject())) {
        progress_ = p->GetComponent<WorldGenProgress>();
        if (WorldGenProgress* bar = progress_.get()) bar->Set(StepName(), Progress());
      }
  StartRoutine(GenerationRoutine());
}

engine::Routine WorldGenerator::GenerationRoutine() {
  for (;;) {
    // Waits first, because Start has already spent this frame's budget.
    co_await engine::NextFrame{};
    if (StepGeneration(kFrameBudget)) break;
    if (WorldGenProgress* bar = progress_.get()) bar->Set(StepName(), Progress());
  }
  FinishGeneration();
}

// Undoes what Start did: the bar goes, the black panel hides, the scripts run again. Every runtime
// start has to end here, or the game stays paused behind the panel.
void WorldGenerator::FinishGeneration() {
  if (GameObject* p = progress_ ? progress_->gameObject() : nullptr) engine::Destroy(p);
  progress_ = nullptr;
  if (BlackPanel* overlay = BlackPanel::Get()) overlay->Hide(false);
  if (TheGame* game = TheGame::Get()) game->UnpauseScripts();
}

// The same choice of seed as in Start, but the whole world is made within this call, without
// panel, pause or progress bar.
void WorldGenerator::GeneratedOrLoadWorld() {
  PlayerData* pdata = PlayerData::Get();
  if (pdata && pdata->IsWorldGenerated())
    GenerateRandomWorld(pdata->world_seed);
  else
    GenerateRandomWorld(RandomSeed());
}

void WorldGenerator::GenerateRandomWorld() { GenerateRandomWorld(RandomSeed()); }

void WorldGenerator::GenerateRandomWorld(int world_seed) {
  BeginGeneration(world_seed);
  // A budget of 0 means no limit, so objects and navigation are finished on return and no frame
  // passes between them.
  StepGeneration(0);
}

// ---- generation over frames ----------------------------------------------------------

void WorldGenerator::BeginGeneration(int world_seed) {
  started_at_ = NowMs();
  timing_ = Timing{};
  // Set before LoadCache, which finds the file by the seed and checks its content against a key
  // that includes it.
  seed = world_seed;
  ClearWorld();
  // Reading happens in two stages. LoadCache reads and checks the file without creating anything
  // in the scene; RestoreLayout then builds from it and can still fail on the height field, which
  // leaves a partly built world to clear before a fresh one is made.
  have_cache_ = cache_worlds && mode == WorldGeneratorMode::Runtime && LoadCache();
  if (have_cache_ && !RestoreLayout()) {
    engine::Log::Warning("Kept world " + CacheBase() + ".world does not fit its content, made anew");
    ClearWorld();
    have_cache_ = false;
  }
  if (!have_cache_) {
    // After a failed restore this still holds the kept objects, which belong to the zones of the
    // file and not to those made next.
    cached_.clear();
    GenerateZones();
    GenerateAllTerrain();
  }
  // The layout has moved out the heights and floors it needed, so the rest can go. The objects to
  // place are held separately in cached_.
  kept_ = WorldCache{};
  GenerateWalls();
  BuildSea();
  // Needs the height field, so it comes after the terrain of either path.
  PlaceStart();
  timing_.layout_ms = NowMs() - started_at_;
  step_started_at_ = NowMs();

  ClearAllBiomes();
  timing_.from_cache = have_cache_;
  next_zone_ = 0;
  attempts_done_ = 0;
  attempts_total_ = 0;
  // Sums the same costs that StepGeneration charges zone by zone, so the progress ends at exactly
  // 1. A zone with 100 kept objects counts 100 * 12 + 1 = 1201. LoadCache made one list per kept
  // zone, which is why cached_ can be read by zone index.
  for (size_t i = 0; i < zones.size(); ++i)
    if (BiomeZone* z = zones[i].get())
      attempts_total_ += have_cache_ ? static_cast<long long>(cached_[i].size()) * kCachedObjectCost + 1 : ZoneCost(*z);
  step_ = Step::Objects;
  timing_.objects_ms += NowMs() - step_started_at_;
}

// Does one share of the work and returns true once the world is complete; further calls then do
// nothing. A budget of 0 or less runs everything in one call.
bool WorldGenerator::StepGeneration(long long budget) {
  if (step_ == Step::Done) return true;
  ++timing_.frames;
  // The generator's own work, frame by frame: what the rest of each frame
  // costs is not generation.
  step_started_at_ = NowMs();
  auto charge = [this](double& step_ms) {
    const double now = NowMs();
    step_ms += now - step_started_at_;
    step_started_at_ = now;
  };
  long long spent = 0;
  // Asked before each zone, not within one. A call with a budget therefore fills at least one zone
  // and gets ahead, but a large zone can run past the budget.
  auto room = [&] { return budget <= 0 || spent < budget; };
  if (step_ == Step::Objects) {
    while (next_zone_ < zones.size() && room()) {
      BiomeZone* zone = zones[next_zone_].get();
      if (zone) {
        const long long cost = have_cache_ ? static_cast<long long>(cached_[next_zone_].size()) * kCachedObjectCost + 1
                                           : ZoneCost(*zone);
        FillZone(*zone, next_zone_);
        spent += cost;
        attempts_done_ += cost;
      }
      // Moves on for a destroyed zone as well, or the loop would stay on it.
      ++next_zone_;
    }
    charge(timing_.objects_ms);
    if (next_zone_ < zones.size()) return false;
    // Must be set before the call below: GenerateNavPath builds the whole mesh at once in any
    // other step.
    step_ = Step::Navigation;
    GenerateNavPath();
    // Over frames, the new objects settle (items drop onto the ground) in
    // the frame between, so the ground the tiles see is always the same.
    if (budget > 0) {
      charge(timing_.navigation_ms);
      return false;
    }
  }
  if (step_ == Step::Navigation) {
    engine::NavMesh* nav = scene()->GetOrAddSystem<engine::NavMesh>();
    // A surface here means a build that is prepared but not begun. It is cleared after BeginBuild,
    // so later frames continue that build and do not start it again.
    if (engine::NavMeshSurface* surface = nav_surface_.get()) {
      nav->BeginBuild(scene(), surface->layer_mask, NavSettings(*surface), tile_cache_.get());
      nav_surface_ = nullptr;
    }
    if (nav->IsBuilding()) {
      // 0 stands for no limit, so a budget smaller than the cost of one tile is raised to 1
      // instead of being rounded down to 0. With 25000 left this gives 8.
      const long long left = budget <= 0 ? 0 : std::max<long long>(1, (budget - spent) / kTileCost);
      if (!nav->StepBuild(static_cast<int>(left))) {
        charge(timing_.navigation_ms);
        return false;
      }
    }
    // Equal numbers mean that every tile came from the cache, and the file on disk needs no
    // rewrite.
    if (tile_cache_ && nav && nav->tiles_from_cache() < nav->tiles_planned()) {
      // Tiles were built: keep them for the next start of this world.
      nav->ExportTiles(*tile_cache_);
      // The tile cache is moved into the job and the paths are worked out here, so the job uses
      // nothing of this generator, which may be gone by the time it runs.
      if (cache_worlds && mode == WorldGeneratorMode::Runtime) {
        // Written on the worker: the start does not wait for the disk.
        engine::PlatformServices::Worker().Queue(
            [tiles = std::move(tile_cache_), folder = CacheFolder(), file = CacheBase() + ".navtiles"] {
              std::string error;
              const bool saved = engine::files::EnsureFolder(folder, &error) && tiles->Save(file, &error);
              return Report(saved, "Navigation not kept for next time: " + error);
            });
      }
    }
    tile_cache_.reset();
    // Only a world made afresh is written, and only now, when its zones hold the records of their
    // placed objects.
    if (!have_cache_ && cache_worlds && mode == WorldGeneratorMode::Runtime) SaveCache();
    cached_.clear();
    SaveWorld();
    step_ = Step::Done;
    charge(timing_.navigation_ms);
    // The total adds up the generator's own work; the waited time runs from BeginGeneration on and
    // includes what the game did in the frames between.
    timing_.total_ms = timing_.layout_ms + timing_.objects_ms + timing_.navigation_ms;
    timing_.waited_ms = NowMs() - started_at_;
    // Raised after step_ is Done, so a listener that asks sees a finished world.
    afterWorldGen.Raise();
  }
  return true;
}

std::string WorldGenerator::StepName() const {
  switch (step_) {
    case Step::Objects: return "objects";
    case Step::Navigation: return "navigation";
    case Step::Done: return "done";
  }
  // Any other value of step_ means the zones and terrain are not laid out yet.
  return "layout";
}

// Each step runs from 0 to 1 by itself, so the bar starts over when navigation begins. It is shown
// together with StepName.
float WorldGenerator::Progress() const {
  switch (step_) {
    case Step::Objects:
      return attempts_total_ > 0 ? static_cast<float>(attempts_done_) / static_cast<float>(attempts_total_) : 1.f;
    case Step::Navigation: {
      if (nav_surface_.get()) return 0.f;  // the build begins next frame
      const engine::NavMesh* nav = scene()->GetSystem<engine::NavMesh>();
      // Cached tiles cost no building and are left out. With 40 planned, 10 of them cached and 15
      // still to build, the progress is 1 - 15 / 30 = 0.5. With nothing to build it is 1.
      const int planned = nav ? nav->tiles_planned() - nav->tiles_from_cache() : 0;
      return planned > 0 ? 1.f - static_cast<float>(nav->tiles_to_build()) / static_cast<float>(planned) : 1.f;
    }
    case Step::Done: return 1.f;
  }
  return 0.f;
}

// One zone's objects and uids; each zone draws from its own seeds, so doing
// them one by one gives what doing all objects and then all uids gives.
void WorldGenerator::FillZone(BiomeZone& zone, size_t index) {
  zone.iterations = iterations;
  // Cleared for each zone and set again only for the start zone of an island, so a zone that was
  // the start earlier does not keep the camp.
  zone.camp = nullptr;
  if (IsIsland() && camp && start_zone_.get() == &zone) {
    zone.camp = camp;
    zone.camp_pos = start_anchor_ + camp_offset;
    zone.camp_clearance = camp_clearance;
  }
  // From the cache, what the first generation placed, without looking for places again.
  if (have_cache_ && index < cached_.size())
    zone.PlaceCachedObjects(cached_[index]);
  else
    zone.GenerateBiomeObjects();
  // Follows the placing, since the ids are for the objects that now exist in the zone.
  zone.GenerateBiomeUID();
}

void WorldGenerator::ClearWorld() {
  zones.clear();
  points.clear();
  points_link.clear();
  // Holds indices into points_link, so the two have to be emptied together.
  corner_cells_.clear();
  walls.clear();
  start_zone_ = nullptr;
  // Copied first, because destroying a child may change the list being walked. These children are
  // the corner objects; zones, walls and sea hang under the world root and go with it.
  std::vector<GameObject*> children;
  for (engine::Transform* c : transform()->children()) children.push_back(c->gameObject());
  for (GameObject* c : children) Placement::DestroyGenerated(c);
  if (GameObject* w = world.get()) Placement::DestroyGenerated(w);
  world = nullptr;
}

void WorldGenerator::GenerateZones() {
  ClearWorld();
  // Fixes the draws that follow: a biome and a seed for each zone in the order of the cells, then
  // the starting biome. An added, removed or reordered draw changes the world that a seed gives,
  // which calls for a new kCacheVersion.
  engine::Random::InitState(seed);
  Voronoi::Generate(map_size, nb_zones);
  GameObject* root = scene()->CreateObject("World");
  world = root;
  for (const VoronoiCell& cell : Voronoi::cells) {
    // Fewer than three corners enclose no area. Such a cell gets no zone and uses no random draw.
    if (cell.borderCoordinates.size() < 3) continue;
    BiomeZone* zone = AddZone(root, cell.sitePos);
    for (const Vec3& p : cell.borderCoordinates) {
      // AddEdgePoint returns the existing object when a neighbour already made this corner. The
      // list grows only for a new one, which keeps each corner in points once while several zones
      // refer to it.
      size_t before = points_link.size();
      GameObject* corner = AddEdgePoint(gameObject(), p);
      zone->points.emplace_back(corner);
      if (points_link.size() > before) points.emplace_back(corner);
    }
    zones.emplace_back(zone);
  }
  if (IsIsland()) ApplyCoast();
  // Comes after the coast, so that the zone nearest the start can be given a starting biome even
  // where ApplyCoast has just put sea.
  FixStartingZone();
}

// Zones whose centre lies beyond the coast (a circle that wanders in and
// out with the seed), or that touch the square's border, are at sea; the
// land zones next to them make the coast.
void WorldGenerator::ApplyCoast() {
  if (!sea_biome) return;
  // Unsigned arithmetic wraps by definition, so negative and large seeds are fine here.
  const uint32_t noise_seed = static_cast<uint32_t>(seed) * 2654435761u + 17u;
  std::unordered_map<const GameObject*, int> sea_corners;
  std::vector<bool> at_sea(zones.size(), false);
  // map_size is half the side of the square. The slightly smaller limit catches corners clipped to
  // the border that rounding has left just inside it.
  const float edge = map_size * 0.999f;
  for (size_t i = 0; i < zones.size(); ++i) {
    BiomeZone* zone = zones[i].get();
    if (!zone) continue;
    const Vec3 c = zone->transform()->position();
    const float angle = std::atan2(c.z, c.x);
    // The noise is read along a circle, so the angles at -pi and pi meet in the same value and the
    // coast closes without a jump.
    const float wobble = WorldTerrain::Noise(std::cos(angle) * 2.5f + 7.f, std::sin(angle) * 2.5f + 7.f, noise_seed);
    // With map_size 200, island_radius 0.8, coast_noise 0.2 and a wobble of 0.5, the coast lies at
    // 0.8 * 200 * 1.1 = 176 from the centre in that direction.
    const float coast = island_radius * map_size * (1.f + coast_noise * wobble);
    bool sea = std::hypot(c.x, c.z) > coast;
    for (const Vec3& p : zone->GetPolygon()) sea = sea || std::abs(p.x) >= edge || std::abs(p.z) >= edge;
    if (!sea) continue;
    at_sea[i] = true;
    zone->data = sea_biome;
    zone->gameObject()->name = sea_biome->id;
    // Neighbouring zones share their corner objects, so comparing pointers is enough to find the
    // zones that touch the sea. Only the presence of a corner is used below, not its count.
    for (const auto& p : zone->points) ++sea_corners[p.get()];
  }
  if (!coast_biome) return;
  // A second pass, because the sea corners are complete only after every zone has been looked at.
  for (size_t i = 0; i < zones.size(); ++i) {
    BiomeZone* zone = zones[i].get();
    if (!zone || at_sea[i]) continue;
    bool shore = false;
    for (const auto& p : zone->points) shore = shore || sea_corners.count(p.get()) > 0;
    if (!shore) continue;
    zone->data = coast_biome;
    zone->gameObject()->name = coast_biome->id;
  }
}

BiomeZone* WorldGenerator::AddZone(GameObject* parent, const Vec3& center) {
  GameObject* obj = scene()->CreateObject("zone", parent);
  obj->transform()->SetPosition(center);
  auto* zone = obj->AddComponent<BiomeZone>();
  // The biome is drawn before the zone's seed; swapping the two would change the worlds of all
  // seeds.
  zone->data = GetRandomBiome();
  if (zone->data) obj->name = zone->data->id;
  zone->iterations = iterations;
  // A seed of its own for each zone, kept with it and written to the cache, so filling a zone does
  // not depend on which zones were filled before.
  zone->seed = RandomSeed();
  return zone;
}

uint64_t WorldGenerator::CornerCell(float x, float z) {
  // Rounds down and not towards zero, or the cells on both sides of 0 would merge into one of
  // double width. Negative cells wrap to large unsigned values: cell (-1, 2) has 0xffffffff in the
  // upper half and 2 in the lower.
  auto q = [](float v) { return static_cast<uint32_t>(static_cast<int32_t>(std::floor(v / kCornerCell))); };
  return (static_cast<uint64_t>(q(x)) << 32) | q(z);
}

// Returns one object for all corners that are the same within 0.001, whose square is the limit
// above. Looking only in the corner's own cell would miss a twin just across a cell border.
GameObject* WorldGenerator::AddEdgePoint(GameObject* parent, const Vec3& pos) {
  // Corners within the merge distance are in the same or a neighbouring cell.
  for (int dx = -1; dx <= 1; ++dx)
    for (int dz = -1; dz <= 1; ++dz) {
      auto it = corner_cells_.find(CornerCell(pos.x + dx * kCornerCell, pos.z + dz * kCornerCell));
      if (it == corner_cells_.end()) continue;
      for (size_t i : it->second) {
        const auto& [p, obj] = points_link[i];
        Vec3 d = p - pos;
        // An entry whose object has been destroyed does not count; a new corner is made instead.
        if (glm::dot(d, d) < kSameCornerSqr && obj.get()) return obj.get();
      }
    }
  GameObject* obj = scene()->CreateObject("edge", parent);
  obj->transform()->SetPosition(pos);
  // The size before the next line adds the entry is the index that entry will have, so these two
  // lines must stay in this order.
  corner_cells_[CornerCell(pos.x, pos.z)].push_back(points_link.size());
  points_link.emplace_back(pos, obj);
  return obj;
}

// Draws by weight. With probabilities 1, 3, 1 and r = 2.5, the first biome is passed and leaves r
// = 1.5, which lies within the second's 3. Returns null when there are no biomes or all weights
// are 0, so callers check for it.
BiomeData* WorldGenerator::GetRandomBiome() const {
  float total = 0.f;
  for (const BiomeData* b : biomes)
    if (b) total += b->probability;
  float r = engine::Random::Range(0.f, total);
  for (BiomeData* b : biomes) {
    if (!b) continue;
    if (b->probability > r) return b;
    r -= b->probability;
  }
  return nullptr;
}

void WorldGenerator::FixStartingZone() {
  std::vector<BiomeData*> starting;
  for (BiomeData* b : biomes)
    if (b && b->starting_zone) starting.push_back(b);
  BiomeData* pick = nullptr;
  if (!starting.empty()) pick = starting[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(starting.size())))];

  // The scene's own start is preferred, then where the first player stands now, then the origin.
  Vec3 player_pos(0.f);
  if (has_start_anchor_)
    player_pos = start_anchor_;
  else if (GamePlayer* p = GamePlayer::GetFirst())
    player_pos = p->GamePlayerPosition();
  BiomeZone* nearest = nullptr;
  // Also a limit: a zone 999 or farther away is not taken, and without a nearer one there is no
  // start zone.
  float best = 999.f;
  for (const auto& z : zones) {
    BiomeZone* zone = z.get();
    if (!zone) continue;
    float d = glm::distance(zone->transform()->position(), player_pos);
    if (d < best) {
      best = d;
      nearest = zone;
    }
  }
  start_zone_ = nearest;
  // A zone that already drew a starting biome keeps it; only another kind is replaced by the pick.
  if (nearest && pick && !(nearest->data && nearest->data->starting_zone)) {
    nearest->data = pick;
    nearest->gameObject()->name = pick->id;
  }
}

bool WorldGenerator::AreZonesGenerated() const { return !zones.empty() && world.get() != nullptr; }

void WorldGenerator::ClearTerrain() {
  for (const auto& z : zones)
    if (BiomeZone* zone = z.get()) zone->ClearTerrain();
}

// The island's height field from the zones, and each zone's water: the sea
// at sea level, a lake a little below the lowest point of its shore.
bool WorldGenerator::BuildTerrainField(bool kept) {
  std::vector<WorldTerrain::Site> sites;
  for (const auto& z : zones) {
    const BiomeZone* zone = z.get();
    if (!zone) continue;
    WorldTerrain::Site site;
    site.x = zone->transform()->position().x;
    site.z = zone->transform()->position().z;
    if (const BiomeData* b = zone->data) {
      site.elevation = b->elevation;
      site.relief = b->relief;
      if (b->floor_material) site.color = b->floor_material->color();
    }
    sites.push_back(site);
  }
  WorldTerrain::Settings s;
  s.grid_size = grid_size;
  s.blend_width = blend_width;
  s.warp = border_warp;
  s.sea_level = sea_level;
  if (coast_biome && coast_biome->floor_material) s.sand = coast_biome->floor_material->color();
  s.seed = static_cast<uint32_t>(seed);
  // A setting of 0 or less leaves the number to the hardware.
  s.threads = worker_threads > 0 ? worker_threads : static_cast<int>(std::thread::hardware_concurrency());
  if (!kept)
    terrain_.Build(map_size, std::move(sites), s);
  else if (!terrain_.Restore(map_size, std::move(sites), s, std::move(kept_.heights), std::move(kept_.colors)))
    return false;

  // A second loop, because a lake's level is read from the finished height field.
  for (const auto& z : zones) {
    BiomeZone* zone = z.get();
    if (!zone) continue;
    // The zones point to the generator's own field, so they may use it only as long as the
    // generator lives.
    zone->terrain = &terrain_;
    zone->terrain_material = terrain_material;
    zone->dry_above = sea_level + 0.1f;
    zone->drinkable = false;
    zone->water_level = sea_level;
    // Dry zones and the sea stay at sea level and are not drinkable; only other water goes on to
    // get a level of its own.
    if (!zone->data || !zone->data->is_water || zone->data == sea_biome) continue;
    std::vector<Vec3> poly = zone->GetPolygon();
    float lowest = std::numeric_limits<float>::max();
    for (size_t i = 0; i < poly.size(); ++i) {
      const Vec3& a = poly[i];
      const Vec3& b = poly[(i + 1) % poly.size()];
      // Samples the shore about once per unit, since the ground can dip between two corners. An
      // edge of 7.4 takes 7 samples from its first corner on; its end is the first sample of the
      // next edge.
      const int steps = std::max(1, static_cast<int>(glm::distance(a, b) / 1.f));
      for (int k = 0; k < steps; ++k) {
        const Vec3 p = a + (b - a) * (static_cast<float>(k) / static_cast<float>(steps));
        lowest = std::min(lowest, terrain_.SampleHeight(p.x, p.z));
      }
    }
    // A lowest shore of 3.0 puts the water at 2.85, under the rim at every sampled point.
    zone->water_level = lowest - 0.15f;
    zone->drinkable = true;
  }
  return true;
}

void WorldGenerator::GenerateAllTerrain() {
  if (!AreZonesGenerated()) return;
  // Comes before the floors, because it hands each zone the field and its water level. Other
  // worlds have no such field.
  if (IsIsland()) BuildTerrainField();
  LayTerrain(false);
}

void WorldGenerator::LayTerrain(bool kept) {
  for (size_t i = 0; i < zones.size(); ++i) {
    BiomeZone* zone = zones[i].get();
    if (!zone) continue;
    zone->iterations = iterations;
    zone->water_action = water_action;
    zone->water_group = water_group;
    KeptFloor floor;
    // Stored floors are used only for islands; otherwise the zone gets null and makes its floor
    // itself. The pieces are moved out of kept_, so they can be laid only once.
    const bool from_kept = kept && IsIsland() && i < kept_.zones.size();
    if (from_kept) {
      WorldCache::Zone& z = kept_.zones[i];
      floor.piece.positions = std::move(z.positions);
      floor.piece.colors = std::move(z.colors);
      floor.piece.triangles = std::move(z.triangles);
      floor.tree = std::move(z.tree);
    }
    zone->GenerateTerrain(from_kept ? &floor : nullptr);
  }
}

// The sea around an island: one surface out to beyond the walls.
void WorldGenerator::BuildSea() {
  if (!IsIsland() || !world.get()) return;
  GameObject* sea = scene()->CreateObject("Sea", world.get());
  // Not stored with the scene; a baked world has its sea made again on start.
  sea->dont_save = true;
  sea->SetLayer(4);
  sea->transform()->SetPosition(Vec3(0.f, sea_level, 0.f));
  // The full side of the square plus 600, so a map_size of 200 gives 1000.
  sea->transform()->SetLocalScale(Vec3(2.f * map_size + 600.f, 1.f, 2.f * map_size + 600.f));
  sea->AddComponent<engine::MeshFilter>()->SetMesh(
      std::shared_ptr<engine::Mesh>(engine::Mesh::CreatePrimitive(engine::PrimitiveType::Plane)));
  auto* r = sea->AddComponent<engine::MeshRenderer>();
  if (sea_material) r->materials = {sea_material};
  r->cast_shadows = false;
}

// A new game starts on the ground of its island, the camera with it.
void WorldGenerator::PlaceStart() {
  if (!IsIsland() || terrain_.empty()) return;
  const PlayerData* pdata = PlayerData::Get();
  if (pdata && pdata->current_scene == scene()->name()) return;  // the save places the players
  GamePlayer* player = GamePlayer::GetFirst();
  if (!player) return;
  const Vec3 p = start_anchor_;
  // A little above the sampled height, so the player does not start sunk into the ground.
  const Vec3 ground(p.x, terrain_.SampleHeight(p.x, p.z) + 0.05f, p.z);
  player->PlaceGamePlayer(ground);
  if (TheCamera* camera = TheCamera::Get()) camera->MoveToTarget(ground);
}

void WorldGenerator::GenerateWalls() {
  if (!AreZonesGenerated()) return;
  // Removes the earlier walls first, so calling this again does not stack a second set on them.
  for (const auto& w : walls)
    if (GameObject* obj = w.get()) Placement::DestroyGenerated(obj);
  walls.clear();
  float m = map_size;
  // The two walls across x are 40 longer than the square's side, 20 at each end, which is the
  // thickness of the other two. They close the corners: with map_size 200 they run from -220 to
  // 220.
  walls.emplace_back(GenerateWall(Vec3(m, 0.f, 0.f), 20.f, 20.f, 2.f * m + 40.f));
  walls.emplace_back(GenerateWall(Vec3(-m, 0.f, 0.f), 20.f, 20.f, 2.f * m + 40.f));
  walls.emplace_back(GenerateWall(Vec3(0.f, 0.f, m), 2.f * m, 20.f, 20.f));
  walls.emplace_back(GenerateWall(Vec3(0.f, 0.f, -m), 2.f * m, 20.f, 20.f));
}

GameObject* WorldGenerator::GenerateWall(const Vec3& edge_pos, float size_x, float size_y, float size_z) {
  // Made once and shared by all walls, which differ only in scale.
  if (!wall_mesh_) wall_mesh_ = engine::Mesh::CreatePrimitive(engine::PrimitiveType::Box);
  engine::Scene& s = *scene();
  s.BeginBuild();
  GameObject* wall = s.CreateObject("wall", world.get());
  wall->dont_save = true;  // made again with the world
  float len = glm::length(edge_pos);
  Vec3 dir = len > 0.f ? edge_pos / len : Vec3(0.f);
  // Moves the wall outwards by half its thickness, so its inner face lies on the map's edge. An
  // edge at x = 200 with size 20 puts the centre at 210 and the wall from 200 to 220.
  wall->transform()->SetPosition(edge_pos + Vec3(dir.x * size_x * 0.5f, 0.f, dir.z * size_z * 0.5f));
  wall->transform()->SetLocalScale(Vec3(size_x, size_y, size_z));
  // Without a material the wall is not drawn, but the collider below still stops the player.
  if (walls_mat) {
    wall->AddComponent<engine::MeshFilter>()->SetMesh(wall_mesh_);
    wall->AddComponent<engine::MeshRenderer>()->materials = {walls_mat};
  }
  wall->AddComponent<engine::BoxCollider>();
  s.EndBuild();
  return wall;
}

void WorldGenerator::ClearAllBiomes() {
  for (const auto& z : zones)
    if (BiomeZone* zone = z.get()) zone->ClearBiomeObjects();
}

void WorldGenerator::GenerateAllBiomesObjects() {
  ClearAllBiomes();
  // Switched off for the loop, so that FillZone searches for places again instead of laying the
  // kept objects, and put back afterwards.
  const bool had_cache = have_cache_;
  have_cache_ = false;
  for (size_t i = 0; i < zones.size(); ++i) {
    BiomeZone* zone = zones[i].get();
    if (!zone) continue;
    zone->iterations = iterations;
    FillZone(*zone, i);
  }
  have_cache_ = had_cache;
}

void WorldGenerator::GenerateAllUID() {
  for (const auto& z : zones)
    if (BiomeZone* zone = z.get()) zone->GenerateBiomeUID();
}

void WorldGenerator::GenerateNavPath() {
  // A surface that the scene brings along keeps its own settings. Otherwise one is made under the
  // world root, so ClearWorld removes it with the world.
  engine::NavMeshSurface* surface = scene()->FindObjectOfType<engine::NavMeshSurface>(true);
  if (!surface) {
    GameObject* root = world.get();
    if (!root) return;
    GameObject* obj = scene()->CreateObject("navmesh", root);
    surface = obj->AddComponent<engine::NavMeshSurface>();
    // The generator begins the build itself; a build on start would do the work twice.
    surface->build_on_start = false;
  }
  tile_cache_ = std::make_shared<engine::NavTileCache>();
  if (cache_worlds && mode == WorldGeneratorMode::Runtime) tile_cache_->Load(CacheBase() + ".navtiles");
  // Left for StepGeneration, which takes it as the sign that a build is waiting.
  nav_surface_ = surface;
  // A generation over frames collects the ground in its next frame; any
  // other call builds now.
  if (step_ != Step::Navigation) {
    engine::NavMesh* nav = scene()->GetOrAddSystem<engine::NavMesh>();
    nav->Build(scene(), surface->layer_mask, NavSettings(*surface), tile_cache_.get());
    tile_cache_.reset();
  }
}

// Used by both ways of building, so the worker thread setting applies to a build over frames and
// to one done at once.
engine::NavMeshBuildSettings WorldGenerator::NavSettings(const engine::NavMeshSurface& surface) const {
  engine::NavMeshBuildSettings s = surface.BuildSettings();
  s.threads = worker_threads;
  return s;
}

void WorldGenerator::SaveWorld() {
  // The seed is all that a saved game needs of the world: Start makes the same one from it again.
  if (PlayerData* pdata = PlayerData::Get()) pdata->world_seed = seed;
}

// ---- the world cache ---------------------------------------------------------------

// Everything a world is made from: the generator's settings, the biomes
// with their groups and templates, the camp, the seed.
std::string WorldGenerator::CacheKey() const {
  Fnv h;
  // Part of the key, so raising the version makes every older file count as foreign.
  h.Add(std::to_string(kCacheVersion));
  h.Add(std::to_string(seed));
  engine::WriteContext ctx;
  // Enum values go in by name, so the key follows the names and not the numbers behind them.
  ctx.enums_as_names = true;
  h.Add(engine::ToJson(*this, ctx).dump());
  // Hashed in list order on purpose: GetRandomBiome walks the same list, so another order gives
  // another world.
  std::vector<const BiomeData*> all(biomes.begin(), biomes.end());
  all.push_back(sea_biome);
  all.push_back(coast_biome);
  for (const BiomeData* b : all) {
    if (!b) continue;
    h.Add(engine::ToJson(*b, ctx).dump());
    for (const BiomeSpawnData* g : b->spawns) {
      if (!g) continue;
      h.Add(engine::ToJson(*g, ctx).dump());
      for (const BiomeSpawn& sp : g->spawns)
        if (sp.template_) h.Add(sp.template_->node().dump());
    }
  }
  if (camp) h.Add(camp->node().dump());
  return h.Hex();
}

std::filesystem::path WorldGenerator::CacheFolder() { return engine::DataFolder() / "worlds"; }

std::string WorldGenerator::CacheBase() const {
  // Only scene and seed: scene "Isle" with seed -7 gives "Isle_-7". Changed settings show in the
  // key inside the file, so the new world replaces the old file instead of lying beside it.
  return (CacheFolder() / (scene()->name() + "_" + std::to_string(seed))).string();
}

bool WorldGenerator::LoadCache() {
  cached_.clear();
  kept_biomes_.clear();
  const std::string file = CacheBase() + ".world";
  std::string bytes;
  // The world may still be on its way to the disk from the last start of it.
  engine::BackgroundWorker& worker = engine::PlatformServices::Worker();
  if (!worker.Idle()) worker.Drain();
  if (!engine::files::Exists(file)) return false;
  std::string why;
  if (!engine::files::ReadFile(file, bytes, &why) || !kept_.Read(bytes, seed, CacheKey(), why)) {
    engine::Log::Warning("Kept world " + file + " not used, made anew: " + why);
    // A failed read may have filled part of it already.
    kept_ = WorldCache{};
    return false;
  }
  // Only this generator's biomes, and only the templates of each zone's own groups.
  std::vector<BiomeData*> known(biomes.begin(), biomes.end());
  known.push_back(sea_biome);
  known.push_back(coast_biome);
  // Each refusal goes through here, so no half-filled lists are left for BeginGeneration, which
  // then makes the world afresh.
  auto fail = [&](const std::string& reason) {
    engine::Log::Warning("Kept world " + file + " not used, made anew: " + reason);
    kept_ = WorldCache{};
    kept_biomes_.clear();
    cached_.clear();
    return false;
  };
  // Everything of a world lies in its square: corners and sites are clipped
  // to it, floors are relative to their sites, objects stand on the floors.
  const float reach = map_size * 1.001f + 0.01f;
  // Written so that each comparison has to hold; a coordinate that is not a number fails them and
  // is refused.
  auto in_square = [&](const Vec3& p, float r) { return std::abs(p.x) <= r && std::abs(p.z) <= r && std::abs(p.y) <= 1e4f; };
  for (const Vec3& c : kept_.corners)
    if (!in_square(c, reach)) return fail("a corner out of the map");
  // One list per zone, empty ones included, so that the index of a zone and that of its objects
  // stay the same.
  cached_.resize(kept_.zones.size());
  for (size_t i = 0; i < kept_.zones.size(); ++i) {
    const WorldCache::Zone& z = kept_.zones[i];
    if (!in_square(z.site, reach)) return fail("a zone out of the map");
    // Floor points are relative to the zone's site. A site at one border and a point at the
    // opposite one are up to twice the reach apart.
    for (const Vec3& p : z.positions)
      if (!in_square(p, 2.f * reach)) return fail("a floor out of the map");
    for (const WorldCache::Object& o : z.objects)
      if (!in_square(o.pos, reach)) return fail("an object out of the map");
    // Found by name among this generator's own biomes. A zone saved without a biome has an empty
    // name and stays without one, but may then hold no objects, as there are no groups to find
    // their templates in.
    BiomeData* biome = nullptr;
    for (BiomeData* b : known)
      if (b && !z.biome.empty() && b->name == z.biome) biome = b;
    if (!biome && !z.biome.empty()) return fail("no biome \"" + z.biome + "\"");
    kept_biomes_.push_back(biome);
    for (const WorldCache::Object& o : z.objects) {
      const BiomeSpawnData* group =
          biome && o.group < static_cast<int>(biome->spawns.size()) ? biome->spawns[static_cast<size_t>(o.group)] : nullptr;
      const engine::Template* t = nullptr;
      if (group)
        for (const BiomeSpawn& sp : group->spawns)
          if (sp.template_ && sp.template_->name == o.template_name) t = sp.template_;
      // One unknown template refuses the whole file: leaving out a single object would give a
      // world that differs from the one first made.
      if (!t) return fail("no template \"" + o.template_name + "\" in the zone's groups");
      cached_[i].push_back(PlacedRecord{o.group, t, o.pos, o.rot, o.scale});
    }
  }
  WorldCache::MarkUsed(file);
  return true;
}

// Builds the corners, zones and floors from kept_ without drawing a random number: biome and seed
// of each zone come from the file. LoadCache has to succeed first, as it also fills kept_biomes_.
bool WorldGenerator::RestoreLayout() {
  GameObject* root = scene()->CreateObject("World");
  world = root;
  std::vector<GameObject*> corners;
  corners.reserve(kept_.corners.size());
  for (const Vec3& p : kept_.corners) {
    const size_t before = points_link.size();
    GameObject* corner = AddEdgePoint(gameObject(), p);
    // One entry for each kept corner, even if AddEdgePoint returned an earlier object, because the
    // zones refer to corners by their index in the file.
    corners.push_back(corner);
    if (points_link.size() > before) points.emplace_back(corner);
  }
  for (size_t i = 0; i < kept_.zones.size(); ++i) {
    const WorldCache::Zone& z = kept_.zones[i];
    GameObject* obj = scene()->CreateObject("zone", root);
    obj->transform()->SetPosition(z.site);
    auto* zone = obj->AddComponent<BiomeZone>();
    zone->data = kept_biomes_[i];
    if (zone->data) obj->name = zone->data->id;
    zone->iterations = iterations;
    zone->seed = z.seed;
    for (uint32_t c : z.corners) zone->points.emplace_back(corners[c]);
    zones.emplace_back(zone);
  }
  start_zone_ = kept_.start_zone >= 0 ? zones[static_cast<size_t>(kept_.start_zone)] : engine::Ref<BiomeZone>();
  // False leaves the zones standing without floors; BeginGeneration clears them.
  if (IsIsland() && !BuildTerrainField(true)) return false;
  LayTerrain(true);
  return true;
}

void WorldGenerator::SaveCache() {
  WorldCache out;
  // Zones hold their corners as objects, the file as numbers into one list. This maps the first to
  // the second.
  std::unordered_map<const GameObject*, uint32_t> corner_index;
  for (const auto& p : points)
    if (const GameObject* c = p.get()) {
      corner_index.emplace(c, static_cast<uint32_t>(out.corners.size()));
      out.corners.push_back(c->transform()->position());
    }
  for (size_t i = 0; i < zones.size(); ++i) {
    const BiomeZone* zone = zones[i].get();
    if (!zone) return;  // a world half gone is not kept
    WorldCache::Zone z;
    z.site = zone->transform()->position();
    z.biome = zone->data ? zone->data->name : "";
    z.seed = zone->seed;
    for (const auto& p : zone->points) {
      auto it = corner_index.find(p.get());
      // A zone with a corner outside the list cannot be described. Nothing has been queued yet, so
      // leaving here writes no file.
      if (it == corner_index.end()) return;
      z.corners.push_back(it->second);
    }
    KeptFloor floor = zone->GetKeptFloor();
    z.positions = std::move(floor.piece.positions);
    z.colors = std::move(floor.piece.colors);
    z.triangles = std::move(floor.piece.triangles);
    z.tree = std::move(floor.tree);
    // The template is stored by name; LoadCache looks it up again in the zone's own groups.
    for (const PlacedRecord& r : zone->GetPlacedRecords())
      z.objects.push_back({r.group, r.t->name, r.pos, r.rot, r.scale});
    if (zone == start_zone_.get()) out.start_zone = static_cast<int>(i);
    out.zones.push_back(std::move(z));
  }
  out.heights = terrain_.heights();
  out.colors = terrain_.colors();
  // Put in bytes and written on the worker, under a temporary name renamed
  // into place: a start never reads half a world. The folder is pruned
  // after, keeping this world.
  const std::string base = scene()->name() + "_" + std::to_string(seed);
  // The world is moved into the job, and key and paths are worked out before it is queued, so the
  // worker reads neither the scene nor this generator.
  engine::PlatformServices::Worker().Queue([world = std::move(out), seed = seed, key = CacheKey(),
                                            folder = CacheFolder(), base]() -> std::function<void()> {
    std::string error;
    const bool saved = engine::files::EnsureFolder(folder, &error) &&
                       engine::files::WriteFileAtomic(folder / (base + ".world"), world.Write(seed, key), &error);
    WorldCache::Prune(folder, base, kKeptWorlds);
    return Report(saved, "World not kept for next time: " + error);
  });
}

// ---- a world baked into its scene -------------------------------------------------------

void WorldGenerator::RestoreBakedWorld() {
  std::vector<BiomeZone*> found = scene()->FindObjectsOfType<BiomeZone>(true);
  if (found.empty()) return;
  zones.clear();
  for (BiomeZone* z : found) zones.emplace_back(z);
  // The world root is not stored as such, so it is found by climbing from a zone to its topmost
  // parent.
  GameObject* root = found.front()->gameObject();
  while (root->parent()) root = root->parent();
  world = root;
  points.clear();
  // The corner objects are this generator's children, as AddEdgePoint made them.
  for (engine::Transform* c : transform()->children()) points.emplace_back(c->gameObject());
  // Before the floors are rebuilt below, because this gives the zones their height field and water
  // level.
  if (IsIsland()) BuildTerrainField();
  for (BiomeZone* z : found) {
    z->water_action = water_action;
    z->water_group = water_group;
    z->RebuildFloor();
  }
  // Walls and sea are marked dont_save, so a baked scene comes without them. Navigation is built
  // last, when the floors are there.
  GenerateWalls();
  BuildSea();
  GenerateNavPath();
}

// ---- what --print-state shows -------------------------------------------------------

engine::Json WorldGenerator::DescribeScene() {
  engine::Scene* s = engine::SceneManager::GetCurrentScene();
  if (!s) return nullptr;
  engine::Json out = engine::Json::object();
  WorldGenerator* gen = s->FindObjectOfType<WorldGenerator>(true);
  if (gen) {
    // Takes in id, name and position of each object in the order of zones and components, so two
    // runs with the same seed can be compared by one value, for example one made afresh and one
    // from the cache.
    Fnv digest;
    int objects = 0;
    std::map<std::string, int> biomes;
    for (const auto& z : gen->zones) {
      const BiomeZone* zone = z.get();
      if (!zone) continue;
      if (zone->data) ++biomes[zone->data->id];
      for (UniqueID* u : zone->gameObject()->GetComponentsInChildren<UniqueID>(true)) {
        // An object on its way out can still be found in the tree, but is no longer part of the
        // world.
        if (u->gameObject()->IsDestroying()) continue;
        // Animals wander from the first frame they live: where they are says
        // how many frames the world took, not which world it is.
        std::string where;
        if (!u->GetComponent<Character>()) {
          const Vec3 p = u->transform()->position();
          char pos[64];
          // Three decimals, so most differences in the last bits of a float do not change the
          // digest.
          std::snprintf(pos, sizeof(pos), " %.3f %.3f %.3f", p.x, p.y, p.z);
          where = pos;
        }
        digest.Add(u->unique_id + " " + u->gameObject()->name + where);
        ++objects;
      }
    }
    engine::NavMesh* nav = s->GetSystem<engine::NavMesh>();
    out = {{"seed", gen->seed},
           {"state", gen->StepName()},
           {"zones", gen->zones.size()},
           {"biomes", biomes},
           {"objects", objects},
           {"objects_digest", digest.Hex()},
           {"from_cache", gen->timing_.from_cache},
           {"generation_ms", gen->timing_.total_ms},
           {"waited_ms", gen->timing_.waited_ms},
           {"steps_ms",
            {{"layout", gen->timing_.layout_ms},
             {"objects", gen->timing_.objects_ms},
             {"navigation", gen->timing_.navigation_ms}}},
           {"frames", gen->timing_.frames},
           {"nav_tiles", nav ? nav->tile_count() : 0},
           {"nav_tiles_from_cache", nav ? nav->tiles_from_cache() : 0}};
  }
  // Areas with a generator of their own are listed even when the scene has no world generator.
  engine::Json areas = engine::Json::array();
  for (BiomeGenerator* area : s->FindObjectsOfType<BiomeGenerator>(true))
    areas.push_back({{"name", area->gameObject()->name},
                     {"seed", area->seed},
                     {"objects", area->spawned_items.size()}});
  if (!areas.empty()) out["areas"] = std::move(areas);
  // Neither a generator nor an area: null instead of an empty object.
  if (out.empty()) return nullptr;
  return out;
}

}  // namespace Kestrin::WorldGen
