// The supply chest end to end: the shipped bot script walks to it, opens it,
// and takes the fiber from its panel into the inventory bar; the state the
// game prints at exit shows the open panel and where the fiber went.

#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "TestUtil.h"

namespace {

std::string SupplyChestUID() {
  std::ifstream file(test::ContentDir() / "scenes" / "island.json");
  const nlohmann::json scene = nlohmann::json::parse(file);
  for (const auto& group : scene["objects"])
    for (const auto& obj : group.value("children", nlohmann::json::array()))
      if (obj.value("name", "") == "SupplyChest") return obj["overrides"][""]["UniqueID"]["unique_id"];
  return "";
}

// The state printed at exit by a headless run with these arguments; null when it failed.
nlohmann::json RunForState(const std::string& args) {
  test::RunResult run = test::RunKestrin("--headless --print-state " + args, test::Output::StdoutOnly);
  EXPECT_EQ(run.code, 0) << run.out;
  nlohmann::json state = nlohmann::json::parse(run.out, nullptr, false);
  return state.is_object() ? state : nlohmann::json();
}

bool Has(const nlohmann::json& list, const std::string& name) {
  return list.is_array() && std::find(list.begin(), list.end(), name) != list.end();
}

int Count(const nlohmann::json& inventory, const std::string& item) {
  int n = 0;
  for (const auto& stack : inventory.value("stacks", nlohmann::json::array()))
    if (stack["item_id"] == item) n += stack["quantity"].get<int>();
  return n;
}
}  // namespace

class OpenChestTest : public test::EngineTest {};

TEST_F(OpenChestTest, TheBotOpensTheSupplyChestAndTakesTheFiberIntoTheBar) {
  const std::string chest = SupplyChestUID();
  ASSERT_FALSE(chest.empty());
  const nlohmann::json state =
      RunForState("--data-dir " + data_dir.string() + " --autoplay " + test::AutoplayScript("open_chest.txt").string());
  ASSERT_TRUE(state.is_object());
  const nlohmann::json& panels = state["ui"]["players"]["0"]["visible_panels"];
  EXPECT_TRUE(Has(panels, "StoragePanel")) << state["ui"];
  EXPECT_TRUE(Has(panels, "InventoryPanel")) << state["ui"];

  const nlohmann::json& inventories = state["inventories"];
  ASSERT_TRUE(inventories.contains(chest)) << inventories;
  EXPECT_EQ(Count(inventories[chest], "fiber"), 0) << inventories[chest];
  EXPECT_EQ(Count(inventories[chest], "empty_bottle"), 1) << "only the clicked stack moved";
  EXPECT_EQ(Count(inventories["player_0"], "fiber"), 3) << inventories["player_0"];
}

TEST_F(OpenChestTest, WithoutOpeningTheChestNoStoragePanelShows) {
  const nlohmann::json state = RunForState("--frames 30 --data-dir " + data_dir.string());
  ASSERT_TRUE(state.is_object());
  const nlohmann::json& panels = state["ui"]["players"]["0"]["visible_panels"];
  EXPECT_TRUE(Has(panels, "PlayerUI")) << state["ui"];
  EXPECT_FALSE(Has(panels, "StoragePanel")) << state["ui"];
}
