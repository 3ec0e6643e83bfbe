// One frame of durability upkeep: UpdateAllDurability over 100 inventories
// of 50 stacks each, held to 50 us per frame.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchMain.h"
#include "data/InventoryData.h"
#include "data/ItemData.h"
#include "data/TheData.h"
#include "engine/content/AssetDatabase.h"
#include "engine/core/Time.h"

using namespace Kestrin;

namespace {
constexpr int kInventories = 100;
constexpr int kStacks = 50;
constexpr int kItemKinds = 60;
constexpr double kTargetMicros = 50.0;
// A whole game day passes in one real hour, about 0.0067 game hours a second.
constexpr float kGameHoursPerSecond = 24.f / 3600.f;

// A content-sized registry: a third of the items spoil, a sixth wear out
// while worn, the rest keep. Ids look like authored ones.
void LoadItems() {
  auto& db = engine::AssetDatabase::Main();
  // Both callers load the items, so the earlier set is dropped first to avoid duplicates.
  db.Clear();
  std::string json = "[";
  for (int i = 0; i < kItemKinds; ++i) {
    // The first test wins, so the second only sees indexes such as 1, 7 and 13. Of 60 kinds, 20
    // spoil, 10 wear out and 30 have no durability. Each fragment begins with its own comma
    // because it is appended after the id.
    const char* durability = i % 3 == 0   ? R"(, "durability_type": "Spoilage", "durability": 1e9)"
                             : i % 6 == 1 ? R"(, "durability_type": "UsageTime", "durability": 1e9)"
                                          : "";
    if (i) json += ",";
    json += R"({"kind": "ItemData", "name": "item_)" + std::to_string(i) + R"(", "id": "item_)" +
            std::to_string(i) + "\"" + durability + "}";
  }
  json += "]";
  engine::LoadReport report;
  db.LoadJsonText(json, "items.json", report);
  // The order matters: the text is loaded, then resolved, and only then are the registries filled
  // from the database.
  db.Resolve(report);
  TheData::LoadRegistries();
}

std::vector<InventoryData> MakeInventories() {
  std::vector<InventoryData> out;
  for (int n = 0; n < kInventories; ++n) {
    // Every fifth inventory is worn equipment, 20 out of 100, so both inventory types are updated.
    InventoryData inv(n % 5 == 0 ? InventoryType::Equipment : InventoryType::Inventory, "inv_" + std::to_string(n));
    // Since 13 and 60 share no factor, the 50 stacks of one inventory are all different kinds.
    // Inventory 1, slot 2 gets (7 + 26) % 60 = 33, which spoils. Quantities run from 1 to 5, and n
    // * kStacks + s gives every stack its own id.
    for (int s = 0; s < kStacks; ++s)
      inv.AddItemAt("item_" + std::to_string((n * 7 + s * 13) % kItemKinds), s, 1 + s % 5, 1e8f,
                    "uid" + std::to_string(n * kStacks + s));
    out.push_back(std::move(inv));
  }
  return out;
}

void Frame(std::vector<InventoryData>& inventories) {
  for (InventoryData& inv : inventories) inv.UpdateAllDurability(kGameHoursPerSecond);
}

void BM_UpdateAllDurabilityFrame(benchmark::State& state) {
  LoadItems();
  std::vector<InventoryData> inventories = MakeInventories();
  // Nothing here steps the engine's clock, so the frame time is fixed by hand.
  engine::Time::delta_time = 1.f / 60.f;
  for (auto _ : state) {
    Frame(inventories);
    // Makes the compiler treat the updated stacks as observed, so the writes cannot be dropped.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kInventories * kStacks);
}
BENCHMARK(BM_UpdateAllDurabilityFrame)->Unit(benchmark::kMicrosecond);

void ReportAgainstTarget() {
  LoadItems();
  std::vector<InventoryData> inventories = MakeInventories();
  engine::Time::delta_time = 1.f / 60.f;
  using clock = std::chrono::steady_clock;
  Frame(inventories);  // warm up
  std::vector<double> runs;
  for (int r = 0; r < 200; ++r) {
    auto t0 = clock::now();
    Frame(inventories);
    runs.push_back(std::chrono::duration<double, std::micro>(clock::now() - t0).count());
  }
  std::sort(runs.begin(), runs.end());
  // With 200 sorted runs this is element 100, the upper of the two middle ones. The verdict rests
  // on it, so a few interrupted frames do not decide the result, and exactly 50 us still passes.
  const double median = runs[runs.size() / 2];
  std::printf("UpdateAllDurability, %d inventories x %d stacks: median %.1f us per frame, best %.1f us "
              "(target <= %.0f us): %s\n",
              kInventories, kStacks, median, runs.front(), kTargetMicros,
              median <= kTargetMicros ? "within target" : "OVER TARGET");
}
}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv, ReportAgainstTarget); }
