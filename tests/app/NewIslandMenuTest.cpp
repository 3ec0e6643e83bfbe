// New island through the real binary: the shipped script starts at the main
// menu, types a seed, presses New island and saves on the generated island;
// the save keeps the scene and the seed, and Continue from the next start's
// menu goes back to that same island.

#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "TestUtil.h"
#include "core/PlayerData.h"
#include "core/SaveSystem.h"
#include "engine/core/Files.h"

namespace fs = std::filesystem;

namespace {

nlohmann::json Play(const fs::path& data_dir, const fs::path& script) {
  test::RunResult run = test::RunKestrin(
      "--headless --print-state --data-dir " + data_dir.string() + " --autoplay " + script.string(),
      test::Output::StdoutOnly, test::Menu::Show);
  EXPECT_EQ(run.code, 0) << run.out;
  nlohmann::json state = nlohmann::json::parse(run.out, nullptr, false);
  return state.is_object() ? state : nlohmann::json::object();
}
}  // namespace

class NewIslandMenuTest : public test::EngineTest {};

TEST_F(NewIslandMenuTest, ATypedSeedStartsThatGeneratedIslandAndContinueComesBackToIt) {
  const nlohmann::json first = Play(data_dir, test::AutoplayScript("new_island_menu.txt"));
  ASSERT_TRUE(first.contains("worldgen")) << first;
  EXPECT_EQ(first["scene"], "generated");
  EXPECT_EQ(first["world_seed"], 4242);
  EXPECT_EQ(first["worldgen"]["seed"], 4242);
  EXPECT_EQ(first["worldgen"]["state"], "done");
  EXPECT_FALSE(first["shell"]["main_menu"]);
  EXPECT_TRUE(first["shell"]["game_running"]);

  engine::SetDataFolder(data_dir);
  std::unique_ptr<Kestrin::PlayerData> saved = Kestrin::SaveSystem::LoadFile<Kestrin::PlayerData>("autoplay");
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->current_scene, "generated");
  EXPECT_EQ(saved->world_seed, 4242);
  const nlohmann::json& at = first["players"]["0"]["position"];
  EXPECT_NEAR(saved->GetPlayerCharacter(0)->position.z, at[2].get<float>(), 0.1f) << "saved once the world stood";

  // The next start opens on the hand-made island's menu; Continue (through
  // its how-to-play panel, not seen yet) goes on in the save.
  const fs::path again = data_dir / "continue.txt";
  std::ofstream(again) << "wait 0.5\nclick ui Shell/Menu/MainMenu/Main/Continue\nwait 0.5\n"
                          "click ui Shell/Menu/HowToPlay2/Box/Go\nwait 1\nwait_gone ui_worldgen_progress 120\n"
                          "wait_for SupplyChest 30\nquit\n";
  const nlohmann::json second = Play(data_dir, again);
  ASSERT_TRUE(second.contains("worldgen")) << second;
  EXPECT_EQ(second["scene"], "generated");
  EXPECT_EQ(second["filename"], "autoplay");
  EXPECT_EQ(second["worldgen"]["seed"], 4242);
  EXPECT_EQ(second["worldgen"]["objects_digest"], first["worldgen"]["objects_digest"]);
  EXPECT_TRUE(second["shell"]["game_running"]);
  for (int axis : {0, 2})
    EXPECT_NEAR(second["players"]["0"]["position"][axis].get<float>(), at[axis].get<float>(), 0.1f)
        << "the player is back where the save left them";
}
