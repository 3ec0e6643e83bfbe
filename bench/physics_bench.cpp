// Ray casts in a crowded scene and navigation on a large island: the cost of
// one ray among 5,000 colliders, of one path query on a 200 m x 200 m nav mesh
// with obstacles, and of building that nav mesh. The three figures are
// printed against their targets at the end of the run. The cost of a fixed
// step of that crowded scene is shown too, for scale.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "BenchMain.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

using namespace engine;

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kHalf = 100.f;  // the island is 200 m x 200 m
constexpr int kColliders = 5000;
constexpr int kRays = 10000;
constexpr int kPaths = 1000;

void AddFloor(Scene* s) {
  auto* floor = s->CreateObject("floor")->AddComponent<MeshCollider>();
  floor->gameObject()->SetLayer(9);
  floor->SetMesh({{-kHalf, 0, -kHalf}, {-kHalf, 0, kHalf}, {kHalf, 0, kHalf}, {kHalf, 0, -kHalf}}, {0, 1, 2, 0, 2, 3});
}

Vec3 RandomGround() { return Vec3(Random::Range(-kHalf, kHalf), 0.f, Random::Range(-kHalf, kHalf)); }

// 5,000 colliders: the floor and a mix of rocks (boxes), bushes (spheres)
// and trees (capsules) of various sizes, some of them triggers.
Scene* MakeCrowdedScene() {
  Random::InitState(7);
  Scene* s = SceneManager::CreateScene("rays");
  AddFloor(s);
  for (int i = 1; i < kColliders; ++i) {
    GameObject* go = s->CreateObject("o");
    go->SetLayer(i % 3 == 0 ? 2 : 0);
    go->transform()->SetPosition(RandomGround() + Vec3(0, Random::Range(0.f, 2.f), 0));
    go->transform()->SetRotation(Euler(0, Random::Range(0.f, 360.f), 0));
    float size = Random::Range(0.3f, 2.5f);
    switch (i % 3) {
      case 0:
        go->AddComponent<BoxCollider>()->SetSize(Vec3(size, size * 0.6f, size));
        break;
      case 1:
        go->AddComponent<SphereCollider>()->SetRadius(size * 0.5f);
        break;
      default: {
        auto* c = go->AddComponent<CapsuleCollider>();
        c->SetRadius(size * 0.2f);
        c->SetHeight(size * 2.f);
        break;
      }
    }
    if (i % 50 == 0) go->GetComponent<Collider>()->SetTrigger(true);
  }
  return s;
}

// Half the rays probe the ground from above, half look sideways across the
// island for up to 40 m, as line-of-sight and obstacle checks do.
struct Ray {
  Vec3 origin, dir;
  float length;
  int mask;
};
std::vector<Ray> MakeRays() {
  Random::InitState(11);
  std::vector<Ray> rays;
  for (int i = 0; i < kRays; ++i) {
    if (i % 2 == 0) {
      rays.push_back({RandomGround() + Vec3(0, 10, 0), vec3::down, 12.f, i % 4 == 0 ? kAllLayers : (1 << 9)});
    } else {
      float a = Random::Range(0.f, 360.f);
      rays.push_back({RandomGround() + Vec3(0, 1, 0), Euler(0, a, 0) * vec3::forward, 40.f, kAllLayers});
    }
  }
  return rays;
}

double TimeRays(const std::vector<Ray>& rays, int& hits) {
  hits = 0;
  RaycastHit hit;
  auto t0 = Clock::now();
  for (const Ray& r : rays)
    hits += Physics::Raycast(r.origin, r.dir, hit, r.length, r.mask, QueryTriggers::Ignore) ? 1 : 0;
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The island's obstacles: 600 rocks and 24 long walls.
Scene* MakeIsland() {
  Random::InitState(3);
  Scene* s = SceneManager::CreateScene("island");
  AddFloor(s);
  for (int i = 0; i < 600; ++i) {
    GameObject* go = s->CreateObject("rock");
    go->transform()->SetPosition(RandomGround() + Vec3(0, 1, 0));
    go->transform()->SetRotation(Euler(0, Random::Range(0.f, 360.f), 0));
    float size = Random::Range(1.f, 4.f);
    go->AddComponent<BoxCollider>()->SetSize(Vec3(size, 2.f, size));
  }
  for (int i = 0; i < 24; ++i) {
    GameObject* go = s->CreateObject("wall");
    go->transform()->SetPosition(RandomGround() + Vec3(0, 1.5f, 0));
    go->transform()->SetRotation(Euler(0, Random::Range(0.f, 180.f), 0));
    go->AddComponent<BoxCollider>()->SetSize(Vec3(Random::Range(10.f, 30.f), 3.f, 1.f));
  }
  return s;
}

void BM_Raycast(benchmark::State& state) {
  MakeCrowdedScene();
  std::vector<Ray> rays = MakeRays();
  int hits = 0;
  for (auto _ : state) benchmark::DoNotOptimize(TimeRays(rays, hits));
  state.SetItemsProcessed(state.iterations() * kRays);
  state.counters["hit_fraction"] = static_cast<double>(hits) / kRays;
  SceneManager::Unload();
}
BENCHMARK(BM_Raycast)->Unit(benchmark::kMillisecond);

// One fixed step of the crowded scene with 50 capsule bodies walking about
// and 20 trigger zones: sync, simulation, write-back and contacts.
void BM_FixedStep(benchmark::State& state) {
  Scene* s = MakeCrowdedScene();
  std::vector<Rigidbody*> bodies;
  for (int i = 0; i < 50; ++i) {
    GameObject* go = s->CreateObject("walker");
    go->transform()->SetPosition(RandomGround() + Vec3(0, 3, 0));
    go->AddComponent<CapsuleCollider>()->SetCenter({0, 1, 0});
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetFreezeRotation(true);
    bodies.push_back(rb);
  }
  for (int i = 0; i < 20; ++i) {
    GameObject* go = s->CreateObject("zone");
    go->transform()->SetPosition(RandomGround());
    auto* b = go->AddComponent<BoxCollider>();
    b->SetSize({10, 4, 10});
    b->SetTrigger(true);
  }
  PhysicsWorld* world = s->GetSystem<PhysicsWorld>();
  int step = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < bodies.size(); ++i) {
      float a = static_cast<float>(step + static_cast<int>(i) * 37) * 0.5f;
      bodies[i]->SetVelocity(Euler(0, a, 0) * vec3::forward * 4.f + Vec3(0, bodies[i]->velocity().y, 0));
    }
    world->FixedStep(0.02f);
    ++step;
  }
  SceneManager::Unload();
}
BENCHMARK(BM_FixedStep)->Unit(benchmark::kMicrosecond)->Iterations(500);

