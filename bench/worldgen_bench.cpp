// Generating an island like the shipped one (content/scenes/generated.json:
// the island terrain, sea and beaches, lakes, a camp) at 24, 100 and 400
// zones, the square grown with the zone count so that a zone keeps its size:
// the whole generation, its navigation mesh and its Voronoi step, on one
// core and with the worker threads. The figures are printed against their
// targets at the end; nothing is asserted.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>

#include "BenchMain.h"
#include "engine/content/AssetDatabase.h"
#include "engine/core/Files.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/platform/PlatformServices.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "worldgen/BiomeZone.h"
#include "worldgen/Voronoi.h"
#include "worldgen/WorldGenerator.h"

using namespace Kestrin;
using namespace Kestrin::WorldGen;

namespace {

// The rows of the report. The registrations below spell out their own sizes; a size listed here
// but not run there shows as -1.0 ms.
constexpr int kZoneCounts[] = {24, 100, 400};

// The loaded content, the scene and its generator, shared by every benchmark in the process.
// Settings changed on the generator therefore last into the next benchmark. When the scene has no
// generator, gen stays null and the benchmarks that need it skip.
struct Fixture {
  std::filesystem::path folder;
  WorldGenerator* gen = nullptr;
  // Replaced by the scene's own values when there is a generator; without one they still let
  // MapSize work.
  float shipped_size = 100.f, shipped_zones = 150.f;

