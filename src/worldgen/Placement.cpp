/*
 * Decides whether an object may stand at a drawn position, makes it and remembers the room it
 * takes. Accepted objects pass through Add into two lists, one for everything placed and one for
 * the current group, and into a grid over each list that the clearance tests search. The lists
 * belong to the caller while the grids hold indices into them, so items must enter and leave
 * through Add, BeginGroup and Clear. Random draws share one stream, so their order and number
 * decide the results that follow.
 */
#include "worldgen/Placement.h"

#include <climits>
#include <cmath>
#include <limits>

#include "core/UniqueID.h"
#include "engine/content/Template.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "worldgen/BiomeData.h"

namespace Kestrin::WorldGen {

using engine::Vec3;

namespace {
constexpr float kCell = 6.f;
// Beyond this reach the grid would visit more cells than a plain walk costs.
constexpr float kGridReach = 60.f;
}  // namespace

// floor, unlike a plain cast, keeps the cells equally wide across zero: x = -1 falls in cell -1
// and x = 1 in cell 0. Cell -1 becomes 0xFFFFFFFF in the upper half of the key.
uint64_t Placement::Cell(float x, float z) {
  auto q = [](float v) { return static_cast<uint32_t>(static_cast<int32_t>(std::floor(v / kCell))); };
  return (static_cast<uint64_t>(q(x)) << 32) | q(z);
}

void Placement::Clear() {
  items_.clear();
  group_.clear();
  items_grid_.clear();
  group_grid_.clear();
  max_collider_ = 0.f;
  max_group_ = 0.f;
}

// Earlier groups stay in items_ and still block by their collider size; only the spacing within a
// group starts afresh.
void Placement::BeginGroup() {
  group_.clear();
  group_grid_.clear();
  max_group_ = 0.f;
}

void Placement::Add(const SpawnedItem& item) {
  const uint64_t cell = Cell(item.position.x, item.position.z);
  // Taken before the pushes below, so size() is the slot the item is about to fill.
  items_grid_[cell].push_back(static_cast<int>(items_.size()));
  group_grid_[cell].push_back(static_cast<int>(group_.size()));
  items_.push_back(item);
  group_.push_back(item);
  max_collider_ = std::max(max_collider_, item.collider_size);
  max_group_ = std::max(max_group_, item.group_size);
}

bool Placement::AnyWithin(const std::vector<SpawnedItem>& list, const Grid& grid, const Vec3& pos, float reach,
                          const std::function<bool(const SpawnedItem&, float)>& hit) {
  // Negated so that NaN takes the plain walk too. An infinite reach, which DensityDist can give,
  // must not get to the integer casts below.
  if (!(reach <= kGridReach)) {
    for (const SpawnedItem& it : list)
      if (hit(it, glm::distance(pos, it.position))) return true;
    return false;
  }
  // Rounded as in Cell so that the keys match: x = 10 with reach 3 covers columns 1 to 2. Cells
  // ignore height but the distance does not; it is at least the horizontal one, so leaving out
  // farther cells loses no hit.
  const int x0 = static_cast<int>(std::floor((pos.x - reach) / kCell));
  const int x1 = static_cast<int>(std::floor((pos.x + reach) / kCell));
  const int z0 = static_cast<int>(std::floor((pos.z - reach) / kCell));
  const int z1 = static_cast<int>(std::floor((pos.z + reach) / kCell));
  for (int x = x0; x <= x1; ++x)
    for (int z = z0; z <= z1; ++z) {
      auto it = grid.find((static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(z));
      if (it == grid.end()) continue;
      for (int i : it->second) {
        const SpawnedItem& item = list[static_cast<size_t>(i)];
        if (hit(item, glm::distance(pos, item.position))) return true;
      }
    }
  return false;
}

bool Placement::IsNearOther(const Vec3& pos, float size) const {
  // The largest clearance so far bounds the search; each item is then judged by its own.
  return AnyWithin(items_, items_grid_, pos, max_collider_ + size,
                   [size](const SpawnedItem& it, float d) { return d < it.collider_size + size; });
}

bool Placement::IsFitDensity(const Vec3& pos, float density_dist, float size) const {
  return !AnyWithin(group_, group_grid_, pos, std::max(density_dist, max_group_ + size),
                    [&](const SpawnedItem& it, float d) { return d <= density_dist || d <= it.group_size + size; });
}

int Placement::GroupCount(double area, const BiomeSpawnData& group) {
  // A zero variance asks for no limit but the attempts.
  double wanted = group.variance != 0.f ? area * group.density / (group.variance * 10.0)
                                        : std::numeric_limits<double>::infinity();
  // Area 1000, density 2 and variance 5 want 2000 / 50 = 40 objects. The negated test makes NaN
  // give none, like zero and negative results.
  if (!(wanted > 0.0)) return 0;
  return wanted >= static_cast<double>(INT_MAX) ? INT_MAX : engine::RoundHalfEven(wanted);
}

// Variance 30 and density 4 keep objects 120 / 4 = 30 apart.
float Placement::DensityDist(const BiomeSpawnData& group) {
  // A zero density asks for a spacing no second object can meet.
  return group.density != 0.f ? (150.f - group.variance) / group.density : std::numeric_limits<float>::infinity();
}

// A template without hints is remembered as well, and Clear keeps this cache. out is written even
// when the result is false.
bool Placement::ReadHints(const engine::Template* t, WorldGenHints& out) {
  auto it = hints_.find(t);
  if (it == hints_.end()) {
    WorldGenHints h;
    bool found = WorldGenObject::ReadFromTemplate(t, h);
    it = hints_.emplace(t, std::make_pair(found, h)).first;
  }
  out = it->second.second;
  return it->second.first;
}

engine::GameObject* Placement::TryPlace(engine::Scene& scene, const BiomeSpawnData& group, float density_dist,
                                        const Vec3& pos, engine::GameObject* parent, const NearEdge& near_edge) {
  const engine::Template* t = group.PickRandomTemplate();
  if (!t) return nullptr;
  WorldGenHints h;
  const bool has_hints = ReadHints(t, h);
  const float g = has_hints ? h.size_group : 0.25f;
  float s = has_hints ? h.size : 0.25f;
  // Rejection comes before the rotation and scale draws, so moving these tests would shift later
  // results for the same seed.
  if (IsNearOther(pos, s)) return nullptr;
  if (!IsFitDensity(pos, density_dist, g)) return nullptr;

  // A NearEdge object must lie within edge_dist of the border yet no closer than s: edge_dist 5
  // and s 1 leave a band from 1 to 5. AvoidEdge uses edge_dist as the margin instead.
  float margin = s;
  if (has_hints && h.type == WorldGenObjectType::AvoidEdge) {
    margin = h.edge_dist;
  } else if (has_hints && h.type == WorldGenObjectType::NearEdge) {
    if (!near_edge(pos, h.edge_dist)) return nullptr;
  }
  if (near_edge(pos, margin)) return nullptr;

  engine::Quat rot = engine::QuatIdentity();
  if (group.random_rotation) rot = engine::Euler(Vec3(0.f, engine::Random::Range(0.f, 360.f), 0.f));
  engine::GameObject* obj = t->Instantiate(scene, pos, rot, parent);
  if (!obj) return nullptr;
  float k = 1.f;
  if (group.random_scale > 0.01f) {
    k = 1.f + engine::Random::Range(-group.random_scale, group.random_scale);
    obj->transform()->SetLocalScale(Vec3(k));
  }
  // Without hints the object must exist before its collider can be measured. The test above used
  // 0.25; the half-diagonal found here, 3 for extents (1, 2, 2), counts against later objects.
  if (!has_hints) {
    auto* col = obj->GetComponentInChildren<engine::Collider>(true);
    s = col ? glm::length(col->bounds().extents) : 0.25f;
  }
  Add(SpawnedItem{obj, pos, g, s, rot, k});
  return obj;
}

// Makes no draws and no clearance tests, since the record already holds the outcome, but takes up
// room as TryPlace does.
engine::GameObject* Placement::Replace(engine::Scene& scene, const PlacedRecord& record, engine::GameObject* parent) {
  if (!record.t) return nullptr;
  engine::GameObject* obj = record.t->Instantiate(scene, record.pos, record.rot, parent);
  if (!obj) return nullptr;
  if (record.scale != 1.f) obj->transform()->SetLocalScale(Vec3(record.scale));
  WorldGenHints h;
  const bool has_hints = ReadHints(record.t, h);
  float s = has_hints ? h.size : 0.25f;
  if (!has_hints) {
    auto* col = obj->GetComponentInChildren<engine::Collider>(true);
    s = col ? glm::length(col->bounds().extents) : 0.25f;
  }
  Add(SpawnedItem{obj, record.pos, has_hints ? h.size_group : 0.25f, s, record.rot, record.scale});
  return obj;
}

void Placement::DestroyGenerated(engine::GameObject* obj) {
  if (!obj) return;
  UniqueID::ClearAll(obj->GetComponentsInChildren<UniqueID>(true));
  obj->SetActive(false);
  engine::Destroy(obj);
}

void Placement::GenerateUIDs(engine::GameObject* root, int seed) {
  std::vector<UniqueID*> ids;
  for (UniqueID* u : root->GetComponentsInChildren<UniqueID>(true)) {
    // The whole parent chain is checked, so an id under an object being destroyed is left out even
    // when its own object is not marked.
    bool leaving = false;
    for (engine::Transform* t = u->transform(); t && !leaving; t = t->parent()) leaving = t->gameObject()->IsDestroying();
    if (!leaving) ids.push_back(u);
  }
  UniqueID::ClearAll(ids);
  // This reseeds the shared stream, so draws made after this call continue from this seed.
  engine::Random::InitState(seed);
  UniqueID::GenerateAll(ids);
  // GenerateAll leaves the registry alone: enter the new uids.
  for (UniqueID* u : ids) {
    std::string uid = u->unique_id;
    u->SetUID(uid);
  }
}

}  // namespace Kestrin::WorldGen
