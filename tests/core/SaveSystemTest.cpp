/*
 * Exercises saves as files on disk: a PlayerData is written under a name, its bytes are read or
 * altered, and the next load or save must react as expected. FullState feeds the round-trip tests,
 * and Other stands for a record of another kind. The damage tests depend on order: one save
 * creates the file, a second turns the first into the backup, and only then is the file
 * overwritten with altered bytes. Each LogCapture is created after the setup saves, so it holds
 * just the messages of the step under test.
 */
#include <gtest/gtest.h>

#include "CoreTest.h"
#include "core/PlayerData.h"
#include "core/SaveSystem.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/platform/StoredSettings.h"

using namespace Kestrin;
using engine::Vec3;
namespace files = engine::files;

namespace {
// A state with something in every map, so that a lost field shows.
PlayerData FullState() {
  PlayerData d("full");
  d.world_seed = -77;
  d.current_scene = "island";
  d.current_entry_index = -1;
  d.day = 12;
  // The fractions in this state, such as 23.5, 4000.25 and 0.75, are sums of powers of two. Floats
  // hold them exactly, so they can be compared without a tolerance after a round trip.
  d.day_time = 23.5f;
  d.play_time = 4000.25f;
  d.master_volume = 0.5f;
  d.music_volume = 0.f;
  d.sfx_volume = 0.75f;
  PlayerCharacterData* p = d.GetPlayerCharacter(0);
  p->position = Vec3(1.5f, -2.f, 300.f);
  p->xp = 12;
  p->gold = -3;
  p->attributes[AttributeType::Health] = 77.5f;
  p->AddTimedBonus(BonusType::ColdResist, 0.5f, 3.f);
  p->AddCraftCount("axe", 2);
  p->AddKillCount("wolf");
  p->UnlockID("recipe");
  // Written straight into the map to get an entry whose value is false; it has to come back as
  // false, not disappear.
  p->unlocked_ids["locked"] = false;
  p->AddPet("pet1", "dog");
  // Character 3 is made by asking for it. With 0 it leaves a gap in the ids, so the file must
  // store the ids themselves and not just a list.
  d.GetPlayerCharacter(3)->xp = 1;
  InventoryData* inv = d.GetInventory(InventoryType::Inventory, 0);
  inv->size = 20;
  inv->AddItemAt("log", 0, 5, 1.5f, "u1");
  // Slot 19 is the last one of a bag of size 20. Slots 1 to 18 stay empty, so the slot numbers
  // have to be saved along with the items.
  inv->AddItemAt("apple", 19, 1, 0.25f, "u2");
  d.GetInventory(InventoryType::Equipment, "player_equip_0")->EquipItem(EquipSlot::Hand, "axe", 30.f, "u3");
  d.SetCustomInt("chest_amount", 3);
  d.SetCustomFloat("fire_fire", 1.25f);
  d.SetCustomString("sign_text", "hello, world");
  d.RemoveObject("tree1");
  d.HideObject("door");
  d.ShowObject("gate");
  d.AddDroppedItem("log", "island", Vec3(1, 2, 3), 4, 5.f, "drop1");
  d.AddConstruction("wall", "island", Vec3(1, 0, 0), engine::Euler(0, 90, 0), 24.f);
  d.AddPlant("corn", "cave", Vec3(0), engine::QuatIdentity(), 2);
  d.AddCharacter("wolf", "island", Vec3(4, 0, 4), engine::Euler(0, 30, 0));
  d.AddSpawnedObject("rock", "island", Vec3(9, 0, 9), engine::QuatIdentity(), 1.5f);
  d.GetOrCreateSceneObject("boat", "island")->pos = Vec3(7, 0, 7);
  RegrowthData r;
  r.data_id = "tree";
  r.uid = "tree1";
  r.scene = "island";
  r.layer = 3;
  r.time = 12.f;
  r.probability = 0.5f;
  d.AddWorldRegrowth("tree1", r);
  return d;
}

// The smallest record that can be saved: a kRecordName and a Fields visitor. Fields hands each
// member over by name and by reference, so one function serves both writing and reading.
struct Other {
  static constexpr const char* kRecordName = "Other";
  int value = 0;
  template <class V>
  void Fields(V& v) {
    v("value", value);
  }
};

// Gives the raw bytes on disk, so that a test can compare or alter them without going through the
// checks of SaveSystem.
std::string ReadAll(const engine::fs::path& p) {
  std::string s;
  files::ReadFile(p, s);
  return s;
}
}  // namespace

