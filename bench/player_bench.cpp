// The player character's share of a frame: one frame (one 0.02 s physics
// step) of a scene where 8 player characters walk to points, against the
// same scene with 8 bare capsule bodies pushed by velocity, and one frame
// of a single player following a navigation path of 20 corners. Report
// only; nothing here is a pass/fail target.

#include <benchmark/benchmark.h>

#include <vector>

#include "BenchMain.h"
#include "core/PlayerData.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterInventory.h"
#include "player/PlayerControls.h"

using namespace engine;
using namespace Kestrin;

namespace {

constexpr float kDt = 0.02f;
constexpr int kPlayers = 8;

Scene* MakeScene(const char* name) {
  Time::ResetAll();
  Time::fixed_delta_time = kDt;
  Random::InitState(9);
  PlayerData::NewGame("bench");
  Scene* s = SceneManager::CreateScene(name);
  GameObject* floor = s->CreateObject("floor");
  floor->SetLayer(9);
  floor->transform()->SetPosition({0, -0.5f, 0});
  floor->AddComponent<BoxCollider>()->SetSize({200, 1, 200});
  // A few rocks the probes and bodies meet, off the strip the path bench walks.
  for (int i = 0; i < 40; ++i) {
    GameObject* rock = s->CreateObject("rock");
    const float x = Random::Range(5.f, 40.f) * (i % 2 ? 1.f : -1.f);
    rock->transform()->SetPosition({x, 0.5f, Random::Range(-40.f, 40.f)});
    rock->AddComponent<BoxCollider>()->SetSize({1.5f, 1.f, 1.5f});
  }
  return s;
}

GameObject* Body(Scene* s, const Vec3& pos) {
  GameObject* go = s->CreateObject("body");
  go->transform()->SetPosition(pos);
  auto* rb = go->AddComponent<Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetFreezeRotation(true);
  auto* capsule = go->AddComponent<CapsuleCollider>();
  capsule->SetCenter({0, 1, 0});
  capsule->SetRadius(0.4f);
  capsule->SetFriction(0.f);
  return go;
}

PlayerCharacter* Player(Scene* s, const Vec3& pos, int id) {
  s->BeginBuild();
  GameObject* go = Body(s, pos);
  go->AddComponent<PlayerControls>()->player_id = id;
  auto* p = go->AddComponent<PlayerCharacter>();
  p->player_id = id;
  go->AddComponent<PlayerCharacterInventory>();
  s->EndBuild();
  return p;
}

Vec3 RandomPoint() { return {Random::Range(-40.f, 40.f), 0.f, Random::Range(-40.f, 40.f)}; }

// A bare body walking the way the character does, without its logic.
class Pusher : public Component {
 public:
  Vec3 target{0.f};
  void FixedUpdate() override {
    auto* rb = GetComponent<Rigidbody>();
    Vec3 d = target - transform()->position();
    d.y = 0.f;
    if (Magnitude(d) < 0.3f) target = RandomPoint();
    rb->SetVelocity(SafeNormalize(d) * 4.f);
  }
};

void BM_EightBareBodies(benchmark::State& state) {
  Scene* s = MakeScene("bodies");
  for (int i = 0; i < kPlayers; ++i) {
    auto* p = Body(s, RandomPoint())->AddComponent<Pusher>();
    p->target = RandomPoint();
  }
  SceneManager::Step(kDt);
  for (auto _ : state) SceneManager::Step(kDt);
  SceneManager::Unload();
  PlayerData::Unload();
}
BENCHMARK(BM_EightBareBodies)->Unit(benchmark::kMicrosecond)->Iterations(3000);

void BM_EightPlayerCharacters(benchmark::State& state) {
  Scene* s = MakeScene("players");
  std::vector<PlayerCharacter*> players;
  for (int i = 0; i < kPlayers; ++i) players.push_back(Player(s, RandomPoint(), i));
  SceneManager::Step(kDt);
  for (PlayerCharacter* p : players) p->MoveTo(RandomPoint());
  int walks = 0;
  for (auto _ : state) {
    SceneManager::Step(kDt);
    state.PauseTiming();
    for (PlayerCharacter* p : players)
      if (!p->IsAutoMove()) {
        p->MoveTo(RandomPoint());
        ++walks;
      }
    state.ResumeTiming();
  }
  state.counters["walks_done"] = walks;
  SceneManager::Unload();
  PlayerData::Unload();
}
BENCHMARK(BM_EightPlayerCharacters)->Unit(benchmark::kMicrosecond)->Iterations(3000);

void BM_PlayerOnTwentyCornerPath(benchmark::State& state) {
  Scene* s = MakeScene("path");
  PlayerCharacter* p = Player(s, {0, 0, 0}, 0);
  p->use_navpath = true;
  SceneManager::Step(kDt);
  // A zigzag of 20 corners, 2 m apart, as a path around obstacles gives.
  std::vector<Vec3> corners;
  for (int i = 0; i < 20; ++i) corners.push_back({(i % 2) ? 1.5f : -1.5f, 0.f, 2.f * static_cast<float>(i)});
  auto start = [&] {
    p->PlaceGamePlayer({0, 0, -2});
    p->MoveTo(corners.back());
    p->path_found = true;
    p->path_index = 0;
    p->nav_paths = corners;
  };
  start();
  int laps = 0;
  for (auto _ : state) {
    SceneManager::Step(kDt);
    if (!p->IsAutoMove()) {
      state.PauseTiming();
      ++laps;
      start();
      state.ResumeTiming();
    }
  }
  state.counters["laps"] = laps;
  SceneManager::Unload();
  PlayerData::Unload();
}
BENCHMARK(BM_PlayerOnTwentyCornerPath)->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv); }
