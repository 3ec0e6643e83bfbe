// Constructions in a scene: the per-frame cost of 1,000 built objects whose
// floor-loss check runs twice a second with a random phase (against the
// same objects without it), and the per-frame work of one placement
// preview (the spot checks and the tint).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchMain.h"
#include "bench/FrameTiming.h"
#include "core/PlayerData.h"
#include "core/UniqueID.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "world/Buildable.h"
#include "world/Construction.h"
#include "world/Destructible.h"
#include "world/Selectable.h"

using namespace Kestrin;
using engine::Vec3;

namespace {
constexpr int kBuilt = 1000;
constexpr float kArea = 200.f;
constexpr float kDt = 1.f / 60.f;

// A function-local static outlives every scene, so the raw pointers held by the renderers stay
// valid across rebuilds.
engine::Material& SharedMaterial() {
  static engine::Material m;
  return m;
}

void AddFloor(engine::Scene* scene) {
  engine::GameObject* floor = scene->CreateObject("Floor");
  floor->SetLayer(9);
  // A box one unit high centred at -0.5 has its top at 0, where the constructions stand. Its side
  // of 210 reaches 105 from the centre, past the furthest construction at 100.
  floor->transform()->SetPosition(Vec3(0, -0.5f, 0));
  floor->AddComponent<engine::BoxCollider>()->SetSize(Vec3(kArea + 10, 1, kArea + 10));
}

// A built construction as the shipped ones are made: a selectable, hit
// points, a box and a two-slot model.
Buildable* AddConstruction(engine::Scene* scene, int i, const Vec3& pos, bool auto_destroy) {
  engine::GameObject* obj = scene->CreateObject("c" + std::to_string(i));
  obj->transform()->SetPosition(pos);
  obj->AddComponent<Selectable>();
  // The index makes the id unique in the scene: the camp uses 0 to 999 and the preview takes 1000.
  obj->AddComponent<UniqueID>()->unique_id = "uid" + std::to_string(i);
  obj->AddComponent<Destructible>();
  obj->AddComponent<engine::BoxCollider>()->SetSize(Vec3(0.9f, 1, 0.9f));
  auto* r = obj->AddComponent<engine::MeshRenderer>();
  r->materials = {&SharedMaterial(), &SharedMaterial()};
  auto* b = obj->AddComponent<Buildable>();
  b->auto_destroy = auto_destroy;
  obj->AddComponent<Construction>();
  return b;
}

// Can be called repeatedly, since it unloads the previous scene first. The fixed seed puts the
// objects in the same places each time, so two camps differ only in auto_destroy. The new scene is
// left as the current one, which the callers rely on.
void BuildCamp(bool auto_destroy) {
  engine::SceneManager::Unload();
  engine::Random::InitState(5);
  PlayerData::NewGame("bench");
  engine::Scene* scene = engine::SceneManager::CreateScene("bench");
  scene->BeginBuild();
  AddFloor(scene);
  for (int i = 0; i < kBuilt; ++i) {
    const Vec3 p(engine::Random::Range(-kArea / 2, kArea / 2), 0, engine::Random::Range(-kArea / 2, kArea / 2));
    AddConstruction(scene, i, p, auto_destroy);
  }
  scene->EndBuild();
  // One step outside the timed loops, so first-frame work is not counted.
  engine::SceneManager::Step(kDt);
}

void BM_Frame(benchmark::State& state, bool auto_destroy) {
  BuildCamp(auto_destroy);
  for (auto _ : state) engine::SceneManager::Step(kDt);
  // Counts each construction in each frame as an item, which makes the reported rate per
  // construction and not per frame.
  state.SetItemsProcessed(state.iterations() * kBuilt);
}
BENCHMARK_CAPTURE(BM_Frame, WithoutFloorCheck, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Frame, WithFloorCheck, true)->Unit(benchmark::kMicrosecond);

// Adds one more construction to a finished camp, so it needs a second build bracket and another
// step before StartBuild. The camp skips the floor check to keep that cost out of the preview
// figures.
Buildable* BuildPreview() {
  BuildCamp(false);
  engine::Scene* scene = engine::SceneManager::GetCurrentScene();
  scene->BeginBuild();
  Buildable* b = AddConstruction(scene, kBuilt, Vec3(0), false);
  scene->EndBuild();
  engine::SceneManager::Step(kDt);
  b->StartBuild(nullptr);
  return b;
}

void BM_PreviewChecks(benchmark::State& state) {
  Buildable* b = BuildPreview();
  int n = 0;
  for (auto _ : state) {
    // The preview moves through 50 spots along x, from 0 to 18.13 in steps of 0.37, then starts
    // again. Successive checks therefore never repeat the same position.
    b->SetBuildPositionTemporary(Vec3(static_cast<float>(n++ % 50) * 0.37f, 0, 3));
    benchmark::DoNotOptimize(b->CheckIfCanBuild());
  }
}
BENCHMARK(BM_PreviewChecks)->Unit(benchmark::kMicrosecond);

void BM_TintChange(benchmark::State& state) {
  Buildable* b = BuildPreview();
  int n = 0;
  for (auto _ : state) {
    // Alternates between the two tints, red on even counts and white on odd ones, so every call
    // asks for a different colour from the last.
    if (n++ & 1)
      b->SetModelColor({1, 1, 1, 0.5f}, false);
    else
      b->SetModelColor({0.9f, 0, 0, 0.5f}, true);
  }
}
BENCHMARK(BM_TintChange)->Unit(benchmark::kNanosecond);

// Measures the two camps one after the other, each freshly built from the same seed. The printed
// ratio is with over without: 150 us against 120 us shows as x1.25.
void Report() {
  BuildCamp(false);
  const double without = bench::MedianFrameMicros(300, kDt);
  BuildCamp(true);
  const double with = bench::MedianFrameMicros(300, kDt);
  std::printf("%d built constructions, median frame: %.1f us without the floor check, %.1f us with it (x%.2f)\n",
              kBuilt, without, with, with / without);
  engine::SceneManager::Unload();
  PlayerData::Unload();
}
}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv, Report); }
