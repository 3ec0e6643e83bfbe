// The class-wide registries of world objects other than selectables: nearest
// and count queries over 5,000 items, plants and constructions (one in four
// of the plants and constructions still being built, which the queries
// skip), a uid look-up, and the cost of 500 items coming and going among
// 5,000 (the registry's join and leave).

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchMain.h"
#include "core/UniqueID.h"
#include "data/ItemData.h"
#include "engine/core/Random.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "world/Buildable.h"
#include "world/Construction.h"
#include "world/Item.h"
#include "world/Plant.h"

using namespace Kestrin;
using engine::Vec3;

namespace {
// Each of the three types gets this many objects, so BuildWorld makes 15,000 in all and a query
// looks among the 5,000 of its own type.
constexpr int kObjects = 5000;
constexpr int kChurn = 500;
constexpr float kArea = 150.f;
// On average a circle of this radius well inside the field covers about 314 of the 22,500 square
// units, so it holds about 70 of the 5,000 objects of one type.
constexpr float kCountRange = 10.f;

// The mask keeps the index in 0 to 3, so item 6 gets kinds[2] and each kind is shared by 1,250 of
// the 5,000 items. The array is static because the items keep plain pointers into it for as long
// as the world lives.
ItemData& Kind(int i) {
  static ItemData kinds[4];
  return kinds[i & 3];
}

Vec3 RandomPoint() {
  return Vec3(engine::Random::Range(-kArea / 2, kArea / 2), 0.f, engine::Random::Range(-kArea / 2, kArea / 2));
}

// The name doubles as the uid, which lets BM_PlantGetByUID rebuild valid uids from the prefix and
// index alone. The caller adds the world component afterwards, when position and uid are already
// set.
engine::GameObject* Place(engine::Scene* scene, const std::string& name) {
  engine::GameObject* obj = scene->CreateObject(name);
  obj->transform()->SetPosition(RandomPoint());
  obj->AddComponent<UniqueID>()->unique_id = name;
  return obj;
}

template <class T>
void PlaceBuildable(engine::Scene* scene, const std::string& prefix) {
  for (int i = 0; i < kObjects; ++i) {
    engine::GameObject* obj = Place(scene, prefix + std::to_string(i));
    // Objects 1, 5, 9 and so on are marked as being built, 1,250 of the 5,000. The flag is set
    // before T is added.
    if (i % 4 == 1) obj->AddComponent<Buildable>()->building_mode = true;
    obj->AddComponent<T>();
  }
}

// Starts by unloading because the benchmarks here leave their world standing. The fixed seed gives
// each benchmark the same positions, and the one step at the end keeps the first frame of 15,000
// new objects out of the timings.
void BuildWorld() {
  engine::SceneManager::Unload();
  engine::Random::InitState(11);
  engine::Scene* scene = engine::SceneManager::CreateScene("bench");
  scene->BeginBuild();
  for (int i = 0; i < kObjects; ++i) Place(scene, "item" + std::to_string(i))->AddComponent<Item>()->data = &Kind(i);
  PlaceBuildable<Plant>(scene, "plant");
  PlaceBuildable<Construction>(scene, "construction");
  scene->EndBuild();
  engine::SceneManager::Step(1.f / 60.f);
}

// The points are drawn after BuildWorld from the same seeded generator, so they also repeat from
// run to run. The count is 256 so that an index can wrap with a mask of 255.
std::vector<Vec3> QueryPoints() {
  std::vector<Vec3> points;
  for (int i = 0; i < 256; ++i) points.push_back(RandomPoint());
  return points;
}

template <class Query>
void RunQuery(benchmark::State& state, Query query) {
  BuildWorld();
  const std::vector<Vec3> points = QueryPoints();
  size_t i = 0;
  // The index runs 0 to 255 and then starts again at 0. DoNotOptimize keeps the result in use, or
  // the compiler could drop the query.
  for (auto _ : state) benchmark::DoNotOptimize(query(points[i++ & 255]));
  // Counts 5,000 per query, so the reported rate is registry entries per second and not queries
  // per second.
  state.SetItemsProcessed(state.iterations() * kObjects);
}

void BM_ItemGetNearest(benchmark::State& state) {
  RunQuery(state, [](const Vec3& p) { return Item::GetNearest(p); });
}
void BM_ItemCountInRangeOfKind(benchmark::State& state) {
  RunQuery(state, [](const Vec3& p) { return Item::CountInRange(&Kind(2), p, kCountRange); });
}
void BM_PlantGetNearest(benchmark::State& state) {
  RunQuery(state, [](const Vec3& p) { return Plant::GetNearest(p); });
}
void BM_ConstructionGetNearest(benchmark::State& state) {
  RunQuery(state, [](const Vec3& p) { return Construction::GetNearest(p); });
}
void BM_ConstructionCountInRange(benchmark::State& state) {
  RunQuery(state, [](const Vec3& p) { return Construction::CountInRange(p, kCountRange); });
}
// The uids of the last quarter: a look-up walks most of the list.
void BM_PlantGetByUID(benchmark::State& state) {
  BuildWorld();
  std::vector<std::string> uids;
  // Steps back by 5 from the end: i = 0 gives plant4999, i = 1 gives plant4994, and i = 249 gives
  // plant3754. At i = 250 the remainder is 0 again, so the last six uids repeat the first six. The
  // strings are built here so that the timed loop pays only for the look-up.
  for (int i = 0; i < 256; ++i) uids.push_back("plant" + std::to_string(kObjects - 1 - (i * 5) % (kObjects / 4)));
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(Plant::GetByUID(uids[i++ & 255]));
}
BENCHMARK(BM_ItemGetNearest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ItemCountInRangeOfKind)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlantGetNearest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConstructionGetNearest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConstructionCountInRange)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlantGetByUID)->Unit(benchmark::kMicrosecond);

// 500 items dropped among the 5,000 and picked up again in the order they
// came, each round.
void BM_ItemsComeAndGo(benchmark::State& state) {
  BuildWorld();
  engine::Scene* scene = engine::SceneManager::GetCurrentScene();
  std::vector<engine::GameObject*> dropped;
  for (auto _ : state) {
    // The pointers of the round before belong to destroyed objects and must not be used again;
    // clear drops them but keeps the capacity.
    dropped.clear();
    for (int i = 0; i < kChurn; ++i) {
      engine::GameObject* obj = scene->CreateObject("dropped");
      obj->transform()->SetPosition(RandomPoint());
      obj->AddComponent<Item>()->data = &Kind(i);
      dropped.push_back(obj);
    }
    for (engine::GameObject* obj : dropped) engine::Destroy(obj);
    // This step is inside the timed loop, so a round also pays for one frame of the whole standing
    // world, not just for the 500 joins and leaves.
    engine::SceneManager::Step(1.f / 60.f);
  }
  state.SetItemsProcessed(state.iterations() * kChurn);
}
BENCHMARK(BM_ItemsComeAndGo)->Unit(benchmark::kMicrosecond);
}  // namespace

int main(int argc, char** argv) {
  const int rc = bench::Main(argc, argv);
  // The last benchmark's world is still loaded when Main returns, so it is unloaded here, before
  // static objects such as the item kinds are destroyed.
  engine::SceneManager::Unload();
  return rc;
}
