// A player's save survives whatever happened to its file: what cannot be read
// is kept aside and never overwritten, the backup is loaded instead, and the
// player is told which copy was loaded.

#include <gtest/gtest.h>

#include "CoreTest.h"
#include "core/PlayerData.h"
#include "core/SaveSystem.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/platform/Notices.h"
#include "engine/platform/StoredSettings.h"

using namespace Kestrin;
namespace files = engine::files;
namespace fs = std::filesystem;

namespace {
std::string ReadAll(const fs::path& p) {
  std::string s;
  files::ReadFile(p, s);
  return s;
}

// Saves day 1 then day 2 under `name`: the main file holds day 2, the backup day 1.
void SaveTwice(const std::string& name) {
  PlayerData d(name);
  d.day = 1;
  ASSERT_TRUE(SaveSystem::SaveFile(name, d));
  d.day = 2;
  ASSERT_TRUE(SaveSystem::SaveFile(name, d));
}

// Names of the files in the data folder that start with `prefix`.
std::vector<std::string> FilesStartingWith(const fs::path& dir, const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}
}  // namespace

class SaveRecoveryTest : public test::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    engine::Notices::Clear();
  }
};

// Whatever made the main file unusable, the game goes on from the backup, the
// unusable file stays as it was under a name of its own, and saving on does
// not touch it.
TEST_F(SaveRecoveryTest, AnUnreadableSaveIsKeptAsideAndTheBackupLoads) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& main)> harm;
    const char* kept_as;  // "" when nothing was there to keep
    const char* reason;
  };
  const Case cases[] = {
      {"newer format",
       [](const fs::path& p) {
         std::string b = ReadAll(p);
         b[8] = 2;  // the format version
         SaveSystem::FinishFile(b);
         ASSERT_TRUE(files::WriteFileDurable(p, b));
       },
       "slot.kestrin.newer", "save format version 2 is not supported"},
      {"missing", [](const fs::path& p) { files::Remove(p); }, "", "the file is missing"},
      {"damaged",
       [](const fs::path& p) {
         std::string b = ReadAll(p);
         b[b.size() / 2] ^= 0x20;
         ASSERT_TRUE(files::WriteFileDurable(p, b));
       },
       "slot.kestrin.damaged", "checksum mismatch"},
      {"a folder in its place",
       [](const fs::path& p) {
         files::Remove(p);
         fs::create_directories(p / "inside");
       },
       "slot.kestrin.damaged", "is a folder, not a file"},
      {"empty", [](const fs::path& p) { ASSERT_TRUE(files::WriteFileDurable(p, "")); }, "slot.kestrin.damaged",
       "truncated (0 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(data_dir);
    fs::create_directories(data_dir);
    engine::StoredSettings::Reload();
    engine::Notices::Clear();
    SaveTwice("slot");
    SaveSystem::SetLastSave("slot");
    const fs::path main = SaveSystem::GetPath("slot");
    c.harm(main);
    const bool was_dir = fs::is_directory(main);
    const std::string harmed = was_dir ? std::string() : ReadAll(main);

    PlayerData::Unload();
    engine::LogCapture log;
    PlayerData* d = PlayerData::LoadLast();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->filename, "slot");
    EXPECT_EQ(d->day, 1) << "the backup's state";
    const std::vector<std::string> errors = log.Texts(engine::LogLevel::Error);
    if (*c.kept_as) {
      ASSERT_FALSE(errors.empty());
      EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
    }
    // One line, in the log and on screen, says what was loaded.
    ASSERT_EQ(engine::Notices::All().size(), 1u);
    const std::string told = engine::Notices::All()[0];
    EXPECT_EQ(told.rfind("Loaded the backup of slot.kestrin (slot.kestrin.bak)", 0), 0u) << told;
    EXPECT_TRUE(log.Contains(told));

    if (*c.kept_as) {
      const fs::path kept = data_dir / c.kept_as;
      ASSERT_TRUE(files::Exists(kept)) << c.kept_as;
      if (!was_dir) {
        EXPECT_EQ(ReadAll(kept), harmed);
      }
    }
    // Two more saves rotate the backup, and the copy kept aside stays.
    d->day = 5;
    ASSERT_TRUE(d->Save());
    d->day = 6;
    ASSERT_TRUE(d->Save());
    if (*c.kept_as && !was_dir) {
      EXPECT_EQ(ReadAll(data_dir / c.kept_as), harmed);
    }
    if (*c.kept_as && was_dir) {
      EXPECT_TRUE(fs::is_directory(data_dir / c.kept_as / "inside"));
    }
    EXPECT_EQ(SaveSystem::LoadFile<PlayerData>("slot")->day, 6);
  }
}

