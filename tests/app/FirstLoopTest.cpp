// The first playable loop end to end: the shipped bot script plays the
// island headless through input events, and the save it leaves is checked.

#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "TestUtil.h"
#include "core/PlayerCharacterData.h"
#include "core/PlayerData.h"

using namespace Kestrin;

class FirstLoopTest : public test::EngineTest {};

TEST_F(FirstLoopTest, TheBotChopsATreeTakesItsWoodPicksBerriesAndSaves) {
  test::RunResult run = test::RunKestrin("--headless --data-dir " + data_dir.string() + " --autoplay " +
                                         test::AutoplayScript("first_loop.txt").string());
  ASSERT_EQ(run.code, 0) << run.out;

  std::ifstream scene_file(test::ContentDir() / "scenes" / "island.json");
  nlohmann::json scene = nlohmann::json::parse(scene_file);
  const nlohmann::json* tree = test::FindSceneNode(scene["objects"], "Tree01");
  ASSERT_NE(tree, nullptr);
  const std::string tree_uid = (*tree)["overrides"][""]["UniqueID"]["unique_id"];
  const auto& p = (*tree)["position"];
  const engine::Vec3 tree_pos(p[0].get<float>(), p[1].get<float>(), p[2].get<float>());

  PlayerData* save = PlayerData::Load("autoplay");
  ASSERT_NE(save, nullptr);
  InventoryData* bag = save->GetInventory(InventoryType::Inventory, 0);
  ASSERT_NE(bag, nullptr);
  EXPECT_GE(bag->CountItem("wood"), 1);
  EXPECT_GE(bag->CountItem("berry"), 1);
  EXPECT_TRUE(save->IsObjectRemoved(tree_uid));
  const engine::Vec3 player_pos = save->GetPlayerCharacter(0)->position;
  EXPECT_LT(engine::Distance(player_pos, tree_pos), 6.f) << engine::ToString(player_pos);
  // Time has passed: the player got a little hungry, and is alive.
  const auto& vitals = save->GetPlayerCharacter(0)->attributes;
  ASSERT_TRUE(vitals.count(AttributeType::Hunger) && vitals.count(AttributeType::Health));
  EXPECT_LT(vitals.at(AttributeType::Hunger), 100.f);
  EXPECT_GT(vitals.at(AttributeType::Hunger), 90.f);
  EXPECT_GT(vitals.at(AttributeType::Health), 50.f);

  // The default command line loads that save (the last one) and shows it.
  test::RunResult state =
      test::RunKestrin("--headless --frames 2 --print-state --data-dir " + data_dir.string(), test::Output::StdoutOnly);
  ASSERT_EQ(state.code, 0);
  nlohmann::json j = nlohmann::json::parse(state.out);
  EXPECT_EQ(j["filename"], "autoplay");
  EXPECT_GT(j["players"]["0"]["attributes"]["Health"].get<double>(), 50.0);
  EXPECT_NE(std::find(j["removed_objects"].begin(), j["removed_objects"].end(), tree_uid), j["removed_objects"].end());
}
