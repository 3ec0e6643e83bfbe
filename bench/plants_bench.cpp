// Plants in a scene: the per-frame cost of 1,000 growing plants, whose
// saving and stage checks run twice a second with a random phase, against
// the same objects without the plant component.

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
#include "data/PlantData.h"
#include "engine/core/Random.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "world/Plant.h"
#include "world/Selectable.h"

using namespace Kestrin;
using engine::Vec3;

namespace {
constexpr int kPlants = 1000;
constexpr float kArea = 200.f;
constexpr float kDt = 1.f / 60.f;

// Two stages that never finish growing here, so every slow update saves.
PlantData& SlowPlant() {
  // Built on the first call and kept until exit, so the pointer each plant holds to it stays valid
  // from one scene to the next.
  static PlantData data = [] {
    PlantData d;
    d.id = "bench_plant";
    d.growth_stage_templates = {nullptr, nullptr};
    return d;
  }();
  return data;
}

// Replaces whatever scene the previous run left and restarts the random sequence from the same
// seed, so the runs with and without plants start alike.
void BuildField(bool plants) {
  engine::SceneManager::Unload();
  engine::Random::InitState(5);
  PlayerData::NewGame("bench");
  engine::Scene* scene = engine::SceneManager::CreateScene("bench");
  // Components wake at EndBuild, after each plant has received its data and grow_time below.
  scene->BeginBuild();
  scene->CreateObject("Game")->AddComponent<TheGame>();
  for (int i = 0; i < kPlants; ++i) {
    engine::GameObject* obj = scene->CreateObject("p" + std::to_string(i));
    obj->transform()->SetPosition(
        Vec3(engine::Random::Range(-kArea / 2, kArea / 2), 0, engine::Random::Range(-kArea / 2, kArea / 2)));
    obj->AddComponent<Selectable>();
    obj->AddComponent<UniqueID>()->unique_id = "uid" + std::to_string(i);
    // The baseline objects keep their Selectable and UniqueID, so the difference between the two
    // runs is the Plant component alone.
    if (!plants) continue;
    Plant* plant = obj->AddComponent<Plant>();
    plant->data = &SlowPlant();
    plant->grow_time = 1e9f;
  }
  scene->EndBuild();
  // One step before any timing keeps first-frame start-up work out of the measurements.
  engine::SceneManager::Step(kDt);
}

void BM_Frame(benchmark::State& state, bool plants) {
  BuildField(plants);
  for (auto _ : state) engine::SceneManager::Step(kDt);
  state.SetItemsProcessed(state.iterations() * kPlants);
}
BENCHMARK_CAPTURE(BM_Frame, WithoutPlants, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Frame, WithPlants, true)->Unit(benchmark::kMicrosecond);

// Subtracts the two medians and spreads the difference over the plants: 150 us without and 400 us
// with would give 0.25 us each. With two checks a second at random phases, about 1000 / 30 = 33
// plants are due in a frame, so a median frame includes their cost.
void Report() {
  BuildField(false);
  const double without = bench::MedianFrameMicros(300, kDt);
  BuildField(true);
  const double with = bench::MedianFrameMicros(300, kDt);
  std::printf("%d plants, median frame: %.1f us without the plant component, %.1f us with it (%.3f us per plant)\n",
              kPlants, without, with, (with - without) / kPlants);
  // BuildField cleans up only before it builds, so the last field has to be unloaded here.
  engine::SceneManager::Unload();
  PlayerData::Unload();
}
}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv, Report); }
