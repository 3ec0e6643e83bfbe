#include <gtest/gtest.h>

#include "TestUtil.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/platform/StoredSettings.h"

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
