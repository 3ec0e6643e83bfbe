// Nearest-object queries over 5,000 active selectables (GetNearest,
// GetNearestAutoInteract, GetNearestGroup: 20 us per query) and one culling
// pass (SetActive by distance from the camera focus) over 20,000 selectables
// (1 ms per pass).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BenchMain.h"
#include "core/UniqueID.h"
#include "data/GroupData.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "world/Destructible.h"
#include "world/Selectable.h"

using namespace Kestrin;
using engine::Vec3;

namespace {
constexpr int kQueryObjects = 5000;
constexpr int kCullObjects = 20000;
constexpr double kQueryTargetMicros = 20.0;
constexpr double kCullTargetMicros = 1000.0;
constexpr float kQueryArea = 150.f;  // side of the square the query objects fill
constexpr float kCullArea = 600.f;

// Held outside the scene, so groups outlive each rebuilt world. Objects keep raw pointers to them,
// which stay valid when the vector grows because each group has its own allocation.
std::vector<std::unique_ptr<GroupData>> groups;

// Makes groups on demand up to index i, which must not be negative. Names count from one: index 0
// is "group1".
GroupData* Group(int i) {
  while (static_cast<int>(groups.size()) <= i) {
    groups.push_back(std::make_unique<GroupData>());
    groups.back()->name = "group" + std::to_string(groups.size());
  }
  return groups[static_cast<size_t>(i)].get();
}

// Centred on the origin at height 0: an area of 150 gives coordinates from -75 to 75.
Vec3 RandomPoint(float area) {
  return Vec3(engine::Random::Range(-area / 2, area / 2), 0.f, engine::Random::Range(-area / 2, area / 2));
}

// A world of typical objects: most plain, some measured to their bounds,
// a few surfaces; one in three can be used; tags from a handful of groups.
void BuildWorld(int count, float area) {
  engine::SceneManager::Unload();
  // With the seed fixed, the same count and area give the same world, so figures from separate
  // runs can be compared.
  engine::Random::InitState(7);
  engine::Scene* scene = engine::SceneManager::CreateScene("bench");
  scene->BeginBuild();
  for (int i = 0; i < count; ++i) {
    engine::GameObject* obj = scene->CreateObject("obj" + std::to_string(i));
    obj->transform()->SetPosition(RandomPoint(area));
    obj->AddComponent<UniqueID>()->unique_id = "uid" + std::to_string(i);
    auto* s = obj->AddComponent<Selectable>();
    // The two cases cannot overlap: the first takes indices ending in 3, the second 7, 57, 107 and
    // so on, which end in 7. Of 5,000 objects, 500 are measured to their bounds and 100 are
    // surfaces.
    if (i % 10 == 3) {
      s->type = SelectableType::InteractBound;
      obj->AddComponent<engine::BoxCollider>()->SetSize(Vec3(1.5f, 2.f, 1.5f));
    } else if (i % 50 == 7) {
      s->type = SelectableType::InteractSurface;
      obj->AddComponent<engine::BoxCollider>()->SetSize(Vec3(8.f, 0.2f, 8.f));
    }
    // One of groups 0 to 7 for every object, and for every fourth a second one from 8 to 10.
    // Object 20 gets groups 4 and 10. Group 5, the one the group query asks for, holds 625 of
    // 5,000 objects.
    s->groups = {Group(i % 8)};
    if (i % 4 == 0) s->groups.push_back(Group(8 + i % 3));
    if (i % 2 == 0) obj->AddComponent<Destructible>();
  }
  scene->EndBuild();
  // Usable: a listener on one object in three.
  int n = 0;
  // Counts along GetAll, not by the index in the names. The listener does nothing; that it is
  // subscribed is what matters.
  for (Selectable* s : Selectable::GetAll())
    if (n++ % 3 == 0) s->onUse.Subscribe([](PlayerCharacter*) {});
  engine::SceneManager::Step(1.f / 60.f);
}

// Call it after BuildWorld, so that the points continue the seeded sequence and repeat from run to
// run. The count of 256 lets callers wrap their index with & 255.
std::vector<Vec3> QueryPoints() {
  std::vector<Vec3> points;
  for (int i = 0; i < 256; ++i) points.push_back(RandomPoint(kQueryArea));
  return points;
}

using Query = std::function<Selectable*(const Vec3&)>;

// The order is fixed by the BM_Query registrations, which pick an entry by its number. The list is
// static, so callers may keep references into it.
const std::vector<std::pair<const char*, Query>>& Queries() {
  static const std::vector<std::pair<const char*, Query>> queries = {
      {"GetNearest", [](const Vec3& p) { return Selectable::GetNearest(p); }},
      {"GetNearestAutoInteract", [](const Vec3& p) { return Selectable::GetNearestAutoInteract(p); }},
      {"GetNearestGroup", [](const Vec3& p) { return Selectable::GetNearestGroup(Group(5), p); }},
  };
  return queries;
}

void BM_Query(benchmark::State& state, int which) {
  BuildWorld(kQueryObjects, kQueryArea);
  const std::vector<Vec3> points = QueryPoints();
  const Query& query = Queries()[static_cast<size_t>(which)].second;
  size_t i = 0;
  for (auto _ : state) {
    // The index runs through the 256 points and starts over: 256 & 255 is 0.
    benchmark::DoNotOptimize(query(points[i++ & 255]));
  }
  // Counts the objects in the world for each query, so the rate is in objects per second and not
  // in queries per second.
  state.SetItemsProcessed(state.iterations() * kQueryObjects);
}
BENCHMARK_CAPTURE(BM_Query, GetNearest, 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Query, GetNearestAutoInteract, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Query, GetNearestGroup, 2)->Unit(benchmark::kMicrosecond);

// The renderer's pass: every selectable, on or off by its distance from the focus.
void CullPass(const Vec3& focus) {
  // Walks GetAll and not GetAllActive, since an object that was switched off must be visited again
  // to come back on. One at exactly its active range is off.
  for (Selectable* s : Selectable::GetAll())
    s->SetActive(engine::Distance(s->GetPosition(), focus) < s->active_range, false);
}

// Steady: the focus stays, nothing changes. Moving: the focus jumps 60
// units each pass, so the objects around both points switch every time.
void BM_CullPass(benchmark::State& state, bool moving) {
  BuildWorld(kCullObjects, kCullArea);
  // Settles which objects are on before timing starts, so the steady case has no switches left to
  // do.
  CullPass(Vec3(0));
  int n = 0;
  for (auto _ : state) {
    // Even passes use the origin and odd ones the point 60 units away. When not moving, n is not
    // even counted.
    CullPass(moving && (n++ & 1) ? Vec3(60, 0, 0) : Vec3(0));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kCullObjects);
}
BENCHMARK_CAPTURE(BM_CullPass, Steady, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CullPass, Moving, true)->Unit(benchmark::kMicrosecond);

// Microseconds for a whole run; Print divides them into single operations.
struct Timing {
  double median, best;
};

// Times f once per run, passing it the run number, and sorts the results. Needs at least one run.
// With an even number the median is the upper of the middle two: entry 100 of 200, counted from 0.
template <class F>
Timing Measure(int runs, F&& f) {
  using clock = std::chrono::steady_clock;
  std::vector<double> times;
  for (int r = 0; r < runs; ++r) {
    auto t0 = clock::now();
    f(r);
    times.push_back(std::chrono::duration<double, std::micro>(clock::now() - t0).count());
  }
  std::sort(times.begin(), times.end());
  return {times[times.size() / 2], times.front()};
}

// Here per is the number of operations in one run: a run of 640 us with 64 queries prints 10 us.
// The verdict looks at the median alone, and a median equal to the target passes.
void Print(const std::string& what, Timing t, double per, double target) {
  const double median = t.median / per;
  std::printf("%s: median %.2f us, best %.2f us (target <= %.0f us): %s\n", what.c_str(), median, t.best / per,
              target, median <= target ? "within target" : "OVER TARGET");
}

void ReportAgainstTargets() {
  BuildWorld(kQueryObjects, kQueryArea);
  std::printf("%zu active selectables: 1 in 10 measured to its bounds, 1 in 50 a surface\n",
              Selectable::GetAllActive().size());
  const std::vector<Vec3> points = QueryPoints();
  for (const auto& [name, query] : Queries()) {
    Selectable* sink = nullptr;
    // Each run: 64 queries at different points.
    const Timing run = Measure(200, [&](int r) {
      // Run r starts at point r * 64, so four runs cover all 256 points and the fifth begins again
      // at the first. Assigning to sink gives the results a use.
      for (int i = 0; i < 64; ++i) sink = query(points[static_cast<size_t>((r * 64 + i) & 255)]);
    });
    benchmark::DoNotOptimize(sink);
    Print(std::string(name) + " over " + std::to_string(kQueryObjects) + " active selectables, per query", run, 64,
          kQueryTargetMicros);
  }

  BuildWorld(kCullObjects, kCullArea);
  CullPass(Vec3(0));
  Print("culling pass over " + std::to_string(kCullObjects) + " selectables, focus still",
        Measure(100, [](int) { CullPass(Vec3(0)); }), 1, kCullTargetMicros);
  // The passes before this left the focus at the origin, so even runs go to the far point first
  // and every timed pass is a real jump.
  Print("culling pass over " + std::to_string(kCullObjects) + " selectables, focus jumping 60 units",
        Measure(100, [](int r) { CullPass(r & 1 ? Vec3(0) : Vec3(60, 0, 0)); }), 1, kCullTargetMicros);
  // The last run, number 99, is odd and puts the focus back at the origin, so this is the count
  // around that point.
  std::printf("(%zu of %d active after a pass)\n", Selectable::GetAllActive().size(), kCullObjects);
  engine::SceneManager::Unload();
}
}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv, ReportAgainstTargets); }
