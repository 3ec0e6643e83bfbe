// The light controller's culling pass over 20,000 selectables (it runs
// every optim_refresh_rate, 0.5 s on the island), the see-through test of
// 1,000 occluders, and what fading trees cost the demo island in draw calls:
// the island planned by the null renderer before any tree has been tested
// and after every tree's first test (unfaded trees keep sharing materials,
// so the count should not grow).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "BenchMain.h"
#include "data/GameData.h"
#include "data/TheData.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/LoadReport.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "player/TheCamera.h"
#include "render/TheRender.h"
#include "render/TransparentBehindFX.h"
#include "world/Selectable.h"

using namespace Kestrin;
using engine::Vec3;

namespace {

constexpr int kCullObjects = 20000, kOccluders = 1000;
constexpr float kArea = 600.f;

std::unique_ptr<GameData> settings;

// A scene with the settings, a camera rig at the origin and a TheRender.
engine::Scene* Rig() {
  engine::SceneManager::Unload();
  engine::Random::InitState(7);
  engine::Scene* scene = engine::SceneManager::CreateScene("bench");
  if (!settings) settings = std::make_unique<GameData>();
  scene->CreateObject("Game")->AddComponent<TheData>()->data = settings.get();
  engine::GameObject* cam = scene->CreateObject("Camera");
  cam->transform()->SetPosition({0, 8, -13});
  cam->AddComponent<engine::Camera>();
  cam->AddComponent<TheCamera>()->follow_offset = {0, 8, -13};
  scene->CreateObject("Render")->AddComponent<TheRender>();
  return scene;
}

Vec3 RandomPoint() { return {engine::Random::Range(-kArea / 2, kArea / 2), 0.f, engine::Random::Range(-kArea / 2, kArea / 2)}; }

void BM_CullingPass(benchmark::State& state) {
  engine::Scene* scene = Rig();
  scene->BeginBuild();
  for (int i = 0; i < kCullObjects; ++i) {
    engine::GameObject* obj = scene->CreateObject("obj");
    obj->transform()->SetPosition(RandomPoint());
    obj->AddComponent<Selectable>();
  }
  scene->EndBuild();
  engine::SceneManager::Step(1.f / 60.f);
  TheRender* render = TheRender::Get();
  bool far = false;
  for (auto _ : state) {
    // Alternate the camera between two spots so that objects really switch.
    TheCamera::Get()->transform()->SetPosition(far ? Vec3(150, 8, 137) : Vec3(0, 8, -13));
    far = !far;
    render->SlowUpdate();
  }
  int active = 0;
  for (Selectable* s : Selectable::GetAll()) active += s->IsActive();
  state.counters["selectables"] = kCullObjects;
  state.counters["active_after"] = active;
  engine::SceneManager::Unload();
}
BENCHMARK(BM_CullingPass)->Unit(benchmark::kMicrosecond);

void BM_SeeThroughTests(benchmark::State& state) {
  engine::Scene* scene = Rig();
  engine::Material bark("standard");
  scene->BeginBuild();
  for (int i = 0; i < kOccluders; ++i) {
    engine::GameObject* obj = scene->CreateObject("tree");
    obj->transform()->SetPosition(Vec3(engine::Random::Range(-10.f, 10.f), 0.f, engine::Random::Range(-10.f, 10.f)));
    obj->AddComponent<engine::MeshRenderer>()->materials = {&bark, &bark};
    obj->AddComponent<TransparentBehindFX>();
  }
  scene->EndBuild();
  engine::SceneManager::Step(1.f / 60.f);
  for (auto _ : state)
    for (TransparentBehindFX* fx : TransparentBehindFX::GetAll()) fx->Apply(fx->IsSeeThrough());
  state.counters["occluders"] = kOccluders;
  engine::SceneManager::Unload();
}
BENCHMARK(BM_SeeThroughTests)->Unit(benchmark::kMicrosecond);

void PrintIslandDrawCalls() {
  engine::LoadReport report;
  engine::AssetDatabase::Main().LoadFolder(KESTRIN_SOURCE_CONTENT_DIR, report);
  if (!engine::SceneManager::LoadNow("island")) return;
  engine::Screen::SetSize(1280, 720);
  engine::NullRenderer null;
  engine::SceneManager::Step(1.f / 60.f);
  null.Render(engine::SceneManager::GetCurrentScene(), 1280, 720);
  const int shared = null.stats().scene_draw_calls;
  for (int i = 0; i < 30; ++i) engine::SceneManager::Step(1.f / 60.f);  // every tree tested once
  null.Render(engine::SceneManager::GetCurrentScene(), 1280, 720);
  const int copies = null.stats().scene_draw_calls;
  std::printf("island camera-pass draw calls: %d before the see-through tests, %d after the first test of %zu trees\n",
              shared, copies, TransparentBehindFX::GetAll().size());
  engine::SceneManager::Unload();
  engine::AssetDatabase::Main().Clear();
}

}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv, PrintIslandDrawCalls); }
