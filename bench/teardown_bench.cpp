// Freeing the content database: the time per definition should not grow with
// their number (it did, quadratically: 80,000 items took 34 s to free).
// Compare the per-item time of the sizes.

#include <benchmark/benchmark.h>

#include "data/CraftData.h"
#include "data/ItemData.h"
#include "engine/content/AssetDatabase.h"

using namespace Kestrin;

static void BM_FreeItemDefinitions(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto& db = engine::AssetDatabase::Main();
    for (int i = 0; i < n; ++i) {
      auto item = std::make_unique<ItemData>();
      item->name = item->id = "item" + std::to_string(i);
      db.Add(std::move(item));
    }
    ItemData::Load();
    CraftData::Load();
    state.ResumeTiming();
    db.Clear();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FreeItemDefinitions)->Arg(10000)->Arg(80000)->Arg(320000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
