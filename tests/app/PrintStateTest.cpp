/*
 * Runs the game headless for two frames on the fixture's data folder and checks the JSON it prints
 * on stdout. One test starts from a folder without a save and expects starting values. The other
 * first writes a save in the test process and marks it as the last one, then expects the run to
 * pick it up without being given its name.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "TestUtil.h"
#include "core/PlayerData.h"
#include "core/SaveSystem.h"

using namespace Kestrin;

namespace {
// stdout of a headless run; the log goes to stderr and is dropped.
std::string RunForState(const std::filesystem::path& data_dir, int& code) {
  test::RunResult r =
      test::RunKestrin("--headless --scene default --frames 2 --print-state --data-dir " + data_dir.string(), test::Output::StdoutOnly);
  code = r.code;
  return r.out;
}
}  // namespace

class PrintStateTest : public test::EngineTest {};

TEST_F(PrintStateTest, PrintsAFreshStateWithoutASave) {
  int code = -1;
  // With exceptions off, output that is not JSON parses to a discarded value, so the is_object
  // check fails the test instead of a throw ending it.
  nlohmann::json state = nlohmann::json::parse(RunForState(data_dir, code), nullptr, false);
  EXPECT_EQ(code, 0);
  ASSERT_TRUE(state.is_object()) << state;
  EXPECT_EQ(state["filename"], "player");
  EXPECT_EQ(state["day"], 1);
  EXPECT_GT(state["day_time"].get<double>(), 6.0);
  EXPECT_GT(state["play_time"].get<double>(), 0.01);
  EXPECT_EQ(state["world_seed"], 0);
  EXPECT_EQ(state["records"].size(), 14u);
  // An empty array and an empty object, not null: a key missing from the output would fail here
  // too.
  EXPECT_EQ(state["removed_objects"], nlohmann::json::array());
  EXPECT_EQ(state["inventories"], nlohmann::json::object());
}

TEST_F(PrintStateTest, PrintsTheLastSave) {
  PlayerData d("island run");
  d.day = 5;
  d.play_time = 100.f;
  d.world_seed = 1234;
  d.RemoveObject("tree7");
  // The 3 is the slot and the 4 the quantity, as the checks on the printed stack show; two
  // different numbers would reveal a swap.
  d.GetInventory(InventoryType::Inventory, 0)->AddItemAt("log", 3, 4, 0.f, "stack1");
  ASSERT_TRUE(SaveSystem::SaveFile("island run", d));
  // Has to come before the run, whose arguments carry only the data folder and no save name.
  SaveSystem::SetLastSave("island run");

  int code = -1;
  nlohmann::json state = nlohmann::json::parse(RunForState(data_dir, code), nullptr, false);
  EXPECT_EQ(code, 0);
  ASSERT_TRUE(state.is_object()) << state;
  EXPECT_EQ(state["filename"], "island run");
  EXPECT_EQ(state["day"], 5);
  EXPECT_EQ(state["world_seed"], 1234);
  EXPECT_EQ(state["removed_objects"], nlohmann::json::array({"tree7"}));
  // Counts inventories, not items: the four logs in one bag still give 1.
  EXPECT_EQ(state["records"]["inventories"], 1);
  // The index is the place in the list, not the slot: the only stack is at 0 although it lies in
  // slot 3.
  const nlohmann::json& stack = state["inventories"]["player_0"]["stacks"][0];
  EXPECT_EQ(stack["slot"], 3);
  EXPECT_EQ(stack["item_id"], "log");
  EXPECT_EQ(stack["quantity"], 4);
  EXPECT_EQ(stack["uid"], "stack1");
}
