// Farming and the treasure hunt end to end: the shipped bot scripts play them
// headless through input events; the saves and stored settings they leave
// are checked.

#include <gtest/gtest.h>

#include <optional>

#include "TestUtil.h"
#include "core/PlayerData.h"
#include "core/WorldRecords.h"
#include "data/InventoryData.h"
#include "engine/platform/StoredSettings.h"

using namespace Kestrin;

namespace {

class ActionScriptsTest : public test::EngineTest {
 protected:
  // The one plant the player sowed in that save (a copy: the next load frees the save).
  static std::optional<SowedPlantData> Sowed(const PlayerData& save) {
    EXPECT_EQ(save.sowed_plants.size(), 1u);
    if (save.sowed_plants.empty()) return std::nullopt;
    return save.sowed_plants.begin()->second;
  }
};

TEST_F(ActionScriptsTest, APlantedSeedIsWateredGrowsAndIsHarvested) {
  PlayScript("farm.txt");

  // Just after watering: a sprout in the plot, one seed fewer, and the can
  // in hand is empty again.
  PlayerData* watered = PlayerData::LoadReplacing("farm_watered");
  ASSERT_NE(watered, nullptr);
  const std::optional<SowedPlantData> sprout = Sowed(*watered);
  ASSERT_TRUE(sprout);
  EXPECT_EQ(sprout->plant_id, "carrot_plant");
  EXPECT_EQ(sprout->growth_stage, 0);
  EXPECT_NEAR(sprout->pos.x, 5.5f, 0.5f);
  EXPECT_NEAR(sprout->pos.z, -8.3f, 0.5f);
  InventoryData* equip = watered->GetEquipInventory(InventoryType::Equipment, 0);
  ASSERT_NE(equip, nullptr);
  EXPECT_EQ(equip->CountItem("watering_can_empty"), 1);
  EXPECT_EQ(equip->CountItem("watering_can"), 0);
  EXPECT_EQ(watered->GetInventory(InventoryType::Inventory, 0)->CountItem("seed_carrot"), 3);

  // At the end: the same plant at its last stage, its carrot picked (its
  // fruit flag was raised when it ripened and lowered by the harvest).
  PlayerData* save = PlayerData::LoadReplacing("farm");
  ASSERT_NE(save, nullptr);
  const std::optional<SowedPlantData> plant = Sowed(*save);
  ASSERT_TRUE(plant);
  EXPECT_EQ(plant->uid, sprout->uid);
  EXPECT_EQ(plant->growth_stage, 1);
  ASSERT_TRUE(save->HasCustomInt(plant->uid + "_fruit"));
  EXPECT_EQ(save->GetCustomInt(plant->uid + "_fruit"), 0);
  EXPECT_EQ(save->GetInventory(InventoryType::Inventory, 0)->CountItem("carrot"), 1);
}

TEST_F(ActionScriptsTest, TheMapLeadsToTheNutGunAndTheDugUpTreasure) {
  PlayScript("treasure.txt");
  // The missions of the map, the nut gun and the treasure are done.
  for (const char* key : {"ClaimedReward1", "ClaimedReward4", "ClaimedReward2"})
    EXPECT_EQ(engine::StoredSettings::GetInt(key), 1) << key;

  PlayerData* save = PlayerData::LoadReplacing("treasure");
  ASSERT_NE(save, nullptr);
  EXPECT_TRUE(save->IsObjectRemoved(test::SceneObjectUID("island", "TreasureSpot"))) << "dug up for good";
  InventoryData* bag = save->GetInventory(InventoryType::Inventory, 0);
  ASSERT_NE(bag, nullptr);
  EXPECT_EQ(bag->CountItem("old_coins"), 12);
  EXPECT_EQ(bag->CountItem("nut"), 6);
  EXPECT_EQ(bag->CountItem("treasure_map"), 1);
  EXPECT_EQ(bag->CountItem("nutgun"), 1);
  // The shovel did the digging from the hand, and wore by one use.
  InventoryData* equip = save->GetEquipInventory(InventoryType::Equipment, 0);
  ASSERT_NE(equip, nullptr);
  const InventoryItemData* shovel = equip->GetEquippedItem(EquipSlot::Hand);
  ASSERT_NE(shovel, nullptr);
  EXPECT_EQ(shovel->item_id, "shovel");
  EXPECT_FLOAT_EQ(shovel->durability, 19.f);
}

}  // namespace
