// The shell end to end through the real binary: the shipped script starts
// at the main menu, goes through New Game and its how-to-play panel, walks,
// saves from the pause menu under a typed name and quits; a second run
// presses Continue and plays on in that save.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "TestUtil.h"
#include "core/SaveSystem.h"
#include "engine/core/Files.h"

namespace {

nlohmann::json Play(const std::filesystem::path& data_dir, const std::string& script) {
  test::RunResult run = test::RunKestrin("--headless --print-state --data-dir " + data_dir.string() + " --autoplay " +
                                             test::AutoplayScript(script).string(),
                                         test::Output::StdoutOnly, test::Menu::Show);
  EXPECT_EQ(run.code, 0) << run.out;
  nlohmann::json state = nlohmann::json::parse(run.out, nullptr, false);
  return state.is_object() ? state : nlohmann::json();
}

float Z(const nlohmann::json& state) { return state["players"]["0"]["position"][2].get<float>(); }
}  // namespace

class MenuFlowTest : public test::EngineTest {};

TEST_F(MenuFlowTest, NewGameSaveUnderATypedNameQuitThenContinueInThatSave) {
  // Where a new game puts the player, for comparison.
  test::RunResult fresh = test::RunKestrin("--headless --frames 2 --print-state --data-dir " +
                                               (data_dir / "fresh").string(),
                                           test::Output::StdoutOnly);
  const float start_z = Z(nlohmann::json::parse(fresh.out));

  const nlohmann::json first = Play(data_dir, "menu_flow.txt");
  ASSERT_TRUE(first.is_object());
  EXPECT_EQ(first["filename"], "mine");
  EXPECT_TRUE(first["shell"]["watched_tuto"]) << "New Game showed its how-to-play panel";
  EXPECT_TRUE(first["shell"]["pause_menu"]) << "quit from the pause menu";
  EXPECT_GT(Z(first), start_z + 2.f) << "the player walked before saving";
  EXPECT_TRUE(std::filesystem::exists(data_dir / "mine.kestrin"));
  EXPECT_FALSE(std::filesystem::exists(data_dir / "player.kestrin")) << "nothing saved under another name";

  const nlohmann::json second = Play(data_dir, "menu_continue.txt");
  ASSERT_TRUE(second.is_object());
  EXPECT_EQ(second["filename"], "mine");
  EXPECT_FALSE(second["shell"]["main_menu"]);
  EXPECT_TRUE(second["shell"]["game_running"]);
  EXPECT_NEAR(Z(second), Z(first), 0.1f) << "the player is where \"mine\" left it";
  EXPECT_GE(second["day_time"].get<double>(), first["day_time"].get<double>());
}

TEST_F(MenuFlowTest, AtTheMainMenuTheGameStandsStillAndRunningOutOfFramesWritesNothing) {
  test::RunResult run = test::RunKestrin("--headless --frames 120 --print-state --data-dir " + data_dir.string(),
                                         test::Output::StdoutOnly, test::Menu::Show);
  ASSERT_EQ(run.code, 0);
  const nlohmann::json state = nlohmann::json::parse(run.out);
  EXPECT_TRUE(state["shell"]["main_menu"]);
  EXPECT_FALSE(state["shell"]["game_running"]);
  EXPECT_NEAR(state["day_time"].get<double>(), 6.0, 0.005) << "the clock stopped behind the menu";
  // Running out of frames is no quit: nothing was written.
  EXPECT_FALSE(std::filesystem::exists(data_dir / "player.kestrin"));
}
