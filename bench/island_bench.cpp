// The headless frame at island scale, on one core, as the game runs it
// (app/Game.cpp): the scene's step, the UI drawn into ImGui, and the render
// planning of the null renderer (culling, batching, the shadow casters).
// Scenes: the shipped island, and the generated island rebuilt at 100 and at
// 400 zones with every object awake (no distance culling). Each part is
// timed on its own; the draw calls are the null renderer's count.
//
// Targets: the shipped island <= 0.15 ms per frame, 100 zones <= 0.25 ms,
// 400 zones <= 0.5 ms with <= 80 draw calls, and the cost growing no faster
// than the object count between 100 and 400 zones.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "BenchMain.h"
#include "core/PlayerData.h"
#include "engine/content/AssetDatabase.h"
#include "engine/core/Files.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderIndex.h"
#include "engine/render/RenderList.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UIContext.h"
#include "player/PlayerCharacter.h"
#include "shell/MyGameManager.h"
#include "world/Selectable.h"
#include "worldgen/WorldGenerator.h"

using namespace Kestrin;

namespace {
constexpr int kWidth = 1280, kHeight = 720;
constexpr float kDt = 1.f / 60.f;
// The generated island in the generator's default square (half-side 200):
// more zones cut it finer and fill it a little more densely.
constexpr float kHalfSide = 200.f;

struct Case {
  const char* name;
  int zones;  // 0: the shipped island
  double target_ms;
};
const Case kCases[] = {{"island", 0, 0.15}, {"generated_100", 100, 0.25}, {"generated_400", 400, 0.5}};

struct Parts {
  double step = 0, ui = 0, plan = 0, total = 0;
};

// The null renderer, also keeping what the last frame's batches were, so a
// run with KESTRIN_BATCHES=1 can say where the draw calls come from.
class BatchCounter : public engine::NullRenderer {
 public:
  // "mesh / material" -> draws, per pass of the last frame.
  std::map<std::string, int> scene, shadow;

 protected:
  void BeginFrame(int, int) override {
    scene.clear();
    shadow.clear();
  }
  void DrawShadows(const engine::ShadowPass& pass) override {
    Count(pass.casters, shadow);
    NullRenderer::DrawShadows(pass);
  }
  void DrawCamera(const engine::CameraPass& pass) override {
    Count(*pass.list, scene);
    NullRenderer::DrawCamera(pass);
  }

 private:
  static void Count(const engine::RenderList& list, std::map<std::string, int>& out) {
    for (const auto* batches : {&list.opaque, &list.transparent})
      for (const engine::DrawBatch& b : *batches)
        ++out[b.mesh->name + " / " + (b.material ? b.material->name : std::string("-"))];
  }
};

void PrintBatches(const char* pass, const std::map<std::string, int>& batches) {
  std::vector<std::pair<int, std::string>> rows;
  for (const auto& [key, n] : batches) rows.emplace_back(n, key);
  std::sort(rows.rbegin(), rows.rend());
  for (const auto& [n, key] : rows) std::printf("    %-6s %3d  %s\n", pass, n, key.c_str());
}

struct World {
  std::filesystem::path folder;
  BatchCounter renderer;
  size_t objects = 0, components = 0, renderers = 0, selectables = 0;

  explicit World(const Case& c) {
    folder = std::filesystem::temp_directory_path() /
             ("kestrin-island-bench-" + std::to_string(::getpid()) + "-" + c.name);
    std::filesystem::create_directories(folder);
    engine::SetDataFolder(folder);
    engine::Screen::SetSize(kWidth, kHeight);
    engine::Input::SetScreenSize({static_cast<float>(kWidth), static_cast<float>(kHeight)});
    engine::Time::ResetAll();
    engine::LoadReport report;
    engine::AssetDatabase::Main().LoadFolder(KESTRIN_SOURCE_CONTENT_DIR, report);
    engine::Random::InitState(1);
    PlayerData::Unload();
    // Played at once, as with --skip-menu: behind the main menu the world stands still.
    MyGameManager::SetSkipMenu(true);
    engine::SceneManager::LoadNow(c.zones ? "generated" : "island");
    if (c.zones)
      if (auto* gen = WorldGen::WorldGenerator::Get()) {
        gen->nb_zones = static_cast<float>(c.zones);
        gen->map_size = kHalfSide;
      }
    // The first frame builds the world; a few more let everything start.
    for (int i = 0; i < 10; ++i) Frame(nullptr);
    engine::Scene* s = engine::SceneManager::GetCurrentScene();
    s->ForEachObject([&](engine::GameObject* o) {
      ++objects;
      components += o->components().size();
    });
    renderers = engine::RenderWorld::Of(s)->renderers().size();
    selectables = Selectable::GetAll().size();
  }
  ~World() {
    engine::SceneManager::Unload();
    PlayerData::Unload();
    engine::AssetDatabase::Main().Clear();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }

