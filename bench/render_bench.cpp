// Frame cost of drawing with software OpenGL at 1280 x 720: a field of 5,000
// low-poly objects made of a few meshes and materials (with the sun's shadow
// map) against an empty scene, in the same run. The draw calls of the full
// scene are held to at most 200.

#include <benchmark/benchmark.h>

#include "core/GameFeatures.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include <epoxy/gl.h>

#include "engine/core/Random.h"
#include "OffscreenGl.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Environment.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/SceneManager.h"

using namespace engine;

namespace {

constexpr int kWidth = 1280, kHeight = 720, kObjects = 5000;

// Owns the meshes and materials that scene objects point to without owning them. An Assets must
// therefore outlive its scene: callers declare it first and unload the scene before it goes out of
// scope. Five meshes and six materials give at most 30 combinations for the 5,000 objects, which
// leaves the renderer much to batch.
struct Assets {
  std::vector<std::unique_ptr<Mesh>> meshes;
  std::vector<std::unique_ptr<Material>> materials;
  std::unique_ptr<Mesh> ground = Mesh::CreatePrimitive(PrimitiveType::Plane, {400, 1, 400});
  Material grass;
  Assets() {
    meshes.push_back(Mesh::CreatePrimitive(PrimitiveType::Box));
    meshes.push_back(Mesh::CreatePrimitive(PrimitiveType::Sphere));
    meshes.push_back(Mesh::CreatePrimitive(PrimitiveType::Cylinder));
    meshes.push_back(Mesh::CreatePrimitive(PrimitiveType::Cone));
    auto rock = std::make_unique<Mesh>("rock");
    rock->primitive = PrimitiveType::Sphere;
    rock->size = {1.4f, 0.8f, 1.1f};
    rock->segments = 7;
    rock->rings = 4;
    // The shape fields must be set before this call, which builds the geometry from them; a later
    // change to size or segments would need another call.
    rock->BuildPrimitive();
    meshes.push_back(std::move(rock));
    for (const char* hex : {"#c8423a", "#3c6fc4", "#e2b53c", "#7a5230", "#3f7a3a", "#8d9095"}) {
      materials.push_back(std::make_unique<Material>());
      Color c;
      Color::FromHex(hex, c);
      materials.back()->SetColor(c);
    }
    grass.SetColor({0.44f, 0.6f, 0.28f, 1.f});
  }
};

// A camera over a field, a sun with shadows and fog; `objects` models
// scattered over the field in view and around it.
Scene* BuildScene(Assets& a, int objects, bool shadows = true) {
  // Resetting the clock and seeding the generator makes each scene of the same object count
  // identical. The shadow flag draws no random numbers, so the runs with and without shadows place
  // the same models.
  Time::ResetAll();
  Random::InitState(7);
  Scene* s = SceneManager::CreateScene("bench");
  GameObject* cam = s->CreateObject("camera");
  cam->transform()->SetPosition({0, 14, -30});
  cam->transform()->SetEulerAngles({25, 0, 0});
  cam->AddComponent<Camera>()->far_clip_plane = 300;
  GameObject* sun = s->CreateObject("sun");
  sun->transform()->SetEulerAngles({50, -30, 0});
  sun->AddComponent<Light>()->shadows = shadows ? LightShadows::Soft : LightShadows::None;
  auto* env = s->CreateObject("env")->AddComponent<Environment>();
  env->settings.fog = true;
  // With zero objects the ground is left out too, so the empty scene holds just the camera, the
  // sun and the environment.
  if (objects > 0) {
    GameObject* g = s->CreateObject("ground");
    g->AddComponent<MeshFilter>()->SetMesh(a.ground.get());
    g->AddComponent<MeshRenderer>()->SetSharedMaterial(&a.grass);
  }
  for (int i = 0; i < objects; ++i) {
    GameObject* go = s->CreateObject("model");
    // The camera stands at z = -30 while the models spread from -40 to 160, so about 5% of them
    // lie on the far side of it from the main field and give culling something to reject.
    go->transform()->SetPosition({Random::Range(-100.f, 100.f), 0.5f, Random::Range(-40.f, 160.f)});
    go->transform()->SetEulerAngles({0, Random::Range(0.f, 360.f), 0});
    go->transform()->SetLocalScale(Vec3(Random::Range(0.6f, 1.6f)));
    // The bounds 5 here and 6 below are the sizes of the two lists filled in Assets. They must
    // change together with those lists, or the index could pass the end or leave entries unused.
    go->AddComponent<MeshFilter>()->SetMesh(a.meshes[static_cast<size_t>(Random::Range(0, 5))].get());
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(a.materials[static_cast<size_t>(Random::Range(0, 6))].get());
  }
  s->Step(1.f / 60.f);  // wake everything
  return s;
}

using Gl = bench::OffscreenGl;
// Points at the object that main owns, or stays null when no context could be opened. RunFrames
// and Report test it before they draw.
Gl* g_gl = nullptr;

// One frame: the scene's step, the draw, and the wait for the (software)
// GPU to finish, so the time is the whole frame's.
void Frame(Renderer& r, Scene* s) {
  s->Step(1.f / 60.f);
  r.Render(s, kWidth, kHeight);
  glFinish();
}

// Shared body of the OpenGL benchmarks, which differ just in object count and shadows. Without a
// context it reports an error for that benchmark and returns, so the others still run.
void RunFrames(benchmark::State& state, int objects, bool shadows = true) {
  if (!g_gl) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  Assets a;
  Scene* s = BuildScene(a, objects, shadows);
  Frame(*g_gl->renderer, s);  // uploads
  for (auto _ : state) Frame(*g_gl->renderer, s);
  // Read after the loop, so the counters describe the last frame drawn and are not sums over the
  // iterations.
  const FrameStats& st = g_gl->renderer->stats();
  state.counters["draw_calls"] = st.draw_calls;
  state.counters["shadow_draw_calls"] = st.shadow_draw_calls;
  state.counters["visible"] = st.visible_renderers;
  state.counters["triangles"] = static_cast<double>(st.triangles);
  // Must come before the closing brace, where the meshes and materials the scene points to are
  // destroyed.
  SceneManager::Unload();
}

void BM_GlEmptyScene(benchmark::State& state) { RunFrames(state, 0); }
BENCHMARK(BM_GlEmptyScene)->Unit(benchmark::kMillisecond);

void BM_Gl5000Objects(benchmark::State& state) { RunFrames(state, kObjects); }
BENCHMARK(BM_Gl5000Objects)->Unit(benchmark::kMillisecond);

// What the shadow map costs.
void BM_Gl5000ObjectsNoShadows(benchmark::State& state) { RunFrames(state, kObjects, false); }
BENCHMARK(BM_Gl5000ObjectsNoShadows)->Unit(benchmark::kMillisecond);

// The planning alone (culling, sorting, batching) through the null renderer.
void BM_Plan5000ObjectsNull(benchmark::State& state) {
  Assets a;
  Scene* s = BuildScene(a, kObjects);
  // Needs no OpenGL context, so this benchmark gives a result even where the others are skipped.
  // Subtracting its time from BM_Gl5000Objects gives a rough idea of what the actual drawing
  // costs.
  NullRenderer null;
  for (auto _ : state) {
    s->Step(1.f / 60.f);
    null.Render(s, kWidth, kHeight);
  }
  state.counters["draw_calls"] = null.stats().draw_calls;
  SceneManager::Unload();
}
BENCHMARK(BM_Plan5000ObjectsNull)->Unit(benchmark::kMillisecond);

// Draws one untimed frame first, so that uploads for a new scene don't count, and then returns the
// shortest of the timed frames. The minimum is used because other load on the machine can only
// make a frame longer.
double BestFrameMs(Renderer& r, Scene* s, int frames) {
  // Larger than any real frame time, so the first measured frame replaces it; with frames at 0 it
  // would be returned as it is.
  double best = 1e30;
  Frame(r, s);
  for (int i = 0; i < frames; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    Frame(r, s);
    best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

// Measures both scenes one after the other in the same process and on the same renderer, so their
// ratio compares like with like. One Assets serves both, and each scene is unloaded before the
// next is built.
void Report() {
  if (!g_gl) {
    std::printf("render bench: no OpenGL context, nothing measured\n");
    return;
  }
  Assets a;
  Scene* empty = BuildScene(a, 0);
  double empty_ms = BestFrameMs(*g_gl->renderer, empty, 20);
  // Kept by value, because drawing the full scene afterwards gives the renderer new statistics.
  FrameStats empty_stats = g_gl->renderer->stats();
  SceneManager::Unload();
  Scene* full = BuildScene(a, kObjects);
  double full_ms = BestFrameMs(*g_gl->renderer, full, 20);
  FrameStats st = g_gl->renderer->stats();
  SceneManager::Unload();
  // The ratio is full over empty: 12 ms against 3 ms prints as 4.0x. Going over 200 draw calls
  // prints MISSED but doesn't change the exit code.
  std::printf(
      "%d x %d on %s\n"
      "empty scene: %.2f ms per frame, %d draw calls\n"
      "%d objects (5 meshes, 6 materials, shadows): %.2f ms per frame (%.1fx the empty scene), %d draw calls "
      "(%d scene + %d shadow; target <= 200: %s), %d visible, %llu triangles\n",
      kWidth, kHeight, g_gl->window->gl_renderer().c_str(), empty_ms, empty_stats.draw_calls, kObjects, full_ms,
      full_ms / empty_ms, st.draw_calls, st.scene_draw_calls, st.shadow_draw_calls,
      st.draw_calls <= 200 ? "met" : "MISSED", st.visible_renderers, static_cast<unsigned long long>(st.triangles));
}

}  // namespace

int main(int argc, char** argv) {
  Gl gl;
  // The context is opened before the benchmarks run. A failure is printed and not fatal, since the
  // planning benchmark can still be measured.
  if (gl.Open(kWidth, kHeight))
    g_gl = &gl;
  else
    std::fprintf(stderr, "render bench: no OpenGL context: %s\n", gl.error.c_str());
  Screen::SetSize(kWidth, kHeight);
  Kestrin::RegisterGameFeatures();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  // Called directly, so the comparison is made whatever benchmark filter was given on the command
  // line.
  Report();
  benchmark::Shutdown();
  // The shared pointer is cleared first so nothing can reach the objects about to go. The renderer
  // is then released before the window, so whatever it frees is freed while the window still
  // exists.
  g_gl = nullptr;
  gl.renderer.reset();
  gl.window.reset();
  return 0;
}
