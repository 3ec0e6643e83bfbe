// Creatures on the island: the frame cost of 200 rabbits wandering on
// navigation paths around the camera focus (all of them awake), against the
// same 200 bodies and animated models pushed about the same way without the
// creature code, standing still, and against the island alone. Also the
// same 200 spread over the whole island, where the far ones are culled, and
// the 99th percentile of each, which shows that the path requests are
// spread over frames. Target: the creature code costs at most 0.3 ms a
// frame on one core.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchMain.h"
#include "creatures/AnimalWild.h"
#include "creatures/Character.h"
#include "engine/anim/Animator.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/Template.h"
#include "engine/core/Files.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "player/PlayerCharacter.h"

using namespace Kestrin;
using engine::Vec3;

namespace {
constexpr int kAnimals = 200;
constexpr float kDt = 1.f / 60.f;
constexpr double kTargetMicros = 300.0;
constexpr float kNearRadius = 24.f;    // all within the culling and activity ranges
constexpr float kIslandRadius = 50.f;  // the walkable island

enum class Crowd { None, Still, Pushed, Near, Spread };

// The body walking about as a wandering rabbit does, without the creature
// code: a new point near home every few seconds, the velocity set every
// step, a turn to face the way, the walk played.
class Pusher : public engine::Component {
 public:
  Vec3 home{0.f};
  Vec3 target{0.f};
  float timer = 0.f;
  engine::Rigidbody* body = nullptr;
  engine::Animator* animator = nullptr;

  void FixedUpdate() override {
    const float dt = engine::Time::fixed_delta_time;
    timer -= dt;
    if (timer < 0.f) {
      timer = engine::Random::Range(5.f, 7.f);
      target = home + Vec3(engine::Random::Range(-3.f, 3.f), 0.f, engine::Random::Range(-3.f, 3.f));
    }
    Vec3 d = target - transform()->position();
    d.y = 0.f;
    const bool walking = engine::Magnitude(d) > 0.3f;
    body->SetVelocity(walking ? engine::SafeNormalize(d) * 1.2f : Vec3(0.f));
    if (walking) body->MoveRotation(engine::LookRotation(engine::SafeNormalize(d), engine::vec3::up));
    if (animator) animator->SetBool("Move", walking);
  }
};

struct Frames {
  double median = 0.0;
  double p99 = 0.0;  // the slowest frames but one in a hundred
};

bool LoadContent() {
  static bool loaded = false;
  if (loaded) return true;
  static const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("kestrin-creatures-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  engine::SetDataFolder(folder);  // a fresh game, whatever the user has saved
  engine::LoadReport report;
  loaded = engine::AssetDatabase::Main().LoadFolder(KESTRIN_SOURCE_CONTENT_DIR, report);
  return loaded;
}

// A point on open ground: on the island, out of the lake.
Vec3 RandomPoint(const Vec3& center, float radius) {
  for (;;) {
    const Vec3 p = center + Vec3(engine::Random::Range(-radius, radius), 0.f, engine::Random::Range(-radius, radius));
    const float lx = (p.x - 20.f) / 13.f, lz = (p.z - 16.f) / 9.f;
    if (std::hypot(p.x, p.z) < kIslandRadius && lx * lx + lz * lz > 1.f) return p;
  }
}

// The island, its own creatures and `crowd`; a few frames in.
void BuildIsland(Crowd crowd) {
  engine::SceneManager::Unload();
  engine::Random::InitState(17);
  engine::SceneManager::LoadNow("island");
  engine::SceneManager::Step(kDt);
  const engine::Template* rabbit = engine::AssetDatabase::Main().Find<engine::Template>("rabbit");
  const PlayerCharacter* player = PlayerCharacter::GetFirst();
  const Vec3 focus = player ? player->GetPosition() : Vec3(0.f);
  if (crowd != Crowd::None && rabbit)
    for (int i = 0; i < kAnimals; ++i) {
      const Vec3 p = RandomPoint(crowd == Crowd::Spread ? Vec3(0.f) : focus,
                                 crowd == Crowd::Spread ? kIslandRadius : kNearRadius);
      engine::GameObject* obj = engine::Instantiate(rabbit, p, engine::QuatIdentity());
      if (crowd == Crowd::Still || crowd == Crowd::Pushed) {
        // The behaviour off, the model animated: standing and breathing, or pushed about.
        obj->GetComponent<Character>()->SetEnabled(false);
        AnimalWild* wild = obj->GetComponent<AnimalWild>();
        wild->SetEnabled(false);
        if (wild->animator) wild->animator->SetEnabled(true);
        if (crowd == Crowd::Pushed) {
          Pusher* pusher = obj->AddComponent<Pusher>();
          pusher->home = p;
          pusher->body = obj->GetComponent<engine::Rigidbody>();
          pusher->animator = wild->animator;
        }
      }
    }
  for (int i = 0; i < 30; ++i) engine::SceneManager::Step(kDt);
}

Frames Measure(int frames) {
  using clock = std::chrono::steady_clock;
  std::vector<double> times;
  for (int i = 0; i < frames; ++i) {
    const auto t0 = clock::now();
    engine::SceneManager::Step(kDt);
    times.push_back(std::chrono::duration<double, std::micro>(clock::now() - t0).count());
  }
  std::sort(times.begin(), times.end());
  return {times[times.size() / 2], times[times.size() * 99 / 100]};
}

void BM_IslandFrame(benchmark::State& state, Crowd crowd) {
  if (!LoadContent()) {
    state.SkipWithError("the content did not load");
    return;
  }
  BuildIsland(crowd);
  for (auto _ : state) engine::SceneManager::Step(kDt);
  state.counters["creatures"] = static_cast<double>(Character::GetAll().size());
  engine::SceneManager::Unload();
}
BENCHMARK_CAPTURE(BM_IslandFrame, Alone, Crowd::None)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IslandFrame, With200Still, Crowd::Still)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IslandFrame, With200PushedAbout, Crowd::Pushed)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IslandFrame, With200WanderingNear, Crowd::Near)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IslandFrame, With200WanderingSpread, Crowd::Spread)->Unit(benchmark::kMicrosecond);

