/*
 * Checks a persistent key-value store by writing values, spoiling its file on disk and reading the
 * values back. The store is reached through static calls, so its state lives in memory and in the
 * files of the test's data folder, and Reload is the step that makes the disk count again. The
 * tests therefore set or harm first, reload next and read last. They cover a plain restart, a
 * damaged file with and without a backup, and keys or values the store turns down.
 */
#include <gtest/gtest.h>

#include "TestUtil.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/platform/StoredSettings.h"

#include <functional>

using namespace engine;

class SettingsTest : public test::EngineTest {};

TEST_F(SettingsTest, ValuesSurviveARestart) {
  StoredSettings::SetInt("MoneyBank", 250);
  StoredSettings::SetString("last_save_kestrin", "slot 2");
  StoredSettings::SetInt("gone", 1);
  StoredSettings::DeleteKey("gone");
  StoredSettings::Reload();  // as if the process started again
  EXPECT_EQ(StoredSettings::GetInt("MoneyBank"), 250);
  EXPECT_EQ(StoredSettings::GetString("last_save_kestrin"), "slot 2");
  EXPECT_FALSE(StoredSettings::HasKey("gone"));
  EXPECT_EQ(StoredSettings::GetInt("missing", 7), 7);
  EXPECT_EQ(StoredSettings::GetString("MoneyBank", "d"), "d");  // wrong type reads as absent
  EXPECT_FALSE(files::Exists(files::TempPathFor(StoredSettings::FilePath())));
}

TEST_F(SettingsTest, DamagedFileGivesEmptySettingsAndIsKeptAside) {
  const std::string path = StoredSettings::FilePath();
  // The file is written directly, with no Set call before it, so no earlier good version has been
  // rotated into a backup and the reads fall back to the caller's default.
  test::WriteText(path, "{\"MoneyBank\": 12, trunc");
  LogCapture log;
  StoredSettings::Reload();
  EXPECT_EQ(StoredSettings::GetInt("MoneyBank", -1), -1);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.ContainsSubstring("Stored settings damaged"));
  std::string kept;
  ASSERT_TRUE(files::ReadFile(path + ".damaged", kept));
  EXPECT_EQ(kept, "{\"MoneyBank\": 12, trunc");
  StoredSettings::SetInt("MoneyBank", 5);
  StoredSettings::Reload();
  EXPECT_EQ(StoredSettings::GetInt("MoneyBank"), 5);
  ASSERT_TRUE(files::ReadFile(path + ".damaged", kept));  // not overwritten
  EXPECT_EQ(kept, "{\"MoneyBank\": 12, trunc");
}

namespace {
std::string Slurp(const std::string& path) {
  std::string s;
  files::ReadFile(path, s);
  return s;
}
}  // namespace

// Each change rotates the previous good file into the backup; a file that
// fails its checks (or is gone) is replaced by that backup, and the
// unusable one is kept aside.
TEST_F(SettingsTest, ADamagedOrMissingFileFallsBackToTheBackup) {
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> harm;
    // Whether a .damaged copy is expected. It is false for the missing file, which leaves nothing
    // to set aside.
    bool kept;
  };
  const Case cases[] = {
      {"truncated", [](const std::string& p) { test::WriteText(p, Slurp(p).substr(0, 20)); }, true},
      {"edited: the checksum no longer fits",
       [](const std::string& p) {
         // The edit keeps the length and the JSON valid, so 999 can be told from the stored 250 by
         // the checksum alone.
         std::string s = Slurp(p);
         s.replace(s.find("250"), 3, "999");
         test::WriteText(p, s);
       },
       true},
      {"nested 100000 deep", [](const std::string& p) { test::WriteText(p, std::string(100000, '[')); }, true},
      {"not an object", [](const std::string& p) { test::WriteText(p, "[1, 2]"); }, true},
      {"missing", [](const std::string& p) { files::Remove(p); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The store outlives a case, so the folder is emptied first and Reload then drops the values
    // the last case left in memory.
    fs::remove_all(data_dir);
    fs::create_directories(data_dir);
    StoredSettings::Reload();
    // Two changes are needed. The first writes a file with MoneyBank alone, and the second rotates
    // that file into the backup, so 250 survives the harm done to the newer file.
    StoredSettings::SetInt("MoneyBank", 250);
    StoredSettings::SetString("last_save_kestrin", "alpha");  // the backup now has MoneyBank 250
    const std::string path = StoredSettings::FilePath();
    c.harm(path);
    // Read before Reload, because these bytes are expected under the .damaged name afterwards.
    const std::string harmed = c.kept ? Slurp(path) : std::string();
    LogCapture log;
    StoredSettings::Reload();
    EXPECT_EQ(StoredSettings::GetInt("MoneyBank"), 250);
    EXPECT_EQ(StoredSettings::LoadState(), StoredSettings::State::Restored);
    EXPECT_TRUE(log.ContainsSubstring("restored from")) << (log.lines().empty() ? "" : log.lines()[0].text);
    if (c.kept) {
      EXPECT_EQ(Slurp(path + ".damaged"), harmed);
    }
    // Writing goes on, and the copy kept aside stays.
    StoredSettings::SetInt("MoneyBank", 1);
    // After this change the backup would give 1, so reading 2 in state Intact shows that the main
    // file itself was used.
    StoredSettings::SetInt("MoneyBank", 2);
    StoredSettings::Reload();
    EXPECT_EQ(StoredSettings::GetInt("MoneyBank"), 2);
    EXPECT_EQ(StoredSettings::LoadState(), StoredSettings::State::Intact);
    if (c.kept) {
      EXPECT_EQ(Slurp(path + ".damaged"), harmed);
    }
  }
}

TEST_F(SettingsTest, WhatCannotBeStoredIsRefusedAndWhatDoesNotFitReadsAsAbsent) {
  LogCapture log;
  // The byte ff cannot occur in UTF-8 and c3 needs a second byte after it, so a bad value, a bad
  // key and the key $crc32 log one error apiece.
  StoredSettings::SetString("last_save_kestrin", std::string("bad \xff name"));
  StoredSettings::SetString(std::string("key \xc3"), "x");
  StoredSettings::SetInt("$crc32", 1);
  EXPECT_EQ(log.Texts(LogLevel::Error).size(), 3u);
  StoredSettings::SetInt("after", 1);  // and the file is still written
  StoredSettings::Reload();
  EXPECT_EQ(StoredSettings::GetInt("after"), 1);
  EXPECT_FALSE(StoredSettings::HasKey("last_save_kestrin"));

  // A hand-written file has no checksum; its values count, those no int holds do not.
  test::WriteText(StoredSettings::FilePath(), R"({"MoneyBank": 99999999999, "TotalDays": 3, "x": -5})");
  StoredSettings::Reload();
  EXPECT_EQ(StoredSettings::LoadState(), StoredSettings::State::Intact);
  // 99999999999 is above 2147483647, the largest 32-bit int. The entry alone reads as absent,
  // while the file still counts as intact.
  EXPECT_FALSE(StoredSettings::HasInt("MoneyBank"));
  EXPECT_EQ(StoredSettings::GetInt("MoneyBank", -1), -1);
  EXPECT_EQ(StoredSettings::GetInt("TotalDays"), 3);
  EXPECT_EQ(StoredSettings::GetInt("x"), -5);
}