// Without a good backup there is nothing to load: a new game starts under the
// name, the player is told, and the unreadable file is never overwritten.
TEST_F(SaveRecoveryTest, WithoutAGoodBackupANewGameStartsAndTheFileIsKept) {
  PlayerData d("slot");
  d.day = 9;
  ASSERT_TRUE(SaveSystem::SaveFile("slot", d));
  std::string newer = ReadAll(SaveSystem::GetPath("slot"));
  newer[8] = 7;
  SaveSystem::FinishFile(newer);
  ASSERT_TRUE(files::WriteFileDurable(SaveSystem::GetPath("slot"), newer));
  SaveSystem::SetLastSave("slot");

  PlayerData* fresh = PlayerData::LoadLast();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->day, 1);
  ASSERT_EQ(engine::Notices::All().size(), 1u);
  EXPECT_NE(engine::Notices::All()[0].find("kept as slot.kestrin.newer; a new game starts"), std::string::npos)
      << engine::Notices::All()[0];
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(fresh->Save());
  EXPECT_EQ(ReadAll(data_dir / "slot.kestrin.newer"), newer);
}

// Every damage keeps its own copy; none replaces an earlier one.
TEST_F(SaveRecoveryTest, EachDamagedCopyIsKept) {
  std::vector<std::string> damaged;
  for (int round = 0; round < 3; ++round) {
    PlayerData d("slot");
    ASSERT_TRUE(SaveSystem::SaveFile("slot", d));
    ASSERT_TRUE(SaveSystem::SaveFile("slot", d));  // and its backup
    std::string bytes = "damage " + std::to_string(round);
    ASSERT_TRUE(files::WriteFileDurable(SaveSystem::GetPath("slot"), bytes));
    damaged.push_back(bytes);
    EXPECT_NE(SaveSystem::LoadFile<PlayerData>("slot"), nullptr);  // from the backup
  }
  EXPECT_EQ(FilesStartingWith(data_dir, "slot.kestrin.damaged"),
            (std::vector<std::string>{"slot.kestrin.damaged", "slot.kestrin.damaged.2", "slot.kestrin.damaged.3"}));
  EXPECT_EQ(ReadAll(data_dir / "slot.kestrin.damaged"), damaged[0]);
  EXPECT_EQ(ReadAll(data_dir / "slot.kestrin.damaged.3"), damaged[2]);
}

// Sizes in a header are compared with what is there; none wraps the check.
TEST_F(SaveRecoveryTest, HeaderSizesThatWouldWrapAreDamage) {
  std::string bytes;
  SaveSystem::BeginFile(bytes, "PlayerData");
  bytes += "payload";
  SaveSystem::FinishFile(bytes);
  for (uint64_t size : {~0ull, ~0ull - 30, 1ull << 63}) {
    std::string b = bytes;
    for (int i = 0; i < 8; ++i) b[16 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    std::string reason;
    EXPECT_EQ(SaveSystem::CheckIntegrity(b, reason), SaveSystem::Check::Damaged) << size;
    EXPECT_NE(reason.find("truncated"), std::string::npos) << reason;
    std::string_view payload;
    EXPECT_EQ(SaveSystem::CheckFile(b, "PlayerData", payload, reason), SaveSystem::Check::Damaged);
  }
}

// The settings lost the last save's name: the newest good save is the game
// the player was playing, not a new one named "player".
TEST_F(SaveRecoveryTest, TheLastSaveIsFoundInTheFolderWhenTheSettingsLostIt) {
  PlayerData a("alpha");
  a.day = 4;
  ASSERT_TRUE(SaveSystem::SaveFile("alpha", a));
  PlayerData b("beta");
  b.day = 7;
  ASSERT_TRUE(SaveSystem::SaveFile("beta", b));
  fs::last_write_time(SaveSystem::GetPath("alpha"), fs::file_time_type::clock::now() - std::chrono::hours(2));
  test::WriteText(data_dir / "zeta.kestrin", "not a save");  // newer, but no save
  const std::string settings = engine::StoredSettings::FilePath();
  for (const char* text : {"", "{\"last_save_kestrin\": 42}", "{\"last_save_kestrin\": \"a.b\"}", "{broken"}) {
    SCOPED_TRACE(text);
    files::Remove(engine::StoredSettings::BackupPath());
    if (*text)
      test::WriteText(settings, text);
    else
      files::Remove(settings);
    engine::StoredSettings::Reload();
    PlayerData::Unload();
    PlayerData* d = PlayerData::LoadLast();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->filename, "beta");
    EXPECT_EQ(d->day, 7);
    EXPECT_EQ(SaveSystem::GetLastSave(), "beta");  // and the settings know it again
  }
}

