// Animation costs. (1) 200 characters with 12-node rigs, each blending a
// walk and a run of all twelve nodes, evaluated every frame: the animation
// pass on one core against the same scene without animators (target
// <= 0.5 ms a frame). (2) 50 skinned glTF characters of 2,000 vertices and
// 12 bones drawn by the OpenGL renderer at 1280 x 720, each one draw.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include <epoxy/gl.h>

#include "FrameTiming.h"
#include "engine/anim/Animator.h"
#include "engine/content/AssetDatabase.h"
#include "OffscreenGl.h"
#include "engine/core/Time.h"
#include "engine/model/Model.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Light.h"
#include "engine/scene/SceneManager.h"
#include "tests/engine/GltfTestFile.h"

using namespace engine;

namespace {

// Shared by the scenes, the benchmarks and the printed report, so a change here alters what the
// targets are measured against.
constexpr int kCharacters = 200, kNodes = 12, kSkinned = 50, kWidth = 1280, kHeight = 720;

// Walk and run clips turning all twelve nodes, and a controller blending them by "Speed".
struct RigAssets {
  // The controller is given the addresses of these two clips, so a RigAssets must stay where it
  // was built while a scene uses it.
  AnimationClip walk, run;
  AnimatorController controller;
  RigAssets() {
    // Both clips have the same curves and differ in period and swing, so the blend has work to do
    // on each node.
    for (auto [clip, period, swing] : {std::tuple{&walk, 1.f, 35.f}, std::tuple{&run, 0.66f, 50.f}}) {
      for (int n = 0; n < kNodes; ++n) {
        std::vector<float> t;
        std::vector<Vec4> k;
        // Nine keys cover the period from 0 to its end. The last angle is a full turn after the
        // first, so both poses match and the clip loops without a jump. Adding n shifts each
        // node's phase by one radian.
        for (int i = 0; i <= 8; ++i) {
          t.push_back(period * static_cast<float>(i) / 8.f);
          const Quat q = Euler(swing * std::sin(6.2831853f * static_cast<float>(i) / 8.f + static_cast<float>(n)), 0.f, 0.f);
          k.push_back(Vec4(q.x, q.y, q.z, q.w));
        }
        clip->AddCurve(Path(n), AnimProperty::Rotation, t, k);
      }
      // The top node also dips from 0.9 to 0.86 at half the period and comes back, again ending
      // where it began.
      clip->AddCurve(Path(0), AnimProperty::Position, {0.f, period * 0.5f, period},
                     {Vec4(0.f, 0.9f, 0.f, 0.f), Vec4(0.f, 0.86f, 0.f, 0.f), Vec4(0.f, 0.9f, 0.f, 0.f)});
      clip->AddEvent(0.f, "Footstep");
    }
    controller.name = "rig";
    controller.parameters.push_back({"Speed", AnimatorParameterType::Float, Json(0.5f)});
    AnimatorLayer& layer = controller.layers.emplace_back();
    AnimatorState& s = layer.states.emplace_back();
    s.name = "Locomotion";
    // Walk sits at Speed 0 and run at 1; a value in between mixes the two.
    s.blend = BlendTree1D{"Speed", {{&walk, 0.f}, {&run, 1.f}}};
    controller.Prepare();
  }
  // Node n hangs below node (n - 1) / 2: a small tree of depth four.
  static std::string Path(int n) {
    // Builds the path from the leaf up. For n = 5: "N5", then parent 2 gives "N2/N5", then parent
    // 0 gives "N0/N2/N5". It must match the parents and names RigScene creates.
    std::string p = "N" + std::to_string(n);
    for (int at = n; at > 0;) {
      at = (at - 1) / 2;
      p = "N" + std::to_string(at) + "/" + p;
    }
    return p;
  }
};

// Builds the same objects with or without animators, so the difference in frame time is the
// animation. The animators keep a pointer to a.controller, so unload the scene before `a` goes
// away.
Scene* RigScene(RigAssets& a, bool animated) {
  Time::ResetAll();
  Scene* s = SceneManager::CreateScene("rigs");
  for (int c = 0; c < kCharacters; ++c) {
    GameObject* root = s->CreateObject("character");
    root->transform()->SetPosition({static_cast<float>(c % 20) * 2.f, 0.f, static_cast<float>(c / 20) * 2.f});
    std::vector<GameObject*> nodes;
    // The parent's index is always below n, so it is already in the list.
    for (int n = 0; n < kNodes; ++n)
      nodes.push_back(s->CreateObject("N" + std::to_string(n), n == 0 ? root : nodes[static_cast<size_t>((n - 1) / 2)]));
    if (animated) {
      Animator* anim = root->AddComponent<Animator>();
      anim->controller = &a.controller;
      // Gives 0.25, 0.5 or 0.75 in turn. None reaches 0 or 1, where one clip alone would do, so
      // every character blends both.
      anim->SetFloat("Speed", 0.25f + 0.5f * static_cast<float>(c % 3) / 2.f);
    }
  }
  // One step ahead of the callers' timing keeps first-step work out of the figures.
  s->Step(1.f / 60.f);
  return s;
}

void BM_Animate200Rigs(benchmark::State& state) {
  RigAssets a;
  Scene* s = RigScene(a, true);
  for (auto _ : state) s->Step(1.f / 60.f);
  SceneManager::Unload();
}
BENCHMARK(BM_Animate200Rigs)->Unit(benchmark::kMicrosecond);

using Gl = bench::OffscreenGl;
// Borrowed from main, and null without an OpenGL context. Frame uses it unchecked, so its callers
// test it first.
Gl* g_gl = nullptr;

// 50 copies of a 2,000-vertex column skinned to 12 bones, bending.
Scene* SkinScene(const std::filesystem::path& folder) {
  const float red[4] = {0.8f, 0.3f, 0.2f, 1.f};
  std::filesystem::create_directories(folder);
  // Both streams are temporaries, closed at the end of their statements, so the files are complete
  // when LoadFolder reads them.
  std::ofstream(folder / "character.gltf") << test::SkinnedColumn(499, kNodes, 1.8f, 0.4f, red);
  std::ofstream(folder / "character_anim.json")
      << R"({"kind": "AnimatorController", "name": "character_anim",
            "layers": [{"states": [{"name": "Bend", "clip": "character/Bend", "speed": 0.5}]}]})";
  LoadReport report;
  AssetDatabase::Main().LoadFolder(folder, report);
  Time::ResetAll();
  Scene* s = SceneManager::CreateScene("skins");
  GameObject* cam = s->CreateObject("camera");
  cam->transform()->SetPosition({0.f, 6.f, -16.f});
  cam->transform()->SetEulerAngles({15.f, 0.f, 0.f});
  cam->AddComponent<Camera>();
  GameObject* sun = s->CreateObject("sun");
  sun->transform()->SetEulerAngles({50.f, -30.f, 0.f});
  sun->AddComponent<Light>();
  const Model* model = AssetDatabase::Main().Find<Model>("character");
  auto* controller = AssetDatabase::Main().Find<AnimatorController>("character_anim");
  // The scene then holds just the camera and the sun, but is never null, so callers can still step
  // and draw it.
  if (!model || !controller) return s;
  for (int i = 0; i < kSkinned; ++i) {
    GameObject* c = model->Instantiate(*s);
    // Ten columns centred on the camera, x from -9 to 9, in five rows.
    c->transform()->SetPosition({static_cast<float>(i % 10) * 2.f - 9.f, 0.f, static_cast<float>(i / 10) * 2.f});
    Animator* anim = c->AddComponent<Animator>();
    anim->controller = controller;
    // Speeds from 0.5 to 0.99 let the characters drift apart, so they do not all share one pose.
    anim->speed = 0.5f + 0.01f * static_cast<float>(i);
  }
  s->Step(1.f / 60.f);
  return s;
}

