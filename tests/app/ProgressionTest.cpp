// The island's progression, its second area and its cold highlands, played
// headless by the shipped bot scripts through input events; the saves and
// stored settings they leave are checked.

#include <gtest/gtest.h>

#include <set>

#include "TestUtil.h"
#include "core/PlayerCharacterData.h"
#include "core/PlayerData.h"
#include "core/WorldRecords.h"
#include "data/InventoryData.h"
#include "engine/platform/StoredSettings.h"

using namespace Kestrin;

namespace {

// Each test plays a new game by a script, seeded so the loot it counts on is the same every run.
class ProgressionTest : public test::EngineTest {};

TEST_F(ProgressionTest, FromANewGameToTheWorkshopAndTheBattleAxe) {
  PlayScript("progression.txt");
  // The missions of crafting the workshop and the battle axe are done.
  EXPECT_EQ(engine::StoredSettings::GetInt("ClaimedReward3"), 1);
  EXPECT_EQ(engine::StoredSettings::GetInt("ClaimedReward6"), 1);

  PlayerData* save = PlayerData::LoadReplacing("autoplay");  // not one an earlier test left loaded
  ASSERT_NE(save, nullptr);
  InventoryData* bag = save->GetInventory(InventoryType::Inventory, 0);
  ASSERT_NE(bag, nullptr);
  EXPECT_EQ(bag->CountItem("battle_axe"), 1);
  // Both stations stand on the island, and the smelted iron went into the axe.
  std::multiset<std::string> built;
  for (const auto& [uid, c] : save->built_constructions) {
    EXPECT_EQ(c.scene, "island") << uid;
    built.insert(c.construction_id);
  }
  EXPECT_EQ(built, (std::multiset<std::string>{"furnace", "station_workshop"}));
  EXPECT_EQ(bag->CountItem("iron_ingot") + bag->CountItem("iron_ore"), 0);
}

TEST_F(ProgressionTest, ThroughTheExitToTheIsletForItsOreAndItsNotebookAndBack) {
  PlayScript("second_area.txt");
  PlayerData* save = PlayerData::LoadReplacing("autoplay");  // not one an earlier test left loaded
  ASSERT_NE(save, nullptr);
  EXPECT_EQ(save->current_scene, "island");
  // One lump of ore from each scene; each scene keeps its own records.
  InventoryData* bag = save->GetInventory(InventoryType::Inventory, 0);
  ASSERT_NE(bag, nullptr);
  EXPECT_EQ(bag->CountItem("iron_ore"), 2);
  const std::string island_ore = test::SceneObjectUID("island", "OreNugget01");
  const std::string islet_ore = test::SceneObjectUID("islet", "OreNugget01");
  ASSERT_FALSE(island_ore.empty());
  ASSERT_FALSE(islet_ore.empty());
  ASSERT_NE(island_ore, islet_ore);
  EXPECT_TRUE(save->IsObjectRemoved(island_ore));
  EXPECT_TRUE(save->IsObjectRemoved(islet_ore));
  ASSERT_TRUE(save->world_regrowth.count(island_ore));
  ASSERT_TRUE(save->world_regrowth.count(islet_ore));
  EXPECT_EQ(save->world_regrowth.at(island_ore).scene, "island");
  EXPECT_EQ(save->world_regrowth.at(islet_ore).scene, "islet");
  EXPECT_EQ(save->world_regrowth.at(islet_ore).data_id, "iron_ore");
  // The wrecked chest's notebook taught the spear and was used up.
  PlayerCharacterData* player = save->GetPlayerCharacter(0);
  ASSERT_NE(player, nullptr);
  EXPECT_TRUE(player->IsIDUnlocked("spear"));
  EXPECT_EQ(bag->CountItem("book_hunter"), 0);
}

TEST_F(ProgressionTest, ANightSleptThroughInTheCampBed) {
  PlayScript("night.txt", "--day-time 20");
  PlayerData* save = PlayerData::LoadReplacing("autoplay");
  ASSERT_NE(save, nullptr);
  // From eight in the evening to the next morning...
  EXPECT_EQ(save->day, 2);
  EXPECT_GE(save->day_time, 6.f);
  // ...in far less play than ten hours of game time take awake (150 s each).
  const float hours = save->GetTotalTime() - 20.f;
  EXPECT_LT(save->play_time, hours * 150.f / 4.f) << hours << " game hours";
  // Rested and fed enough to go on: the bed heals and slows hunger and thirst.
  PlayerCharacterData* player = save->GetPlayerCharacter(0);
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->GetAttributeValue(AttributeType::Health), 100.f);
  EXPECT_GT(player->GetAttributeValue(AttributeType::Hunger), 80.f);
  EXPECT_GT(player->GetAttributeValue(AttributeType::Thirst), 70.f);
}

TEST_F(ProgressionTest, TheHighlandsAirChillsTheWalkerAndTheCampWarmsItAgain) {
  PlayScript("highlands.txt");
  auto heat_and_place = [](const char* name) {
    PlayerData* save = PlayerData::LoadReplacing(name);
    EXPECT_NE(save, nullptr) << name;
    const PlayerCharacterData* p = save ? save->GetPlayerCharacter(0) : nullptr;
    EXPECT_NE(p, nullptr) << name;
    return p ? std::pair{p->GetAttributeValue(AttributeType::Heat), engine::Vec3(p->position)}
             : std::pair{0.f, engine::Vec3(0.f)};
  };
  const auto [cold, up] = heat_and_place("highlands_cold");
  const auto [warm, down] = heat_and_place("highlands_back");
  // The highlands' zone spans x -49..-23, z 21..47; the camp is by the origin.
  EXPECT_TRUE(up.x > -49.f && up.x < -23.f && up.z > 21.f && up.z < 47.f) << engine::ToString(up);
  EXPECT_LT(std::hypot(down.x, down.z), 12.f) << engine::ToString(down);
  // Half a minute is about a fifth of a game hour: some five points colder
  // at 25 an hour toward the highlands' air of 0, and back up by the camp.
  EXPECT_LT(cold, 22.f);
  EXPECT_GT(warm, cold + 3.f);
}

}  // namespace
