// What the island's look costs: one step of 2,000 live particles (motion and
// ageing, then the camera-facing meshes), on one core, held to 0.2 ms; and
// the draw calls of the shipped island with its kit models, fire and torch
// lights and their smoke and embers, on the null and the GL renderers, by
// day (with the sun's shadow pass) and at night, held to 60.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "BenchMain.h"
#include "OffscreenGl.h"
#include "core/PlayerData.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/LoadReport.h"
#include "engine/core/Time.h"
#include "engine/fx/ParticleEmitter.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/NullRenderer.h"
#include "engine/scene/SceneManager.h"

#include <epoxy/gl.h>

using namespace engine;

namespace {

constexpr int kWidth = 1280, kHeight = 720, kParticles = 2000, kEmitters = 4, kMaxDrawCalls = 60;
constexpr float kDt = 1.f / 60.f;
constexpr double kParticleTargetMs = 0.2;

// Four emitters of 500 looping particles in two materials, filled up: a
// particle dies and a new one starts every frame or so, as in a fire.
struct ParticleField {
  Material smoke{"unlit"}, embers{"unlit"};
  Scene* scene = nullptr;
  ParticleSystem* system = nullptr;
  Camera* camera = nullptr;
  ParticleField() {
    Time::ResetAll();
    scene = SceneManager::CreateScene("particles");
    GameObject* cam = scene->CreateObject("camera");
    cam->transform()->SetPosition({0, 4, -10});
    camera = cam->AddComponent<Camera>();
    scene->BeginBuild();  // the emitters wake with their settings
    for (int i = 0; i < kEmitters; ++i) {
      auto* e = scene->CreateObject("emitter")->AddComponent<ParticleEmitter>();
      e->transform()->SetPosition({static_cast<float>(i) * 2.f, 0, 0});
      e->material = i % 2 ? &embers : &smoke;
      e->loop = true;
      e->max_particles = kParticles / kEmitters;
      e->burst = e->max_particles;
      e->rate = 100.f;
      e->lifetime = {4.f, 6.f};
      e->speed = {0.5f, 1.5f};
      e->spread = 25.f;
      e->gravity = -0.3f;
      e->drag = 0.4f;
      e->size_end = 3.f;
      e->spin = {-40.f, 40.f};
      e->color_end = {1.f, 1.f, 1.f, 0.f};
    }
    scene->EndBuild();
    scene->Step(kDt);  // wake and play: every emitter is full after its burst
    system = ParticleSystem::Of(scene);
  }
  ~ParticleField() { SceneManager::Unload(); }
};

void BM_Step2000Particles(benchmark::State& state) {
  ParticleField f;
  for (auto _ : state) f.system->Step(kDt, f.camera);
  state.counters["particles"] = static_cast<double>(f.system->particle_count());
}
BENCHMARK(BM_Step2000Particles)->Unit(benchmark::kMicrosecond);

// The motion alone, without the meshes.
void BM_Simulate2000Particles(benchmark::State& state) {
  ParticleField f;
  for (auto _ : state)
    for (ParticleEmitter* e : f.system->emitters()) e->Simulate(kDt);
  state.counters["particles"] = static_cast<double>(f.system->particle_count());
}
BENCHMARK(BM_Simulate2000Particles)->Unit(benchmark::kMicrosecond);

double BestStepMs(ParticleField& f, int steps) {
  double best = 1e30;
  for (int i = 0; i < steps; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    f.system->Step(kDt, f.camera);
    best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

struct IslandCalls {
  int scene = 0, shadow = 0, total = 0, lights = 0;
  size_t particles = 0;
};

// The island after two seconds at `hour`, drawn once by `r`.
IslandCalls DrawIsland(Renderer& r, float hour) {
  IslandCalls out;
  if (!SceneManager::LoadNow("island")) return out;
  if (Kestrin::PlayerData* data = Kestrin::PlayerData::Get()) data->day_time = hour;
  for (int i = 0; i < 120; ++i) SceneManager::Step(kDt);
  Scene* s = SceneManager::GetCurrentScene();
  r.Render(s, kWidth, kHeight);
  if (dynamic_cast<GlRenderer*>(&r)) glFinish();
  const FrameStats& st = r.stats();
  out = {st.scene_draw_calls, st.shadow_draw_calls, st.draw_calls, 0, ParticleSystem::Of(s)->particle_count()};
  SceneManager::Unload();
  return out;
}

void Report() {
  {
    ParticleField f;
    const double ms = BestStepMs(f, 200);
    const size_t n = f.system->particle_count();
    std::printf("step of %zu particles in %d emitters (2 materials): %.3f ms (target <= %.1f ms for %d: %s)\n", n,
                kEmitters, ms, kParticleTargetMs, kParticles,
                n == kParticles && ms <= kParticleTargetMs ? "met" : "MISSED");
  }
  LoadReport report;
  AssetDatabase::Main().LoadFolder(KESTRIN_SOURCE_CONTENT_DIR, report);
  Screen::SetSize(kWidth, kHeight);
  bench::OffscreenGl gl;
  const bool has_gl = gl.Open(kWidth, kHeight);
  NullRenderer null;
  struct Run {
    const char* name;
    Renderer* renderer;
  };
  std::vector<Run> runs = {{"null", &null}};
  if (has_gl)
    runs.push_back({"GL", gl.renderer.get()});
  else
    std::printf("island on GL: no OpenGL context (%s), not measured\n", gl.error.c_str());
  for (const Run& run : runs)
    for (float hour : {8.f, 22.f}) {
      const IslandCalls c = DrawIsland(*run.renderer, hour);
      std::printf("island at %02d:00 on %s: %d draw calls (%d scene + %d shadow), %zu particles (target <= %d: %s)\n",
                  static_cast<int>(hour), run.name, c.total, c.scene, c.shadow, c.particles, kMaxDrawCalls,
                  c.total > 0 && c.total <= kMaxDrawCalls ? "met" : "MISSED");
    }
  AssetDatabase::Main().Clear();
}

}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv, Report); }