// Adds nothing to the base fixture, which supplies the data_dir the tests write into.
class SaveSystemTest : public test::CoreTest {};

TEST_F(SaveSystemTest, ValidFilenames) {
  // One byte over the limit. The list of good names below has one of exactly kMaxNameBytes, so the
  // two together pin the boundary.
  std::string too_long(SaveSystem::kMaxNameBytes + 1, 'a');
  // The length 3 beside "a\0b" is needed, since a string built from the pointer alone would end at
  // the zero byte and be plain "a". The last four are broken UTF-8 in different ways: bytes that
  // never occur, a lead byte with nothing after it, an overlong slash and a surrogate.
  for (const std::string& bad :
       {std::string(""), std::string("   "), std::string("a.b"), std::string(".."), std::string("a/b"),
        std::string("a\\b"), std::string("a\0b", 3), std::string("tab\there"), std::string("new\nline"),
        std::string("del\x7f"), too_long,
        // Not UTF-8: the name goes into the settings and printed JSON too.
        std::string("\xff\xfe"), std::string("caf\xc3"), std::string("\xc0\xaf"), std::string("\xed\xa0\x80")}) {
    EXPECT_FALSE(SaveSystem::IsValidFilename(bad)) << bad;
  }
  // Spaces around a name are accepted, though a name of spaces alone is not. The escaped bytes are
  // valid two-byte UTF-8 sequences, the counterpart of the broken ones above.
  for (const std::string& good : {std::string("player"), std::string("my save"), std::string(SaveSystem::kMaxNameBytes, 'a'),
                                  std::string("\xc3\xa9t\xc3\xa9"), std::string(" x ")})
    EXPECT_TRUE(SaveSystem::IsValidFilename(good)) << good;
  // Every accepted name, with every suffix we give it, is a usable file name.
  std::string longest(SaveSystem::kMaxNameBytes, 'a');
  PlayerData d(longest);
  ASSERT_TRUE(SaveSystem::SaveFile(longest, d));
  // Saving again is what produces a backup, whose path has to fit as well with the name already at
  // its limit.
  ASSERT_TRUE(SaveSystem::SaveFile(longest, d));
  EXPECT_TRUE(files::Exists(SaveSystem::GetBackupPath(longest)));
}

TEST_F(SaveSystemTest, EveryFieldSurvivesSaveAndLoad) {
  PlayerData d = FullState();
  ASSERT_TRUE(SaveSystem::SaveFile("full", d));
  std::unique_ptr<PlayerData> back = SaveSystem::LoadFile<PlayerData>("full");
  ASSERT_NE(back, nullptr);
  // Both trees come from the same reflection, so a field left out of it would be absent from both
  // and still compare equal. The checks below therefore read some values straight from the
  // objects.
  EXPECT_EQ(engine::ToJson(*back), engine::ToJson(d));
  EXPECT_EQ(back->GetPlayerCharacter(0)->timed_bonus_effects.at(BonusType::ColdResist).time, 3.f);
  EXPECT_EQ(back->inventories.at("player_equip_0").GetEquippedItem(EquipSlot::Hand)->item_id, "axe");
  // Compared without a tolerance: the rotation must come back as the same number, not a close one.
  EXPECT_EQ(engine::Quat(back->built_constructions.begin()->second.rot).w,
            engine::Quat(d.built_constructions.begin()->second.rot).w);
}

TEST_F(SaveSystemTest, FileHoldsTheCborOfTheReflectedTree) {
  PlayerData d = FullState();
  ASSERT_TRUE(SaveSystem::SaveFile("full", d));
  std::string bytes = ReadAll(SaveSystem::GetPath("full"));
  std::string_view payload;
  std::string reason;
  ASSERT_EQ(SaveSystem::CheckFile(bytes, "PlayerData", payload, reason), SaveSystem::Check::Good) << reason;
  // payload is a string_view and owns nothing, so bytes has to stay alive and unchanged until it
  // has been parsed.
  nlohmann::json tree = nlohmann::json::from_cbor(payload);
  EXPECT_EQ(tree, engine::ToJson(d));
  // Keys of the int and enum maps are decimal member names; enums are numbers.
  EXPECT_TRUE(tree["player_characters"].contains("3"));
  // The numbers here and below are part of the file format. Renumbering an enum would give the
  // values in existing saves another meaning, and these checks would fail first.
  EXPECT_TRUE(tree["player_characters"]["0"]["attributes"].contains("2"));
  EXPECT_EQ(tree["player_characters"]["0"]["timed_bonus_effects"]["30"]["bonus"], 30);
  EXPECT_EQ(tree["inventories"]["player_0"]["type"], 5);
}

