// Saving and loading a large game: 10,000 dropped items, 2,000 constructions,
// 100 inventories of 20 stacks and 20,000 custom values. The save path
// (CBOR straight from the field lists, header, checksum, atomic write with
// backup) is held to 30 ms each way and to at most 1.5 times bare
// nlohmann to_cbor / from_cbor of the same JSON tree. The route through a
// JSON tree (ToJson + to_cbor, from_cbor + FromJson) is shown for scale.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "BenchMain.h"
#include "core/PlayerData.h"
#include "core/TheGame.h"
#include "data/ItemData.h"
#include "engine/content/AssetDatabase.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "core/SaveSystem.h"
#include "core/UniqueID.h"
#include "engine/content/Cbor.h"
#include "engine/core/Files.h"
#include "engine/core/Random.h"

using namespace Kestrin;
using engine::Json;

namespace {
// Ten ids used throughout MakeState. BM_GameFrameWithDecay registers a definition for each of
// them, so an id added here needs the loop bound there and the % 10 indices changed as well.
const char* kItems[] = {"log", "stone", "berry", "raw_meat", "cooked_meat", "axe", "pickaxe", "rope", "plank", "fish"};

std::string Uid() { return UniqueID::GenerateUniqueID(11, 17); }
float Coord() { return engine::Random::Range(-500.f, 500.f); }

// Fills a state of the size given at the top of the file, with varied values and not copies of one
// record. The generator is seeded first so that the positions and durabilities drawn from it
// repeat between runs.
PlayerData MakeState() {
  engine::Random::InitState(2024);
  PlayerData d("bench");
  d.world_seed = 99;
  d.current_scene = "island";
  d.day = 40;
  d.day_time = 13.25f;
  d.play_time = 86000.f;
  PlayerCharacterData* p = d.GetPlayerCharacter(0);
  p->position = engine::Vec3(12, 3, -40);
  for (AttributeType a : {AttributeType::Health, AttributeType::Hunger, AttributeType::Thirst, AttributeType::Heat})
    p->attributes[a] = 75.5f;
  p->AddTimedBonus(BonusType::SpeedBoost, 0.2f, 3.f);
  // The index is part of the key, so log0, log10 and log20 are three separate entries and the loop
  // makes 30 of them.
  for (int i = 0; i < 30; ++i) p->AddCraftCount(std::string(kItems[i % 10]) + std::to_string(i), i);
  // Ids and quantities cycle: i = 7 is a stack of 3 rope, since 7 % 10 picks index 7 and the
  // quantity is 1 + 7 % 5.
  for (int i = 0; i < 10000; ++i)
    d.AddDroppedItem(kItems[i % 10], "island", engine::Vec3(Coord(), 1.f, Coord()), 1 + i % 5,
                     engine::Random::Range(0.f, 100.f));
  for (int i = 0; i < 2000; ++i)
    d.AddConstruction(i % 2 ? "wall" : "floor", "island", engine::Vec3(Coord(), 0.f, Coord()),
                      engine::Euler(0, engine::Random::Range(0.f, 360.f), 0), 100.f);
  // The first inventory is the player's own, found by the player's uid; the other 99 are storage
  // under newly generated uids.
  for (int i = 0; i < 100; ++i) {
    InventoryData* inv = d.GetInventory(i == 0 ? InventoryType::Inventory : InventoryType::Storage,
                                        i == 0 ? PlayerData::GetPlayerUID(0) : Uid());
    inv->size = 20;
    // The id is shifted by the inventory's index, so slot 9 of inventory 3 holds 10 berry: (3 + 9)
    // % 10 is 2 and the quantity is 1 + 9. All 20 slots are filled.
    for (int s = 0; s < 20; ++s) inv->AddItemAt(kItems[(i + s) % 10], s, 1 + s, engine::Random::Range(0.f, 50.f), Uid());
  }
  // These three loops add 10,000 + 6,000 + 4,000 = 20,000 custom values. Each kind has its own key
  // suffix.
  for (int i = 0; i < 10000; ++i) d.SetCustomInt(Uid() + "_amount", i);
  for (int i = 0; i < 6000; ++i) d.SetCustomFloat(Uid() + "_timer", engine::Random::Range(0.f, 24.f));
  for (int i = 0; i < 4000; ++i) d.SetCustomString(Uid() + "_item", kItems[i % 10]);
  return d;
}

// Holds the inputs all the benchmarks share. Members are initialised in the order they are
// declared, and tree reads state while tree_cbor reads tree, so that order must be kept.
struct Fixture {
  PlayerData state = MakeState();
  Json tree = engine::ToJson(state);
  std::vector<uint8_t> tree_cbor = Json::to_cbor(tree);
  std::filesystem::path folder;