void BM_NavPath(benchmark::State& state) {
  Scene* s = MakeIsland();
  NavMesh* nav = s->GetOrAddSystem<NavMesh>();
  nav->Build(s);
  Random::InitState(5);
  std::vector<Vec3> corners;
  for (auto _ : state) {
    Vec3 a = RandomGround(), b = RandomGround();
    benchmark::DoNotOptimize(nav->FindPath(a, b, 1, corners));
  }
  SceneManager::Unload();
}
BENCHMARK(BM_NavPath)->Unit(benchmark::kMicrosecond);

void BM_NavBuild(benchmark::State& state) {
  Scene* s = MakeIsland();
  NavMeshGeometry geometry = NavMesh::CollectGeometry(s);
  NavMesh* nav = s->GetOrAddSystem<NavMesh>();
  for (auto _ : state) benchmark::DoNotOptimize(nav->Build(geometry));
  SceneManager::Unload();
}
BENCHMARK(BM_NavBuild)->Unit(benchmark::kMillisecond)->Iterations(3);

// The three figures, measured once more on their own, against the targets.
void Report() {
  Time::ResetAll();
  MakeCrowdedScene();
  std::vector<Ray> rays = MakeRays();
  int hits = 0;
  TimeRays(rays, hits);  // warm up
  double best = 1e9;
  for (int r = 0; r < 5; ++r) best = std::min(best, TimeRays(rays, hits));
  double ray_us = best / kRays * 1e6;
  // A ray right after a collider moved pays for bringing it up to date.
  GameObject* mover = SceneManager::GetCurrentScene()->CreateObject("mover");
  mover->AddComponent<SphereCollider>();
  RaycastHit probe;
  auto m0 = Clock::now();
  for (int i = 0; i < 1000; ++i) {
    mover->transform()->SetPosition(Vec3(static_cast<float>(i), 0, 0));
    Physics::Raycast(rays[static_cast<size_t>(i)].origin, rays[static_cast<size_t>(i)].dir, probe,
                     rays[static_cast<size_t>(i)].length);
  }
  double moved_us = std::chrono::duration<double>(Clock::now() - m0).count() / 1000 * 1e6;
  SceneManager::Unload();

  Scene* s = MakeIsland();
  NavMesh* nav = s->GetOrAddSystem<NavMesh>();
  auto t0 = Clock::now();
  bool built = nav->Build(s);
  double build_s = std::chrono::duration<double>(Clock::now() - t0).count();

  Random::InitState(5);
  std::vector<double> times;
  std::vector<Vec3> corners;
  int complete = 0;
  for (int i = 0; i < kPaths; ++i) {
    Vec3 a = RandomGround(), b = RandomGround();
    auto p0 = Clock::now();
    complete += nav->FindPath(a, b, 1, corners) ? 1 : 0;
    times.push_back(std::chrono::duration<double>(Clock::now() - p0).count());
  }
  // The same build on one thread, as on a machine with a single core to spare.
  NavMeshGeometry geometry = NavMesh::CollectGeometry(s);
  NavMeshBuildSettings one;
  one.threads = 1;
  NavMesh single;
  auto s0 = Clock::now();
  single.Build(geometry, one);
  double single_s = std::chrono::duration<double>(Clock::now() - s0).count();
  std::sort(times.begin(), times.end());
  double median_us = times[times.size() / 2] * 1e6;
  std::printf("\n%-58s %10s %10s  %s\n", "measure", "measured", "target", "");
  std::printf("%-58s %8.2f us %8.2f us  %s  (%d of %d hit)\n", "ray cast among 5,000 colliders (mean of 10,000)", ray_us,
              3.0, ray_us <= 3.0 ? "ok" : "OVER", hits, kRays);
  std::printf("%-58s %8.2f us %10s\n", "  the same right after a collider moved", moved_us, "-");
  std::printf("%-58s %8.1f us %8.1f us  %s  (%d of %d complete)\n",
              "path query on a 200 m x 200 m nav mesh (median of 1,000)", median_us, 100.0,
              median_us <= 100.0 ? "ok" : "OVER", complete, kPaths);
  std::printf("%-58s %8.0f ms %8.0f ms  %s  (%d tiles, %d polygons%s)\n", "building that nav mesh", build_s * 1e3,
              1000.0, build_s <= 1.0 ? "ok" : "OVER", nav->tile_count(), nav->polygon_count(),
              built ? "" : ", FAILED");
  std::printf("%-58s %8.0f ms %8.0f ms  %s\n", "  the same on one thread", single_s * 1e3, 1000.0,
              single_s <= 1.0 ? "ok" : "OVER");
  SceneManager::Unload();
}

}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv, Report); }