TEST_F(SaveSystemTest, OlderFilesWithoutSomeMapsLoad) {
  nlohmann::json tree = engine::ToJson(FullState());
  for (const char* gone : {"world_regrowth", "scene_objects", "hidden_objects", "unique_strings"}) tree.erase(gone);
  tree["player_characters"]["0"].erase("pets");
  // The inventory itself stays and loses only its items, which tests a gap inside a record as well
  // as at the top level.
  tree["inventories"]["player_0"].erase("items");
  std::string bytes;
  // A save is put together in three steps: BeginFile, the payload, FinishFile. FinishFile comes
  // last because it completes the whole buffer, payload included.
  SaveSystem::BeginFile(bytes, "PlayerData");
  auto cbor = nlohmann::json::to_cbor(tree);
  // to_cbor returns a vector of unsigned bytes while the buffer is a std::string, hence the copy
  // through iterators.
  bytes.append(cbor.begin(), cbor.end());
  SaveSystem::FinishFile(bytes);
  ASSERT_TRUE(files::WriteFileAtomic(SaveSystem::GetPath("old"), bytes));

  PlayerData* d = PlayerData::Load("old");
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->world_regrowth.empty());
  EXPECT_TRUE(d->hidden_objects.empty());
  EXPECT_TRUE(d->GetPlayerCharacter(0)->pets.empty());
  EXPECT_TRUE(d->inventories.at("player_0").items.empty());
  // A value that was present must still be read when others around it are missing.
  EXPECT_EQ(d->day, 12);
  d->HideObject("x");  // the maps work as usual
  EXPECT_TRUE(d->IsObjectHidden("x"));
}

TEST_F(SaveSystemTest, AFileOfAnotherKindIsRefusedAndLeftAlone) {
  ASSERT_TRUE(SaveSystem::SaveFile("slot", Other{5}));
  engine::LogCapture log;
  EXPECT_EQ(SaveSystem::LoadFile<PlayerData>("slot"), nullptr);
  EXPECT_TRUE(log.Contains("Error Loading Data slot.kestrin: the file holds a Other, not a PlayerData"))
      << (log.lines().empty() ? "" : log.lines()[0].text);
  // A wrong kind is not damage: the file stays under its own name and no copy is set aside. The
  // last check reads it as an Other and finds the 5 again.
  EXPECT_TRUE(files::Exists(SaveSystem::GetPath("slot")));
  EXPECT_FALSE(files::Exists(SaveSystem::GetDamagedPath("slot")));
  EXPECT_EQ(SaveSystem::LoadFile<Other>("slot")->value, 5);
}

// A damaged file is detected, set aside, and the backup (the save before it)
// is loaded and put back in its place.
TEST_F(SaveSystemTest, DamagedFileFallsBackToTheBackup) {
  // One way to spoil a file: damage edits the bytes in place, and reason is a piece of text the
  // error line must contain.
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
    const char* reason;
  };
  // XOR is sure to change a byte, whatever it held. The flip at byte 9 shows that the checksum
  // covers the header too. The 64 braces are long enough to be refused for their content and not
  // as truncated.
  const Case cases[] = {
      {"truncated", [](std::string& b) { b.resize(b.size() * 2 / 3); }, "truncated ("},
      {"bit flipped in the payload", [](std::string& b) { b[b.size() / 2] ^= 0x10; }, "checksum mismatch"},
      {"bit flipped in the header", [](std::string& b) { b[9] ^= 0x01; }, "checksum mismatch"},
      {"cut in the header", [](std::string& b) { b.resize(10); }, "truncated (10 bytes)"},
      {"not ours", [](std::string& b) { b = std::string(64, '{'); }, "not a save file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The day tells the two saves apart after loading: 2 can only come from the backup, 3 from the
    // file that gets damaged.
    PlayerData older("slot");
    older.day = 2;
    PlayerData newer("slot");
    newer.day = 3;
    ASSERT_TRUE(SaveSystem::SaveFile("slot", older));
    ASSERT_TRUE(SaveSystem::SaveFile("slot", newer));
    std::string bytes = ReadAll(SaveSystem::GetPath("slot"));
    c.damage(bytes);
    // Written directly and not through SaveFile, which would move the present file to the backup
    // and lose day 2.
    ASSERT_TRUE(files::WriteFileDurable(SaveSystem::GetPath("slot"), bytes));

    engine::LogCapture log;
    std::unique_ptr<PlayerData> back = SaveSystem::LoadFile<PlayerData>("slot");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->day, 2);
    ASSERT_FALSE(log.Texts(engine::LogLevel::Error).empty());
    const std::string line = log.Texts(engine::LogLevel::Error)[0];
    // rfind from position 0 can match only at the start, which makes this a test for a prefix.
    EXPECT_EQ(line.rfind("Error Loading Data slot.kestrin: ", 0), 0u) << line;
    EXPECT_NE(line.find(c.reason), std::string::npos) << line;
    // Kept aside, beside the copies of the cases before it.
    const std::string kept = SaveSystem::LastLoadNote().kept_as;
    // The name is asked of LastLoadNote, as earlier cases have left damaged copies of the same
    // save. It is read before the next LoadFile, which may leave a note of its own.
    EXPECT_EQ(ReadAll(data_dir / kept), bytes) << kept;
    // The good copy is back under the save's own name.
    EXPECT_EQ(SaveSystem::LoadFile<PlayerData>("slot")->day, 2);
    // Makes the next case build its backup from its own two saves.
    files::Remove(SaveSystem::GetBackupPath("slot"));
  }
}

