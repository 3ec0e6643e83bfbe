/*
 * Fills a zone with a biome's objects so that the same seed can repeat the same sequence of draws.
 * In runtime mode Start takes the saved world seed or a new one, then clears, spawns, assigns ids
 * and saves, with the scripts paused and the black overlay shown. Candidate points come from the
 * zone's bounding box, are put on the ground by a physics query and tested against the zone's
 * shape; placement_ then decides on spacing and creates the objects. Awake has to run before the
 * first generation, since it keeps the base seed that generating overwrites.
 */
#include "worldgen/BiomeGenerator.h"

#include <cmath>
#include <limits>

#include "core/PlayerData.h"
#include "core/TheGame.h"
#include "engine/content/Serialize.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "player/PhysicsTool.h"
#include "ui/BlackPanel.h"
#include "worldgen/BiomeData.h"

namespace Kestrin::WorldGen {

KESTRIN_REFLECT_IMPL(BiomeGenerator)

using engine::GameObject;
using engine::Vec3;

namespace {
// Added as unsigned because signed overflow is undefined in C++, while unsigned addition wraps:
// 2147483647 + 1 becomes -2147483648.
int AddSeeds(int a, int b) { return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
// Directions the border is looked for in: a margin is kept to within 2 %.
constexpr int kEdgeDirections = 16;
}  // namespace

// Kept apart from `seed`, which each generation overwrites. Adding to this base instead makes a
// repeat with the same world seed start from the same value.
void BiomeGenerator::Awake() { original_seed = seed; }

// The zone's collider is switched off as the last step, after the generation and the navigation
// update have read its bounds and shape.
void BiomeGenerator::Start() {
  if (mode == WorldGeneratorMode::Runtime) {
    TheGame* game = TheGame::Get();
    if (game) game->PauseScripts();
    if (BlackPanel* overlay = BlackPanel::Get()) overlay->Show(true);
    GeneratedOrLoadWorld();
    if (BlackPanel* overlay = BlackPanel::Get()) overlay->Hide(false);
    if (game) game->UnpauseScripts();
    // The area's ground has changed under a mesh built before it was filled.
    if (engine::Collider* z = zone.get()) {
      if (engine::NavMesh* nav = engine::NavMesh::Current()) nav->MarkDirty(z->bounds());
    }
  }
  // During play the area neither blocks nor triggers anything.
  if (engine::Collider* z = zone.get()) z->SetEnabled(false);
}

void BiomeGenerator::GeneratedOrLoadWorld() {
  PlayerData* pdata = PlayerData::Get();
  // A world generated before gets its saved seed back; a new game, or one without player data,
  // draws a fresh seed.
  GenerateRandomWorld(pdata && pdata->IsWorldGenerated() ? pdata->world_seed : WorldGenerator::RandomSeed());
}

void BiomeGenerator::GenerateRandomWorld() { GenerateRandomWorld(WorldGenerator::RandomSeed()); }

void BiomeGenerator::GenerateRandomWorld(int wseed) {
  world_seed = wseed;
  // With a base seed of 10 and a world seed of 500, `seed` becomes 510. SaveWorld stores the 500,
  // so that loading can repeat this sum.
  seed = AddSeeds(original_seed, wseed);
  ClearBiomeObjects();
  GenerateBiomeObjects();
  // Ids are assigned once the objects exist, and from the same seed as their placement.
  GenerateBiomeUID();
  SaveWorld();
}

void BiomeGenerator::ClearBiomeObjects() {
  engine::Collider* z = zone.get();
  if (!z) return;
  const auto& children = transform()->children();
  // The children are collected before any is destroyed, so the list is not changed while it is
  // being walked. The zone's own object is left out, as the next generation still needs it.
  std::vector<GameObject*> old;
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    GameObject* c = (*it)->gameObject();
    if (c != z->gameObject() && !c->IsDestroying()) old.push_back(c);
  }
  for (GameObject* c : old) Placement::DestroyGenerated(c);
  // The spacing tests work on what placement_ remembers, so it is emptied along with the objects.
  placement_.Clear();
}

void BiomeGenerator::GenerateBiomeObjects() {
  ClearBiomeObjects();
  if (!data || !zone.get()) return;
  // The position in the list goes into the group's seed, so reordering the groups changes the
  // world. A null group still takes up its number, and the groups after it keep theirs.
  for (size_t k = 0; k < data->spawns.size(); ++k) SpawnBiomeGroup(data->spawns[k], static_cast<int>(k));
}

void BiomeGenerator::SpawnBiomeGroup(const BiomeSpawnData* group, int index) {
  engine::Collider* z = zone.get();
  if (!group || !z) return;
  // Each group starts the shared generator afresh: with seed 510, group 2 starts from 512. More or
  // fewer draws in one group therefore do not shift the draws of the next.
  engine::Random::InitState(AddSeeds(seed, index));
  placement_.BeginGroup();

  const engine::Bounds b = z->bounds();
  const Vec3 size = b.size();
  // The target count comes from the floor area of the bounding box, not from the zone's exact
  // shape.
  const int n = Placement::GroupCount(static_cast<double>(size.x) * size.z, *group);
  const float density_dist = Placement::DensityDist(*group);
  GameObject* parent = scene()->CreateObject(group->name, gameObject());
  const Vec3 lo = b.min(), hi = b.max();
  auto near_edge = [this](const Vec3& p, float margin) { return IsNearEdge(p, margin); };

  // The attempts are limited because a candidate can fail for want of ground, zone or spacing; in
  // a crowded zone the loop ends with fewer objects.
  for (int attempt = 0; attempt < iterations; ++attempt) {
    if (static_cast<int>(spawned_items_group.size()) > n) break;
    // Both coordinates are drawn before any test can reject the point. Their order, x and then z,
    // is part of what a seed produces.
    float x = engine::Random::Range(lo.x, hi.x);
    float zc = engine::Random::Range(lo.z, hi.z);
    Vec3 pos;
    if (!PhysicsTool::FindGroundPosition(Vec3(x, b.center.y, zc), b.extents.y, floor_layer, pos)) continue;
    // The bounding box can be larger than the zone: around a round collider, a point in a corner
    // of the box lies outside and is dropped here.
    if (!IsInsideZone(pos)) continue;
    placement_.TryPlace(*scene(), *group, density_dist, pos, parent, near_edge);
  }
}

void BiomeGenerator::GenerateBiomeUID() { Placement::GenerateUIDs(gameObject(), seed); }

void BiomeGenerator::SaveWorld() {
  if (PlayerData* pdata = PlayerData::Get()) pdata->world_seed = world_seed;
}

bool BiomeGenerator::AreObjectsGenerated() const {
  int live = 0;
  for (engine::Transform* c : gameObject()->transform()->children())
    if (!c->gameObject()->IsDestroying()) ++live;
  // More than one, because the zone's own object can be among the children and does not count as
  // generated.
  return live > 1;
}

bool BiomeGenerator::IsInsideZone(const Vec3& pos) const {
  const engine::Collider* z = zone.get();
  // For a point inside, ClosestPoint returns the point itself and the distance is 0. The limit is
  // the smallest positive normal float, so this is in effect a test for exactly zero.
  return z && glm::distance(z->ClosestPoint(pos), pos) < std::numeric_limits<float>::min();
}

bool BiomeGenerator::IsNearEdge(const Vec3& pos, float size) const {
  // A margin this small counts as none, which saves the sixteen collider queries.
  if (size < 0.01f) return false;
  // The directions are 22.5 degrees apart, so a straight border lies at most 11.25 degrees off one
  // of them, and the cosine of that is 0.981. With a margin of 10, a border nearer than about 9.81
  // is therefore noticed. The probes keep the point's height, so a zone lower or higher than that
  // counts as left.
  for (int i = 0; i < kEdgeDirections; ++i) {
    const float a = static_cast<float>(i) * 6.2831853f / kEdgeDirections;
    if (!IsInsideZone(pos + Vec3(std::cos(a), 0.f, std::sin(a)) * size)) return true;
  }
  return false;
}

bool BiomeGenerator::IsNearOther(const Vec3& pos, float size) const { return placement_.IsNearOther(pos, size); }

bool BiomeGenerator::IsFitDensity(const Vec3& pos, float density_dist, float size) const {
  return placement_.IsFitDensity(pos, density_dist, size);
}

}  // namespace Kestrin::WorldGen