  Fixture() {
    // The process id in the name keeps two runs at the same time from writing into one folder.
    folder = std::filesystem::temp_directory_path() / ("kestrin-save-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // Must come before the first SaveFile, so that the file lands in the temporary folder and not
    // among a player's own saves. The save that follows gives the load benchmark a file to read
    // even when it runs alone.
    engine::SetDataFolder(folder);
    SaveSystem::SaveFile("bench", state);
  }
  ~Fixture() {
    std::error_code ec;
    // The error_code form reports a failed removal without throwing; an exception leaving a
    // destructor would end the program.
    std::filesystem::remove_all(folder, ec);
  }
};

// Builds the fixture on the first call and reuses it afterwards. Each benchmark calls this before
// its timed loop, so the building isn't measured. The destructor removes the folder at program
// exit.
Fixture& Get() {
  static Fixture f;
  return f;
}

// Does the in-memory part of a save and writes nothing to disk. The order matters: BeginFile
// starts the file, AppendCbor adds the state behind it, and FinishFile completes it once all the
// bytes are there.
std::string Encode(const PlayerData& d) {
  std::string bytes;
  // Reserves 3,145,728 bytes up front, so a file up to that size is built without moving the
  // buffer.
  bytes.reserve(3 << 20);
  SaveSystem::BeginFile(bytes, PlayerData::kRecordName);
  engine::AppendCbor(d, bytes);
  SaveSystem::FinishFile(bytes);
  return bytes;
}

void BM_SaveFile(benchmark::State& st) {
  Fixture& f = Get();
  // Each round saves over the file of the round before, so replacing an existing save is part of
  // the time.
  for (auto _ : st) benchmark::DoNotOptimize(SaveSystem::SaveFile("bench", f.state));
}
BENCHMARK(BM_SaveFile)->Unit(benchmark::kMillisecond);

void BM_LoadFile(benchmark::State& st) {
  // Called for its side effect: the fixture's constructor writes the file that is loaded below.
  Get();
  for (auto _ : st) benchmark::DoNotOptimize(SaveSystem::LoadFile<PlayerData>("bench"));
}
BENCHMARK(BM_LoadFile)->Unit(benchmark::kMillisecond);

void BM_BareToCbor(benchmark::State& st) {
  Fixture& f = Get();
  // The tree already exists, so this times only its encoding and not the cost of turning the state
  // into JSON.
  for (auto _ : st) benchmark::DoNotOptimize(Json::to_cbor(f.tree));
}
BENCHMARK(BM_BareToCbor)->Unit(benchmark::kMillisecond);

void BM_BareFromCbor(benchmark::State& st) {
  Fixture& f = Get();
  for (auto _ : st) benchmark::DoNotOptimize(Json::from_cbor(f.tree_cbor));
}
BENCHMARK(BM_BareFromCbor)->Unit(benchmark::kMillisecond);

// One frame of the game loop over the same state: the clock and every decay
// pass (each dropped item and stack looks its definition up).
void BM_GameFrameWithDecay(benchmark::State& st) {
  Fixture& f = Get();
  auto& db = engine::AssetDatabase::Main();
  db.Clear();
  for (int i = 0; i < 10; ++i) {
    auto item = std::make_unique<ItemData>();
    item->name = item->id = kItems[i];
    // Odd indices spoil and even ones wear by use, whatever the name: stone (1) gets Spoilage and
    // berry (2) gets UsageCount. Half of the 10,000 dropped items therefore fall in each group.
    item->durability_type = i % 2 ? DurabilityType::Spoilage : DurabilityType::UsageCount;
    item->durability = 100.f;
    db.Add(std::move(item));
  }
  // Runs after the ten definitions are in the database, which it would otherwise find empty.
  ItemData::Load();
  PlayerData::Save("bench", &f.state);
  engine::Scene* scene = engine::SceneManager::CreateScene("island");
  scene->CreateObject("Game")->AddComponent<TheGame>();
  scene->Step(1.f / 60.f);
  for (auto _ : st) scene->Step(1.f / 60.f);
  // Clean-up goes from users to owners: the scene, then the player data, then the two item lists,
  // and last the database that owns the definitions.
  engine::SceneManager::Unload();
  PlayerData::Unload();
  ItemData::item_data.clear();
  ItemData::item_dict.clear();
  db.Clear();
}
BENCHMARK(BM_GameFrameWithDecay)->Unit(benchmark::kMicrosecond);

// Calls fn once untimed, then returns the shortest of the timed runs in seconds; Report multiplies
// by 1e3 to print milliseconds.
template <class F>
double Best(F&& fn, int runs = 15) {
  using clock = std::chrono::steady_clock;
  fn();  // warm up
  double best = 1e30;
  for (int r = 0; r < runs; ++r) {
    auto t0 = clock::now();
    fn();
    best = std::min(best, std::chrono::duration<double>(clock::now() - t0).count());
  }
  return best;
}

// Times the whole save and load, then their parts and the bare library calls, each with Best, so
// that the printed ratios come from the same state in the same process.
void Report() {
  Fixture& f = Get();
  const std::string file = Encode(f.state);
  std::string_view payload;
  std::string reason;
  // Payload is a view and not a copy, so file has to stay alive and unchanged for as long as the
  // decode timing below uses it.
  SaveSystem::CheckFile(file, PlayerData::kRecordName, payload, reason);

  const double save = Best([&] { SaveSystem::SaveFile("bench", f.state); });
  const double load = Best([&] { benchmark::DoNotOptimize(SaveSystem::LoadFile<PlayerData>("bench")); });
  const double encode = Best([&] { benchmark::DoNotOptimize(Encode(f.state)); });
  const double decode = Best([&] {
    // A new object for each run, so every decode starts from an empty state and not from one
    // already filled.
    PlayerData d;
    engine::FromCbor(payload, d);
    benchmark::DoNotOptimize(d.dropped_items.size());
  });
  const double write = Best([&] {
    // Writes bytes that were encoded beforehand, to the same path and backup path as the save, so
    // the time covers the file work alone.
    engine::files::WriteFileAtomic(SaveSystem::GetPath("bench"), file, nullptr, SaveSystem::GetBackupPath("bench"));
  });
  const double check_old = Best([&] {
    std::string old, why;
    engine::files::ReadFile(SaveSystem::GetPath("bench"), old);
    benchmark::DoNotOptimize(SaveSystem::CheckIntegrity(old, why));
  });
  const double bare_to = Best([&] { benchmark::DoNotOptimize(Json::to_cbor(f.tree)); });
  // What a save cannot do without: encode, then write the same bytes and fsync them.
  const std::filesystem::path plain = f.folder / "plain-write";
  // The plain file lies in the fixture's folder and is removed with it.
  const double plain_write = Best([&] { engine::files::WriteFileDurable(plain, file); });
  const double baseline = Best([&] {
    const std::vector<uint8_t> cbor = Json::to_cbor(f.tree);
    // The view borrows the bytes of cbor, which lives until the end of this run and so outlasts
    // the write.
    engine::files::WriteFileDurable(plain, std::string_view(reinterpret_cast<const char*>(cbor.data()), cbor.size()));
  });
  const double bare_from = Best([&] { benchmark::DoNotOptimize(Json::from_cbor(f.tree_cbor)); });
  // Unlike the bare timing, this one builds the tree on every run, so the difference between the
  // two is the price of ToJson.
  const double tree_save = Best([&] { benchmark::DoNotOptimize(Json::to_cbor(engine::ToJson(f.state))); });
  const double tree_load = Best([&] {
    PlayerData d;
    engine::FromJson(Json::from_cbor(f.tree_cbor), d);
    benchmark::DoNotOptimize(d.dropped_items.size());
  });

  std::printf(
      "state: %zu dropped items, %zu constructions, %zu inventories x 20 stacks, %zu custom values\n"
      "file: %zu bytes (%zu bytes of CBOR; to_cbor of the JSON tree: %zu bytes)\n"
      "save (SaveFile: encode, checksum, check old file, atomic write + fsync + backup): %.2f ms (target <= 30)\n"
      "  of which: encode %.2f ms, reading and checking the old file %.2f ms, atomic write %.2f ms\n"
      "load (LoadFile: read, check, decode):                                         %.2f ms (target <= 30)\n"
      "bare to_cbor of the JSON tree:   %.2f ms   bare from_cbor: %.2f ms\n"
      "baseline (bare to_cbor + an fsync'd write of its bytes): %.2f ms (the write alone %.2f ms)\n"
      "ratio save / baseline: %.2f (target <= 1.2)\n"
      "ratio save / bare to_cbor:   %.2f (target <= 1.5)   encode only / bare to_cbor:   %.2f\n"
      "ratio load / bare from_cbor: %.2f (target <= 1.5)   decode only / bare from_cbor: %.2f\n"
      "through a JSON tree instead: save (ToJson + to_cbor) %.2f ms = %.2f x bare, "
      "load (from_cbor + FromJson) %.2f ms = %.2f x bare\n",
      f.state.dropped_items.size(), f.state.built_constructions.size(), f.state.inventories.size(),
      f.state.unique_ids.size() + f.state.unique_floats.size() + f.state.unique_strings.size(), file.size(),
      payload.size(), f.tree_cbor.size(), save * 1e3, encode * 1e3, check_old * 1e3, write * 1e3, load * 1e3, bare_to * 1e3, bare_from * 1e3, baseline * 1e3, plain_write * 1e3, save / baseline, save / bare_to,
      encode / bare_to, load / bare_from, decode / bare_from, tree_save * 1e3, tree_save / bare_to, tree_load * 1e3,
      tree_load / bare_from);
}
}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv, Report); }