TEST_F(SaveSystemTest, DamagedFileWithoutAGoodBackupGivesNone) {
  PlayerData d("slot");
  ASSERT_TRUE(SaveSystem::SaveFile("slot", d));
  std::string bytes = ReadAll(SaveSystem::GetPath("slot"));
  // The size stays the same, so the damage shows as a checksum mismatch and not as a truncation.
  // With a single save there is no backup to turn to.
  bytes[bytes.size() - 3] ^= 0x40;
  ASSERT_TRUE(files::WriteFileDurable(SaveSystem::GetPath("slot"), bytes));
  engine::LogCapture log;
  EXPECT_EQ(PlayerData::Load("slot"), nullptr);
  EXPECT_TRUE(log.Contains("Error Loading Data slot.kestrin: checksum mismatch"));
  EXPECT_TRUE(files::Exists(SaveSystem::GetDamagedPath("slot")));
  // Starting over under the same name works, and keeps the damaged copy.
  PlayerData* fresh = PlayerData::AutoLoad("slot");
  // AutoLoad gives a state to play with where Load gave none, and saving that state makes the name
  // loadable again.
  ASSERT_TRUE(fresh->Save());
  EXPECT_NE(SaveSystem::LoadFile<PlayerData>("slot"), nullptr);
  EXPECT_TRUE(files::Exists(SaveSystem::GetDamagedPath("slot")));
}

TEST_F(SaveSystemTest, SaveInterruptedAfterTheTemporaryWriteKeepsTheOldSave) {
  PlayerData d("slot");
  d.day = 4;
  ASSERT_TRUE(SaveSystem::SaveFile("slot", d));
  // The process died after writing the temporary file, before the rename.
  std::string half = ReadAll(SaveSystem::GetPath("slot"));
  half.resize(half.size() / 2);
  // The half file is put where an atomic write keeps its temporary, while the real save is left
  // whole.
  ASSERT_TRUE(files::WriteFileDurable(files::TempPathFor(SaveSystem::GetPath("slot")), half));

  engine::LogCapture log;
  std::unique_ptr<PlayerData> back = SaveSystem::LoadFile<PlayerData>("slot");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->day, 4);
  // A leftover temporary is no problem to report, and below it must not be listed as a save
  // either.
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(SaveSystem::GetAllSave(), std::vector<std::string>{"slot"});
  d.day = 5;
  ASSERT_TRUE(SaveSystem::SaveFile("slot", d));
  EXPECT_EQ(SaveSystem::LoadFile<PlayerData>("slot")->day, 5);
  // The next save goes through the same temporary name, so the leftover must neither block it nor
  // remain.
  EXPECT_FALSE(files::Exists(files::TempPathFor(SaveSystem::GetPath("slot"))));
}

