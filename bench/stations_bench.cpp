// Stations in a scene: the per-frame cost of 500 burning fire pits (each
// spends fuel and writes it to the save every frame) and of 500 working
// furnaces, against the same 500 objects without the station.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchMain.h"
#include "bench/FrameTiming.h"
#include "core/PlayerData.h"
#include "core/TheGame.h"
#include "core/UniqueID.h"
#include "data/ItemData.h"
#include "engine/core/Random.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "world/Firepit.h"
#include "world/Furnace.h"
#include "world/HeatSource.h"
#include "world/Selectable.h"

using namespace Kestrin;
using engine::Vec3;

namespace {
constexpr int kCount = 500;
constexpr float kDt = 1.f / 60.f;
enum class Kind { Plain, Firepits, Furnaces };

// The furnaces receive a pointer to this item, so it lives in a static that outlasts each scene.
// Setting the id again on later calls changes nothing.
ItemData& Ingot() {
  static ItemData item;
  item.id = "ingot";
  return item;
}

// Starts from an empty manager, a fixed seed and a new game each time, so that the three kinds can
// be compared as the same number of objects with only the station components differing.
void BuildScene(Kind kind) {
  engine::SceneManager::Unload();
  engine::Random::InitState(5);
  PlayerData::NewGame("bench");
  engine::Scene* scene = engine::SceneManager::CreateScene("bench");
  scene->BeginBuild();
  scene->CreateObject("Game")->AddComponent<TheGame>();
  std::vector<Furnace*> furnaces;
  for (int i = 0; i < kCount; ++i) {
    engine::GameObject* obj = scene->CreateObject("s" + std::to_string(i));
    obj->transform()->SetPosition(Vec3(engine::Random::Range(-100.f, 100.f), 0, engine::Random::Range(-100.f, 100.f)));
    obj->AddComponent<Selectable>()->dont_optimize = true;
    obj->AddComponent<UniqueID>()->unique_id = "station" + std::to_string(i);
    if (kind == Kind::Firepits) {
      obj->AddComponent<HeatSource>();
      obj->AddComponent<Firepit>()->start_fuel = 1e6f;
    } else if (kind == Kind::Furnaces) {
      // Kept for later: the batches go in only after the build has ended and one frame has run.
      furnaces.push_back(obj->AddComponent<Furnace>());
    }
  }
  scene->EndBuild();
  engine::SceneManager::Step(kDt);
  // A batch that never finishes within the run.
  for (Furnace* f : furnaces) f->PutItem(nullptr, &Ingot(), 1e6f, 1);
}

// The scene is built once, outside the timed loop, and its state carries on from one iteration to
// the next.
void BM_Frame(benchmark::State& state, Kind kind) {
  BuildScene(kind);
  for (auto _ : state) engine::SceneManager::Step(kDt);
  // An item is one object in one frame: 10 iterations count as 5,000 items.
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK_CAPTURE(BM_Frame, Plain, Kind::Plain)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Frame, BurningFirepits, Kind::Firepits)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Frame, WorkingFurnaces, Kind::Furnaces)->Unit(benchmark::kMicrosecond);

// Each BuildScene throws away the scene measured before it, so the three medians never share
// objects. The ratios are against the plain scene: 100 us plain and 150 us with fires prints
// x1.50.
void Report() {
  BuildScene(Kind::Plain);
  const double plain = bench::MedianFrameMicros(300, kDt);
  BuildScene(Kind::Firepits);
  const double fires = bench::MedianFrameMicros(300, kDt);
  BuildScene(Kind::Furnaces);
  const double furnaces = bench::MedianFrameMicros(300, kDt);
  std::printf("%d objects, median frame: %.1f us plain, %.1f us as burning fire pits (x%.2f), "
              "%.1f us as working furnaces (x%.2f)\n",
              kCount, plain, fires, fires / plain, furnaces, furnaces / plain);
  // The scene goes first, while the player data its objects were built on still exists.
  engine::SceneManager::Unload();
  PlayerData::Unload();
}
}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv, Report); }
