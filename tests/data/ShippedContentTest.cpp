/*
 * Loads the game's own content folder before each test and checks what the definitions hold
 * together, with no made-up data. The fixture first fills the asset database, then builds the
 * registries from it, so the tests can look definitions up either way. They check settings and
 * attributes, then items in use in inventories, then what the crafting screen needs of each
 * craftable.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestUtil.h"
#include "data/AssetData.h"
#include "data/AttributeData.h"
#include "data/CraftData.h"
#include "data/GameData.h"
#include "data/GroupData.h"
#include "data/InventoryData.h"
#include "data/ItemData.h"
#include "data/TheData.h"
#include "engine/content/AssetDatabase.h"

using namespace Kestrin;

namespace {

class ShippedContentTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::LoadReport report;
    engine::AssetDatabase::Main().LoadFolder(KESTRIN_SOURCE_CONTENT_DIR, report);
    // Load problems are added as failures without stopping, so one run lists them all and the
    // registries are still filled.
    for (const auto& p : report.problems()) ADD_FAILURE() << p.ToString();
    TheData::LoadRegistries();
  }
};

TEST_F(ShippedContentTest, HasTheSettingsAndOneDefinitionPerVitalAttribute) {
  auto& db = engine::AssetDatabase::Main();
  EXPECT_EQ(db.GetAll<GameData>().size(), 1u);
  EXPECT_EQ(db.GetAll<AssetData>().size(), 1u);
  for (AttributeType type : {AttributeType::Health, AttributeType::Hunger, AttributeType::Thirst,
                             AttributeType::Happiness, AttributeType::Heat}) {
    // Counting instead of searching catches both a missing definition (0) and a second one of the
    // same type (2).
    int n = 0;
    for (const AttributeData* a : db.GetAll<AttributeData>())
      if (a->type == type) {
        ++n;
        EXPECT_LE(a->start_value, a->max_value) << a->name;
      }
    EXPECT_EQ(n, 1) << static_cast<int>(type);
  }
}

TEST_F(ShippedContentTest, ItemsOfEveryKindWorkTogether) {
  const ItemData* consumable_with_container = nullptr;
  const ItemData* bag = nullptr;
  const ItemData* melee = nullptr;
  const ItemData* ranged = nullptr;
  const ItemData* worn = nullptr;
  bool basic = false;
  // One pass picks a sample of each kind; where several items match, the last one stays.
  for (const ItemData* d : ItemData::GetAll()) {
    basic |= d->type == ItemType::Basic;
    if (d->type == ItemType::Consumable && d->container_data) consumable_with_container = d;
    if (d->IsBag()) bag = d;
    if (d->IsMeleeWeapon() && d->HasDurability()) melee = d;
    if (d->IsRangedWeapon()) ranged = d;
    if (d->type == ItemType::Equipment && d->durability_type == DurabilityType::UsageTime) worn = d;
    // Every recipe can be paid for with known items.
    for (const ItemData* part : d->craft_items) EXPECT_NE(part, nullptr) << d->id;
    // Get returns a single definition per id, so when two items share an id the comparison fails
    // for at least one of them.
    EXPECT_EQ(ItemData::Get(d->id), d) << "duplicate id " << d->id;
  }
  EXPECT_TRUE(basic);
  // These stop the test, as the bag and the ranged weapon are dereferenced below.
  ASSERT_NE(consumable_with_container, nullptr);
  ASSERT_NE(bag, nullptr);
  ASSERT_NE(melee, nullptr);
  ASSERT_NE(ranged, nullptr);
  ASSERT_NE(worn, nullptr);
  EXPECT_NE(bag->equip_slot, EquipSlot::None);

  // The ranged weapon's ammunition exists.
  ASSERT_NE(ranged->projectile_group, nullptr);
  InventoryData pack(InventoryType::Inventory, "player_0");
  // One of each item goes in, so the group count below can only be zero if no item belongs to the
  // ammunition group.
  for (const ItemData* d : ItemData::GetAll()) pack.AddItemAt(d->id, pack.GetFirstEmptySlot(), 1, d->durability, "u");
  EXPECT_GE(pack.CountItemInGroup(ranged->projectile_group), 1);

  // A bag cannot be put in a bag.
  InventoryData in_bag(InventoryType::Bag, "bag");
  InventoryData from(InventoryType::Inventory, "player_0");
  from.AddItemAt(bag->id, 0, 1, 0.f, "b");
  InventoryData::SwapInventoryItems(&from, 0, &in_bag, 0);
  // The refused swap must leave the bag in its old slot, not drop it.
  EXPECT_TRUE(from.HasItemIn(0));
}

TEST_F(ShippedContentTest, EveryCraftableShowsATitleAnIconAndADescriptionAndRecipesMakeASound) {
  ASSERT_FALSE(CraftData::GetAll().empty());
  for (const CraftData* d : CraftData::GetAll()) {
    EXPECT_FALSE(d->title.empty()) << d->id;
    EXPECT_NE(d->icon, nullptr) << d->id;
    EXPECT_FALSE(d->desc.empty()) << d->id;
    // Any one of the three makes it a recipe: the flag, a fixed ingredient or a filler.
    const bool recipe = d->craftable || !d->craft_items.empty() || !d->craft_fillers.empty();
    if (recipe) {
      EXPECT_NE(d->craft_sound, nullptr) << d->id;
    }
  }
}

}  // namespace