void Report() {
  if (!LoadContent()) return;
  constexpr int kFrames = 1800;  // 30 s: every rabbit takes a few wander steps and asks for paths
  Frames f[5];
  for (Crowd c : {Crowd::None, Crowd::Still, Crowd::Pushed, Crowd::Near, Crowd::Spread}) {
    BuildIsland(c);
    f[static_cast<int>(c)] = Measure(kFrames);
  }
  const Frames& alone = f[0];
  const Frames& still = f[1];
  const Frames& pushed = f[2];
  const Frames& near = f[3];
  const Frames& spread = f[4];
  std::printf("island frame, median (99th percentile) over %d frames: alone %.0f us (%.0f); with %d rabbits standing "
              "%.0f us (%.0f), their bodies pushed about %.0f us (%.0f), wandering near the camera %.0f us (%.0f), "
              "spread over the island %.0f us (%.0f)\n",
              kFrames, alone.median, alone.p99, kAnimals, still.median, still.p99, pushed.median, pushed.p99,
              near.median, near.p99, spread.median, spread.p99);
  const double logic = near.median - pushed.median;
  std::printf("%d wandering rabbits: the creature code (behaviour, movement, probes, paths) %.0f us a frame over the "
              "same bodies pushed about (%.2f us each; target %.0f us): %s; with their moving bodies %.0f us over "
              "standing ones; bodies, models and all %.0f us over the island alone\n",
              kAnimals, logic, logic / kAnimals, kTargetMicros, logic <= kTargetMicros ? "met" : "NOT met",
              near.median - still.median, near.median - alone.median);
  engine::SceneManager::Unload();
}
}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv, Report); }
