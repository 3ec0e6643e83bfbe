#include "worldgen/WorldGenerator.h"

#include <climits>
#include <cmath>

#include "core/PlayerData.h"
#include "core/TheGame.h"
#include "data/GroupData.h"
#include "engine/content/Serialize.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "player/PlayerCharacter.h"
#include "ui/BlackPanel.h"
#include "world/SAction.h"
#include "worldgen/BiomeData.h"
#include "worldgen/BiomeZone.h"
#include "worldgen/Voronoi.h"

namespace Kestrin::WorldGen {

KESTRIN_REFLECT_IMPL(WorldGenerator)

using engine::GameObject;
using engine::Vec3;

namespace {
// Clipped corners of two neighbouring cells are computed from opposite ends
// of their shared edge and can differ in the last bits: closer than this is
// the same corner.
constexpr float kSameCornerSqr = 1e-6f;
}  // namespace

int WorldGenerator::RandomSeed() { return engine::Random::Range(INT_MIN, INT_MAX); }

WorldGenerator* WorldGenerator::Get() {
  if (!instance_)
    if (engine::Scene* s = engine::SceneManager::GetCurrentScene())
      instance_ = s->FindObjectOfType<WorldGenerator>(true);
  return instance_;
}

void WorldGenerator::Awake() {
  instance_ = this;
  const PlayerCharacter* first = nullptr;
  for (const PlayerCharacter* p : scene()->FindObjectsOfType<PlayerCharacter>(true))
    if (p->player_id >= 0 && (!first || p->player_id < first->player_id)) first = p;
  has_start_anchor_ = first != nullptr;
  if (first) start_anchor_ = first->transform()->position();
}

void WorldGenerator::OnDestroy() {
  if (instance_ == this) instance_ = nullptr;
}

void WorldGenerator::Start() {
  if (mode != WorldGeneratorMode::Runtime) return;
  TheGame* game = TheGame::Get();
  if (game) game->PauseScripts();
  if (BlackPanel* overlay = BlackPanel::Get()) overlay->Show(true);
  GeneratedOrLoadWorld();
  if (BlackPanel* overlay = BlackPanel::Get()) overlay->Hide(false);
  if (game) game->UnpauseScripts();
}

void WorldGenerator::GeneratedOrLoadWorld() {
  PlayerData* pdata = PlayerData::Get();
  if (pdata && pdata->IsWorldGenerated())
    GenerateRandomWorld(pdata->world_seed);
  else
    GenerateRandomWorld(RandomSeed());
}

void WorldGenerator::GenerateRandomWorld() { GenerateRandomWorld(RandomSeed()); }

void WorldGenerator::GenerateRandomWorld(int world_seed) {
  seed = world_seed;
  ClearWorld();
  GenerateZones();
  GenerateAllTerrain();
  GenerateWalls();
  GenerateAllBiomesObjects();
  GenerateAllUID();
  GenerateNavPath();
  SaveWorld();
  afterWorldGen.Raise();
}

void WorldGenerator::ClearWorld() {
  zones.clear();
  points.clear();
  points_link.clear();
  corner_cells_.clear();
  walls.clear();
  std::vector<GameObject*> children;
  for (engine::Transform* c : transform()->children()) children.push_back(c->gameObject());
  for (GameObject* c : children) Placement::DestroyGenerated(c);
  if (GameObject* w = world.get()) Placement::DestroyGenerated(w);
  world = nullptr;
}

void WorldGenerator::GenerateZones() {
  ClearWorld();
  engine::Random::InitState(seed);
  Voronoi::Generate(map_size, nb_zones);
  GameObject* root = scene()->CreateObject("World");
  world = root;
  for (const VoronoiCell& cell : Voronoi::cells) {
    if (cell.borderCoordinates.size() < 3) continue;
    BiomeZone* zone = AddZone(root, cell.sitePos);
    for (const Vec3& p : cell.borderCoordinates) {
      size_t before = points_link.size();
      GameObject* corner = AddEdgePoint(gameObject(), p);
      zone->points.emplace_back(corner);
      if (points_link.size() > before) points.emplace_back(corner);
    }
    zones.emplace_back(zone);
  }
  FixStartingZone();
}

BiomeZone* WorldGenerator::AddZone(GameObject* parent, const Vec3& center) {
  GameObject* obj = scene()->CreateObject("zone", parent);
  obj->transform()->SetPosition(center);
  auto* zone = obj->AddComponent<BiomeZone>();
  zone->data = GetRandomBiome();
  if (zone->data) obj->name = zone->data->id;
  zone->iterations = iterations;
  zone->seed = RandomSeed();
  return zone;
}

uint64_t WorldGenerator::CornerCell(float x, float z) {
  auto q = [](float v) { return static_cast<uint32_t>(static_cast<int32_t>(std::floor(v / kCornerCell))); };
  return (static_cast<uint64_t>(q(x)) << 32) | q(z);
}

GameObject* WorldGenerator::AddEdgePoint(GameObject* parent, const Vec3& pos) {
  // Corners within the merge distance are in the same or a neighbouring cell.
  for (int dx = -1; dx <= 1; ++dx)
    for (int dz = -1; dz <= 1; ++dz) {
      auto it = corner_cells_.find(CornerCell(pos.x + dx * kCornerCell, pos.z + dz * kCornerCell));
      if (it == corner_cells_.end()) continue;
      for (size_t i : it->second) {
        const auto& [p, obj] = points_link[i];
        Vec3 d = p - pos;
        if (glm::dot(d, d) < kSameCornerSqr && obj.get()) return obj.get();
      }
    }
  GameObject* obj = scene()->CreateObject("edge", parent);
  obj->transform()->SetPosition(pos);
  corner_cells_[CornerCell(pos.x, pos.z)].push_back(points_link.size());
  points_link.emplace_back(pos, obj);
  return obj;
}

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