void Frame(Scene* s) {
  s->Step(1.f / 60.f);
  g_gl->renderer->Render(s, kWidth, kHeight);
  // Waits until the GPU has finished; without it the timing would cover little more than issuing
  // the commands.
  glFinish();
}

void BM_GlSkin50Characters(benchmark::State& state) {
  if (!g_gl) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  const auto folder = std::filesystem::temp_directory_path() / "kestrin-bench-skin";
  Scene* s = SkinScene(folder);
  // An untimed frame first, so one-time drawing work stays out of the loop.
  Frame(s);
  for (auto _ : state) Frame(s);
  state.counters["scene_draw_calls"] = g_gl->renderer->stats().scene_draw_calls;
  state.counters["shadow_draw_calls"] = g_gl->renderer->stats().shadow_draw_calls;
  // The scene goes before the database is cleared, because its animators point at a controller the
  // database holds.
  SceneManager::Unload();
  AssetDatabase::Main().Clear();
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_GlSkin50Characters)->Unit(benchmark::kMillisecond);

void Report() {
  {
    RigAssets a;
    RigScene(a, false);
    const double still = bench::MedianFrameMicros(300, 1.f / 60.f);
    SceneManager::Unload();
    RigScene(a, true);
    const double animated = bench::MedianFrameMicros(300, 1.f / 60.f);
    SceneManager::Unload();
    // Microseconds to milliseconds: medians of 1300 with animation and 900 without give 0.4 ms,
    // which meets the target.
    const double pass = (animated - still) / 1000.0;
    std::printf("%d characters of %d nodes (a walk/run blend of every node): %.3f ms a frame for animation "
                "(%.3f ms with it, %.3f ms without; target <= 0.5 ms: %s)\n",
                kCharacters, kNodes, pass, animated / 1000.0, still / 1000.0, pass <= 0.5 ? "met" : "MISSED");
  }
  if (!g_gl) {
    std::printf("skinning: no OpenGL context, nothing measured\n");
    return;
  }
  const auto folder = std::filesystem::temp_directory_path() / "kestrin-bench-skin-report";
  Scene* s = SkinScene(folder);
  Frame(s);
  // Keeps the fastest of 20 frames, since other work on the machine can only add time.
  double best = 1e30;
  for (int i = 0; i < 20; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    Frame(s);
    best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  const FrameStats st = g_gl->renderer->stats();
  std::printf("%d skinned characters of 2000 vertices and %d bones on %s at %d x %d: %.2f ms a frame, %d scene draw "
              "calls (one per character mesh: %s), %d shadow draw calls, %llu triangles\n",
              kSkinned, kNodes, g_gl->window->gl_renderer().c_str(), kWidth, kHeight, best, st.scene_draw_calls,
              st.scene_draw_calls == kSkinned ? "yes" : "NO", st.shadow_draw_calls,
              static_cast<unsigned long long>(st.triangles));
  SceneManager::Unload();
  AssetDatabase::Main().Clear();
  std::filesystem::remove_all(folder);
}

}  // namespace

// Without a context the rig measurements still run, the skinning benchmark reports an error, and
// the exit code stays 0.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Gl gl;
  if (gl.Open(kWidth, kHeight))
    g_gl = &gl;
  else
    std::fprintf(stderr, "anim bench: no OpenGL context: %s\n", gl.error.c_str());
  benchmark::RunSpecifiedBenchmarks();
  Report();
  benchmark::Shutdown();
  // The pointer is cleared before what it leads to is torn down, and the renderer goes before the
  // window it was created after.
  g_gl = nullptr;
  gl.renderer.reset();
  gl.window.reset();
  return 0;
}