  Fixture() {
    // The process id keeps two runs at the same time out of each other's folder.
    folder = std::filesystem::temp_directory_path() / ("kestrin-worldgen-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // Set before the content and the scene load, so the data folder is already the temporary one
    // when they do.
    engine::SetDataFolder(folder);
    engine::LoadReport report;
    engine::AssetDatabase::Main().LoadFolder(KESTRIN_SOURCE_CONTENT_DIR, report);
    engine::Random::InitState(1);
    engine::SceneManager::LoadNow("generated");
    gen = WorldGenerator::Get();
    if (!gen) {
      std::fprintf(stderr, "no WorldGenerator in the scene \"generated\"\n");
      return;
    }
    // Generated here, never at the scene's start, and never from the cache.
    gen->mode = WorldGeneratorMode::Editor;
    gen->cache_worlds = false;
    // Read before the first Configure overwrites them, since every other size is scaled from these
    // two.
    shipped_size = gen->map_size;
    shipped_zones = gen->nb_zones;
    // The first frame runs only now, with the mode already changed.
    engine::SceneManager::Step(1.f / 60.f);
  }
  ~Fixture() {
    engine::SceneManager::Unload();
    // With an error code a failed removal is ignored; an exception leaving the destructor would
    // end the program.
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  // Half the square's side for this many zones at the shipped zone size.
  float MapSize(int zones) const { return shipped_size * std::sqrt(static_cast<float>(zones) / shipped_zones); }
  // Needs a generator. The side grows with the square root of the zone count, so the area per zone
  // stays the same: from 150 zones at size 100, 600 zones give size 200.
  void Configure(int zones, int threads) {
    gen->nb_zones = static_cast<float>(zones);
    gen->map_size = MapSize(zones);
    gen->worker_threads = threads;
  }
};

// Built on first use, so loading happens in the first benchmark that runs, ahead of its timed
// loop.
Fixture& F() {
  static Fixture f;
  return f;
}

// Old worlds are freed at the end of a frame, as in play.
void EndFrame() { engine::SceneManager::Step(0.f); }

// An entry in zones can come back null and is then passed over.
size_t PlacedObjects(const WorldGenerator& gen) {
  size_t n = 0;
  for (const auto& z : gen.zones)
    if (const BiomeZone* zone = z.get()) n += zone->spawned_items.size();
  return n;
}

// Mean milliseconds per run, by (what, zones, threads), for the report.
std::map<std::tuple<std::string, int, int>, double> g_ms;
// Filled by BM_WholeWorld alone; for a size that was not run the report shows 0.
std::map<int, size_t> g_objects;

// A later call with the same key replaces the earlier mean. The guard avoids dividing by zero when
// nothing ran. A total of 1,500 ms over 5 iterations is kept as 300.
void Record(benchmark::State& state, const std::string& what, int zones, int threads, double total_ms) {
  if (state.iterations() > 0) g_ms[{what, zones, threads}] = total_ms / static_cast<double>(state.iterations());
}

// Only the difference between two readings means anything, as a steady clock has no fixed starting
// point.
double NowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Arguments: zones, worker threads (0: one per hardware thread).
void BM_WholeWorld(benchmark::State& state) {
  Fixture& f = F();
  if (!f.gen) return state.SkipWithError("no generator");
  const int zones = static_cast<int>(state.range(0)), threads = static_cast<int>(state.range(1));
  f.Configure(zones, threads);
  // Each run starts again at seed 1, so one core and the worker threads generate from the same
  // series of seeds.
  int seed = 1;
  double total = 0;
  for (auto _ : state) {
    const double t0 = NowMs();
    f.gen->GenerateRandomWorld(seed++);
    // The report uses this sum and not the library's own time; both leave out the counting and the
    // frame end below.
    total += NowMs() - t0;
    state.PauseTiming();
    g_objects[zones] = PlacedObjects(*f.gen);
    state.counters["zones"] = static_cast<double>(f.gen->zones.size());
    state.counters["objects"] = static_cast<double>(g_objects[zones]);
    if (const engine::NavMesh* nav = f.gen->scene()->GetSystem<engine::NavMesh>())
      state.counters["nav_tiles"] = nav->tile_count();
    // Must happen in every iteration, or the replaced worlds would pile up, and with the clock
    // paused, so that freeing them is not counted as generation.
    EndFrame();
    state.ResumeTiming();
  }
  Record(state, "whole", zones, threads, total);
}
BENCHMARK(BM_WholeWorld)
    ->ArgsProduct({{24, 100, 400}, {1, 0}})
    ->ArgNames({"zones", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void BM_NavMesh(benchmark::State& state) {
  Fixture& f = F();
  if (!f.gen) return state.SkipWithError("no generator");
  const int zones = static_cast<int>(state.range(0)), threads = static_cast<int>(state.range(1));
  f.Configure(zones, threads);
  // One world from a fixed seed is made before the loop. Only its navigation mesh is rebuilt in
  // the timed part.
  f.gen->GenerateRandomWorld(7);
  EndFrame();
  double total = 0;
  for (auto _ : state) {
    const double t0 = NowMs();
    f.gen->GenerateNavPath();
    total += NowMs() - t0;
  }
  state.counters["objects"] = static_cast<double>(PlacedObjects(*f.gen));
  if (const engine::NavMesh* nav = f.gen->scene()->GetSystem<engine::NavMesh>())
    state.counters["nav_tiles"] = nav->tile_count();
  Record(state, "navigation", zones, threads, total);
}
BENCHMARK(BM_NavMesh)
    ->ArgsProduct({{24, 100, 400}, {1, 0}})
    ->ArgNames({"zones", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// Uses nothing of the fixture but MapSize, so it also runs without a generator.
void BM_Voronoi(benchmark::State& state) {
  Fixture& f = F();
  const int zones = static_cast<int>(state.range(0));
  const float size = f.MapSize(zones);
  int seed = 1;
  double total = 0;
  for (auto _ : state) {
    // Seeded before the clock is read, so the report's figure covers the diagram alone. Another
    // seed each time averages over different layouts.
    engine::Random::InitState(seed++);
    const double t0 = NowMs();
    Voronoi::Generate(size, static_cast<float>(zones));
    total += NowMs() - t0;
    benchmark::DoNotOptimize(Voronoi::cells.data());
  }
  // Generate leaves its result in the static cells, so this counts the diagram of the last seed.
  state.counters["cells"] = static_cast<double>(Voronoi::cells.size());
  Record(state, "voronoi", zones, 1, total);
}
// The size of 800 has no row in the table; the report uses it for the growth figures.
BENCHMARK(BM_Voronoi)->Arg(24)->Arg(100)->Arg(400)->Arg(800)->ArgName("zones")->Unit(benchmark::kMillisecond);

// Placing every zone's objects and uids again over the same layout.
void BM_ObjectsAndUids(benchmark::State& state) {
  Fixture& f = F();
  if (!f.gen) return state.SkipWithError("no generator");
  const int zones = static_cast<int>(state.range(0));
  f.Configure(zones, 1);
  f.gen->GenerateRandomWorld(7);
  double total = 0;
  for (auto _ : state) {
    const double t0 = NowMs();
    f.gen->GenerateAllBiomesObjects();
    // Comes after the placing, so that the new objects exist when the ids are given out.
    f.gen->GenerateAllUID();
    total += NowMs() - t0;
    state.PauseTiming();
    EndFrame();
    state.ResumeTiming();
  }
  state.counters["objects"] = static_cast<double>(PlacedObjects(*f.gen));
  Record(state, "objects", zones, 1, total);
}
BENCHMARK(BM_ObjectsAndUids)->Arg(24)->Arg(100)->Arg(400)->ArgName("zones")->Unit(benchmark::kMillisecond)->Iterations(5);

// The shipped island started twice in a row in one data folder: the first
// start makes the world and keeps it, the second loads it. The same span
// both times: from the start of generation to the world standing.
void BM_KeptWorld(benchmark::State& state) {
  Fixture& f = F();
  if (!f.gen) return state.SkipWithError("no generator");
  const bool second = state.range(0) != 0;
  // Earlier benchmarks leave their own size in the shared generator, so the shipped one is put
  // back first.
  f.gen->nb_zones = f.shipped_zones;
  f.gen->map_size = f.shipped_size;
  f.gen->worker_threads = 1;
  f.gen->mode = WorldGeneratorMode::Runtime;
  f.gen->cache_worlds = true;
  int seed = 100;
  double total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::error_code ec;
    // Clears what earlier iterations kept. A first start then finds nothing to load, and a second
    // start finds only the world made just below.
    std::filesystem::remove_all(f.folder / "worlds", ec);
    ++seed;
    if (second) {
      // Makes and keeps the world outside the timing, with the same seed that the timed start asks
      // for.
      f.gen->GenerateRandomWorld(seed);
      engine::PlatformServices::Worker().Drain();  // the kept world is written on the worker
      EndFrame();
    }
    state.ResumeTiming();
    const double t0 = NowMs();
    f.gen->GenerateRandomWorld(seed);
    total += NowMs() - t0;
    state.PauseTiming();
    // Waits for pending writes, so that none is still going when the next iteration removes the
    // folder.
    engine::PlatformServices::Worker().Drain();
    // Checks that the run measured what it claims: a first start must have generated its world and
    // a second must have loaded it.
    if (f.gen->IsFromCache() != second) state.SkipWithError("the kept world was not (or was) taken");
    state.counters["objects"] = static_cast<double>(PlacedObjects(*f.gen));
    EndFrame();
    state.ResumeTiming();
  }
  // Put back for the benchmarks that follow, which expect to generate without the cache.
  f.gen->mode = WorldGeneratorMode::Editor;
  f.gen->cache_worlds = false;
  // Filed under 0 zones, a key no other benchmark uses; Report looks it up the same way.
  Record(state, second ? "kept second" : "kept first", 0, 1, total);
}
BENCHMARK(BM_KeptWorld)->Arg(0)->Arg(1)->ArgName("second")->Unit(benchmark::kMillisecond)->Iterations(5);

void Report() {
  // Gives -1 for a figure that was never recorded, which verdict turns into "not run".
  auto ms = [](const char* what, int zones, int threads) {
    auto it = g_ms.find({what, zones, threads});
    return it == g_ms.end() ? -1.0 : it->second;
  };
  auto verdict = [](double v, double target) { return v < 0 ? "not run" : v <= target ? "met" : "MISSED"; };
  std::printf("\nworld generation (island terrain, zones the shipped size):\n");
  std::printf("%6s %8s %9s | %12s %12s | %12s %12s | %9s %9s\n", "zones", "side m", "objects", "whole 1 core",
              "whole thrds", "nav 1 core", "nav threads", "voronoi", "objects");
  // MapSize is half the side, hence the doubling. The Voronoi and object figures exist for one
  // thread only.
  for (int z : kZoneCounts)
    std::printf("%6d %8.0f %9zu | %9.1f ms %9.1f ms | %9.1f ms %9.1f ms | %6.2f ms %6.1f ms\n", z,
                2.f * F().MapSize(z), g_objects[z], ms("whole", z, 1), ms("whole", z, 0), ms("navigation", z, 1),
                ms("navigation", z, 0), ms("voronoi", z, 1), ms("objects", z, 1));
  std::printf("100 zones whole on one core <= 300 ms: %s; with the worker threads <= 100 ms: %s\n",
              verdict(ms("whole", 100, 1), 300), verdict(ms("whole", 100, 0), 100));
  std::printf("400 zones whole on one core <= 1000 ms: %s\n", verdict(ms("whole", 400, 1), 1000));
  const double first = ms("kept first", 0, 1), again = ms("kept second", 0, 1);
  // The target is a ratio: 400 ms against 80 ms is x5.0 and just meets it.
  std::printf("shipped island, one core: first start %.1f ms, second start from the kept world %.1f ms: x%.1f "
              "faster (target x5: %s)\n",
              first, again, again > 0 ? first / again : 0.0, first > 0 && again > 0 && first >= 5 * again ? "met" : "MISSED");
  const double v100 = ms("voronoi", 100, 1), v400 = ms("voronoi", 400, 1), v800 = ms("voronoi", 800, 1);
  std::printf("voronoi at 400 zones <= 20 ms: %s; growth 100->400: x%.1f, 400->800: x%.1f (n log n: x4.8, x2.2)\n",
              verdict(v400, 20), v100 > 0 ? v400 / v100 : 0.0, v400 > 0 ? v800 / v400 : 0.0);
}

}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv, Report); }