  Vec3 player_pos(0.f);
  if (has_start_anchor_)
    player_pos = start_anchor_;
  else if (GamePlayer* p = GamePlayer::GetFirst())
    player_pos = p->GamePlayerPosition();
  BiomeZone* nearest = nullptr;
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

void WorldGenerator::GenerateAllTerrain() {
  if (!AreZonesGenerated()) return;
  for (const auto& z : zones) {
    BiomeZone* zone = z.get();
    if (!zone) continue;
    zone->iterations = iterations;
    zone->water_action = water_action;
    zone->water_group = water_group;
    zone->GenerateTerrain();
  }
}

void WorldGenerator::GenerateWalls() {
  if (!AreZonesGenerated()) return;
  for (const auto& w : walls)
    if (GameObject* obj = w.get()) Placement::DestroyGenerated(obj);
  walls.clear();
  float m = map_size;
  walls.emplace_back(GenerateWall(Vec3(m, 0.f, 0.f), 20.f, 20.f, 2.f * m + 40.f));
  walls.emplace_back(GenerateWall(Vec3(-m, 0.f, 0.f), 20.f, 20.f, 2.f * m + 40.f));
  walls.emplace_back(GenerateWall(Vec3(0.f, 0.f, m), 2.f * m, 20.f, 20.f));
  walls.emplace_back(GenerateWall(Vec3(0.f, 0.f, -m), 2.f * m, 20.f, 20.f));
}

GameObject* WorldGenerator::GenerateWall(const Vec3& edge_pos, float size_x, float size_y, float size_z) {
  if (!wall_mesh_) wall_mesh_ = engine::Mesh::CreatePrimitive(engine::PrimitiveType::Box);
  engine::Scene& s = *scene();
  s.BeginBuild();
  GameObject* wall = s.CreateObject("wall", world.get());
  float len = glm::length(edge_pos);
  Vec3 dir = len > 0.f ? edge_pos / len : Vec3(0.f);
  wall->transform()->SetPosition(edge_pos + Vec3(dir.x * size_x * 0.5f, 0.f, dir.z * size_z * 0.5f));
  wall->transform()->SetLocalScale(Vec3(size_x, size_y, size_z));
  wall->AddComponent<engine::MeshFilter>()->SetMesh(wall_mesh_);
  auto* renderer = wall->AddComponent<engine::MeshRenderer>();
  if (walls_mat) renderer->materials = {walls_mat};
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
  for (const auto& z : zones) {
    BiomeZone* zone = z.get();
    if (!zone) continue;
    zone->iterations = iterations;
    zone->GenerateBiomeObjects();
  }
}

void WorldGenerator::GenerateAllUID() {
  for (const auto& z : zones)
    if (BiomeZone* zone = z.get()) zone->GenerateBiomeUID();
}

void WorldGenerator::GenerateNavPath() {
  engine::NavMeshSurface* surface = scene()->FindObjectOfType<engine::NavMeshSurface>(true);
  if (!surface) {
    GameObject* root = world.get();
    if (!root) return;
    GameObject* obj = scene()->CreateObject("navmesh", root);
    surface = obj->AddComponent<engine::NavMeshSurface>();
    surface->build_on_start = false;
  }
  surface->BuildNavMesh();
}

void WorldGenerator::SaveWorld() {
  if (PlayerData* pdata = PlayerData::Get()) pdata->world_seed = seed;
}

}  // namespace Kestrin::WorldGen