  // One frame as the game's loop makes it, timed by part when asked.
  void Frame(Parts* parts) {
    using clock = std::chrono::steady_clock;
    auto ms = [](clock::time_point a, clock::time_point b) {
      return std::chrono::duration<double, std::milli>(b - a).count();
    };
    const auto t0 = clock::now();
    engine::Input::BeginFrame();
    engine::UIContext::BeginFrame(kDt);
    engine::SceneManager::Step(kDt);
    const auto t1 = clock::now();
    engine::Scene* current = engine::SceneManager::GetCurrentScene();
    engine::UIContext::DrawScene(current);
    ImDrawData* ui = engine::UIContext::EndFrame();
    const auto t2 = clock::now();
    renderer.Render(current, kWidth, kHeight);
    renderer.RenderGui(ui);
    const auto t3 = clock::now();
    if (parts) *parts = {ms(t0, t1), ms(t1, t2), ms(t2, t3), ms(t0, t3)};
  }
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

void BM_Frame(benchmark::State& state, int which) {
  World w(kCases[which]);
  for (auto _ : state) w.Frame(nullptr);
  const engine::FrameStats& st = w.renderer.stats();
  state.counters["objects"] = static_cast<double>(w.objects);
  state.counters["components"] = static_cast<double>(w.components);
  state.counters["draw_calls"] = st.draw_calls;
}

// The frame in which one statically batched renderer near the player moves
// out of its batch (as a tree does on its first hit), one after another.
void BM_BatchLeave(benchmark::State& state, int which) {
  World w(kCases[which]);
  // Past the frames in which a generated world finishes its navigation.
  for (int i = 0; i < 300; ++i) w.Frame(nullptr);
  std::vector<engine::MeshRenderer*> batched;
  for (engine::MeshRenderer* r : engine::RenderWorld::Of(engine::SceneManager::GetCurrentScene())->renderers())
    if (r->static_batching && r->IsActiveAndEnabled()) batched.push_back(r);
  // Nearest first: only batches in view are looked at.
  const engine::Vec3 at = PlayerCharacter::GetFirst() ? PlayerCharacter::GetFirst()->transform()->position() : engine::Vec3(0);
  std::sort(batched.begin(), batched.end(), [&at](engine::MeshRenderer* a, engine::MeshRenderer* b) {
    return glm::length(a->transform()->position() - at) < glm::length(b->transform()->position() - at);
  });
  size_t next = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (next == batched.size()) {
      state.SkipWithError("no batched renderer left");
      break;
    }
    batched[next++]->transform()->Translate(engine::Vec3(0.001f, 0, 0));
    state.ResumeTiming();
    w.Frame(nullptr);
  }
  state.counters["batched"] = static_cast<double>(batched.size());
}
BENCHMARK_CAPTURE(BM_BatchLeave, island, 0)->Unit(benchmark::kMicrosecond)->Iterations(40);
BENCHMARK_CAPTURE(BM_BatchLeave, generated_400, 2)->Unit(benchmark::kMicrosecond)->Iterations(40);
BENCHMARK_CAPTURE(BM_Frame, island, 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Frame, generated_100, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Frame, generated_400, 2)->Unit(benchmark::kMicrosecond);

void Report() {
  std::printf("%-14s %7s %7s %7s %7s | %8s %8s %8s %8s | %6s %6s %6s %6s\n", "scene", "objects", "select", "comps", "render",
              "step ms", "ui ms", "plan ms", "frame ms", "draws", "scene", "shadow", "gui");
  double per_object[2] = {0, 0};
  for (size_t i = 0; i < std::size(kCases); ++i) {
    const Case& c = kCases[i];
    World w(c);
    // More frames for a profile: KESTRIN_BENCH_FRAMES=20000.
    const char* frames_env = std::getenv("KESTRIN_BENCH_FRAMES");
    const int kFrames = frames_env && std::atoi(frames_env) > 0 ? std::atoi(frames_env) : 600;
    std::vector<double> step, ui, plan, total;
    for (int f = 0; f < kFrames; ++f) {
      Parts p;
      w.Frame(&p);
      step.push_back(p.step);
      ui.push_back(p.ui);
      plan.push_back(p.plan);
      total.push_back(p.total);
    }
    const engine::FrameStats& st = w.renderer.stats();
    const double frame = Median(total);
    std::printf("%-14s %7zu %7zu %7zu %7zu | %8.3f %8.3f %8.3f %8.3f | %6d %6d %6d %6d  target <= %.2f ms: %s\n", c.name,
                w.objects, w.selectables, w.components, w.renderers, Median(step), Median(ui), Median(plan), frame, st.draw_calls,
                st.scene_draw_calls, st.shadow_draw_calls, st.gui_draw_calls, c.target_ms,
                frame <= c.target_ms ? "met" : "MISSED");
    if (const char* e = std::getenv("KESTRIN_BATCHES"); e && *e == '1') {
      engine::RenderIndex& index = engine::RenderWorld::Of(engine::SceneManager::GetCurrentScene())->index();
      std::printf("    index: %zu batched in %zu static batches, %zu moving; scene: %d visible, %zu instances; shadow: %d casters\n",
                  index.batched_renderer_count(), index.static_batch_count(), index.moving_count(), st.visible_renderers,
                  static_cast<size_t>(st.instances), st.shadow_casters);
      PrintBatches("scene", w.renderer.scene);
      PrintBatches("shadow", w.renderer.shadow);
    }
    if (c.zones == 400 && st.draw_calls > 80) std::printf("  draw calls over 80 at 400 zones: MISSED\n");
    if (c.zones) per_object[c.zones == 400] = frame / static_cast<double>(w.objects);
  }
  if (per_object[0] > 0)
    std::printf("cost per object, 400 zones / 100 zones: %.2f (<= 1: grows no faster than the objects)\n",
                per_object[1] / per_object[0]);
}

}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv, Report); }