// Records placed outside any world (a hand-made or damaged save) would make
// the navigation build and the physics work with numbers far out of range.
TEST_F(SaveRecoveryTest, RecordsOutsideTheWorldAreDroppedWithALogLine) {
  PlayerData d("far");
  d.AddConstruction("wall", "island", engine::Vec3(-1e9f, 0, -1e9f), engine::QuatIdentity(), 1.f);
  d.AddConstruction("wall", "island", engine::Vec3(3, 0, 3), engine::QuatIdentity(), 1.f);
  d.AddDroppedItem("log", "island", engine::Vec3(0, 2e6f, 0), 1, 0.f, "drop1");
  d.AddSpawnedObject("rock", "island", engine::Vec3(1, 0, 1), engine::QuatIdentity(), -4.f);
  d.GetOrCreateSceneObject("boat", "island")->rot = QuaternionData(0, 0, 0, 0);
  d.GetPlayerCharacter(0)->position = engine::Vec3(5e5f, 0, 0);
  d.current_entry_index = -1;
  ASSERT_TRUE(SaveSystem::SaveFile("far", d));

  engine::LogCapture log;
  PlayerData* back = PlayerData::Load("far");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->built_constructions.size(), 1u);
  EXPECT_EQ(engine::Vec3(back->built_constructions.begin()->second.pos), engine::Vec3(3, 0, 3));
  EXPECT_TRUE(back->dropped_items.empty());
  EXPECT_EQ(back->spawned_objects.begin()->second.scale, 1.f);
  EXPECT_EQ(back->scene_objects.at("boat").rot.w, 1.f);
  EXPECT_EQ(engine::Vec3(back->GetPlayerCharacter(0)->position), engine::Vec3(0));
  EXPECT_EQ(back->current_entry_index, 0);  // the scene places the player
  EXPECT_TRUE(log.ContainsSubstring("Dropped the saved built_constructions record"));
  EXPECT_TRUE(log.ContainsSubstring("Dropped the saved dropped_items record drop1"));
}

// Numbers no save holds (NaN, infinities) read as the field's default.
TEST_F(SaveRecoveryTest, NumbersThatAreNotFiniteAreNotTaken) {
  nlohmann::json tree = engine::ToJson(PlayerData("odd"));
  tree["day_time"] = std::numeric_limits<double>::quiet_NaN();
  tree["play_time"] = std::numeric_limits<double>::infinity();
  tree["master_volume"] = 1e300;
  std::string bytes;
  SaveSystem::BeginFile(bytes, "PlayerData");
  auto cbor = nlohmann::json::to_cbor(tree);
  bytes.append(cbor.begin(), cbor.end());
  SaveSystem::FinishFile(bytes);
  PlayerData back;
  std::string reason;
  ASSERT_EQ(SaveSystem::DecodeFile(bytes, back, reason), SaveSystem::Check::Good) << reason;
  EXPECT_EQ(back.day_time, 6.f);
  EXPECT_EQ(back.play_time, 0.f);
  EXPECT_EQ(back.master_volume, 1.f);
}
