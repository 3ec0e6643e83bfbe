// Generating the shipped island (content/scenes/generated.json: 24 zones in
// a 120 m square, five biomes) from a seed: the whole rebuild a scene start
// does, and its heavy steps on their own. Reported, not asserted; the whole
// rebuild should stay well under a quarter of a second on a phone, since it
// runs in one frame behind the black overlay.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "BenchMain.h"
#include "core/PlayerData.h"
#include "data/TheData.h"
#include "engine/content/AssetDatabase.h"
#include "engine/core/Files.h"
#include "engine/core/Random.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "worldgen/BiomeZone.h"
#include "worldgen/Voronoi.h"
#include "worldgen/WorldGenerator.h"

using namespace Kestrin;
using namespace Kestrin::WorldGen;

namespace {

struct Fixture {
  std::filesystem::path folder;
  WorldGenerator* gen = nullptr;

  Fixture() {
    folder = std::filesystem::temp_directory_path() / ("kestrin-worldgen-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    engine::SetDataFolder(folder);
    engine::LoadReport report;
    engine::AssetDatabase::Main().LoadFolder(KESTRIN_SOURCE_CONTENT_DIR, report);
    engine::Random::InitState(1);
    engine::SceneManager::LoadNow("generated");
    engine::SceneManager::Step(1.f / 60.f);  // the first frame builds the world once
    gen = WorldGenerator::Get();
    if (!gen) std::fprintf(stderr, "no WorldGenerator in the scene \"generated\"\n");
  }
  ~Fixture() {
    engine::SceneManager::Unload();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
};

Fixture& F() {
  static Fixture f;
  return f;
}

// Old worlds are freed at the end of a frame, as in play.
void EndFrame() { engine::SceneManager::Step(0.f); }

void BM_WholeWorld(benchmark::State& state) {
  WorldGenerator* gen = F().gen;
  if (!gen) return state.SkipWithError("no generator");
  int seed = 1;
  size_t objects = 0;
  for (auto _ : state) {
    gen->GenerateRandomWorld(seed++);
    state.PauseTiming();
    objects = 0;
    for (const auto& z : gen->zones)
      if (z.get()) objects += z->spawned_items.size();
    EndFrame();
    state.ResumeTiming();
  }
  state.counters["zones"] = static_cast<double>(gen->zones.size());
  state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_WholeWorld)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_VoronoiOnly(benchmark::State& state) {
  WorldGenerator* gen = F().gen;
  if (!gen) return state.SkipWithError("no generator");
  int seed = 1;
  for (auto _ : state) {
    engine::Random::InitState(seed++);
    Voronoi::Generate(gen->map_size, gen->nb_zones);
    benchmark::DoNotOptimize(Voronoi::cells.data());
  }
}
BENCHMARK(BM_VoronoiOnly)->Unit(benchmark::kMicrosecond);

// A hundred zones, the most the layout is meant for.
void BM_VoronoiHundredZones(benchmark::State& state) {
  int seed = 1;
  for (auto _ : state) {
    engine::Random::InitState(seed++);
    Voronoi::Generate(200.f, 100.f);
    benchmark::DoNotOptimize(Voronoi::cells.data());
  }
}
BENCHMARK(BM_VoronoiHundredZones)->Unit(benchmark::kMillisecond);

void BM_ObjectsAndUids(benchmark::State& state) {
  WorldGenerator* gen = F().gen;
  if (!gen) return state.SkipWithError("no generator");
  gen->GenerateRandomWorld(7);
  for (auto _ : state) {
    gen->GenerateAllBiomesObjects();
    gen->GenerateAllUID();
    state.PauseTiming();
    EndFrame();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ObjectsAndUids)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_NavMesh(benchmark::State& state) {
  WorldGenerator* gen = F().gen;
  if (!gen) return state.SkipWithError("no generator");
  gen->GenerateRandomWorld(7);
  EndFrame();
  for (auto _ : state) gen->GenerateNavPath();
}
BENCHMARK(BM_NavMesh)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv); }