TEST_F(SaveSystemTest, ADamagedSaveIsNotKeptAsTheBackup) {
  // Traced: day 1 is saved, day 2 pushes it into the backup, and the file of day 2 is altered.
  // Saving day 3 must then set the altered file aside and leave the backup at day 1.
  PlayerData d("slot");
  d.day = 1;
  ASSERT_TRUE(SaveSystem::SaveFile("slot", d));
  d.day = 2;
  ASSERT_TRUE(SaveSystem::SaveFile("slot", d));  // backup: day 1
  std::string bytes = ReadAll(SaveSystem::GetPath("slot"));
  bytes[40] ^= 0x01;
  ASSERT_TRUE(files::WriteFileDurable(SaveSystem::GetPath("slot"), bytes));
  d.day = 3;
  engine::LogCapture log;
  ASSERT_TRUE(SaveSystem::SaveFile("slot", d));
  EXPECT_EQ(log.Texts(engine::LogLevel::Warning).size(), 1u);
  EXPECT_EQ(ReadAll(SaveSystem::GetDamagedPath("slot")), bytes);
  // The backup is still the last good file.
  files::Remove(SaveSystem::GetPath("slot"));
  // LoadFile takes the name of a save and not a path, so the backup has to be renamed before it
  // can be read.
  files::Rename(SaveSystem::GetBackupPath("slot"), SaveSystem::GetPath("slot"));
  EXPECT_EQ(SaveSystem::LoadFile<PlayerData>("slot")->day, 1);
}

TEST_F(SaveSystemTest, InvalidNamesAndMissingFiles) {
  PlayerData d("x");
  EXPECT_FALSE(SaveSystem::SaveFile("a.b", d));
  EXPECT_FALSE(SaveSystem::SaveFile("../escape", d));
  EXPECT_EQ(SaveSystem::LoadFile<PlayerData>("a/b"), nullptr);
  EXPECT_EQ(SaveSystem::LoadFile<PlayerData>("nothing"), nullptr);
  EXPECT_FALSE(SaveSystem::DoesFileExist("nothing"));
  // A name with a dot names another path than the file a.b.kestrin.
  test::WriteText(data_dir / "a.b.kestrin", "x");
  EXPECT_FALSE(SaveSystem::DoesFileExist("a.b"));
  EXPECT_FALSE(SaveSystem::DoesFileExist("a"));
  // Deleting outside the data folder is not possible.
  test::WriteText(data_dir.parent_path() / (data_dir.filename().string() + "-outside.kestrin"), "keep");
  // Taken as a path, this name with its suffix would lead to the very file written above. Only the
  // refusal of the name keeps that file in place.
  SaveSystem::DeleteFile("../" + data_dir.filename().string() + "-outside");
  EXPECT_TRUE(files::Exists(data_dir.parent_path() / (data_dir.filename().string() + "-outside.kestrin")));
  files::Remove(data_dir.parent_path() / (data_dir.filename().string() + "-outside.kestrin"));
  SaveSystem::DeleteFile("nothing");  // nothing to delete: fine
}

TEST_F(SaveSystemTest, ListsSavesOnceEach) {
  PlayerData d("x");
  ASSERT_TRUE(SaveSystem::SaveFile("alpha", d));
  ASSERT_TRUE(SaveSystem::SaveFile("alpha", d));  // and its backup
  ASSERT_TRUE(SaveSystem::SaveFile("beta", d));
  // Both files reduce to "a", the part before the first dot, which must appear once.
  test::WriteText(data_dir / "a.b.kestrin", "x");
  test::WriteText(data_dir / "a.c.kestrin", "x");
  test::WriteText(data_dir / "beta.kestrin.damaged", "x");
  // gamma has nothing but a temporary file, so it is no save. The text file and the directory
  // below are to be skipped as well.
  test::WriteText(data_dir / "gamma.kestrin.tmp", "x");
  test::WriteText(data_dir / "notes.txt", "x");
  engine::fs::create_directories(data_dir / "folder.kestrin");
  std::vector<std::string> all = SaveSystem::GetAllSave();
  // A directory is read in no fixed order, so the names are sorted before comparing.
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all, (std::vector<std::string>{"a", "alpha", "beta"}));
}

TEST_F(SaveSystemTest, LastSaveRecord) {
  EXPECT_EQ(SaveSystem::GetLastSave(), "");
  SaveSystem::SetLastSave("one");
  // A name that cannot be used and an empty one both leave the record as it was.
  SaveSystem::SetLastSave("bad.name");
  SaveSystem::SetLastSave("");
  EXPECT_EQ(SaveSystem::GetLastSave(), "one");
  engine::StoredSettings::Reload();  // survives a restart
  EXPECT_EQ(SaveSystem::GetLastSave(), "one");
  // Reads the setting under its key, because changing the key would make an installed game forget
  // its last save.
  EXPECT_EQ(engine::StoredSettings::GetString("last_save_kestrin"), "one");
}
