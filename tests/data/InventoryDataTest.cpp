/*
 * Pins down the behaviour of InventoryData by building small inventories, changing them through
 * its methods or by writing to its items map, then reading slots back. Each test starts from a
 * fixture that loads the same JSON definitions into the main asset database, because stack limits,
 * groups, decay and equipment slots are looked up there by item id. Time-based tests set the
 * shared engine::Time::delta_time just before calling UpdateAllDurability, whose argument
 * multiplies it. Stacks carry an id, quantity, durability and uid, and most checks follow how
 * these four merge, move or vanish together.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestUtil.h"
#include "data/DataTestUtil.h"
#include "data/GroupData.h"
#include "data/InventoryData.h"
#include "data/ItemData.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/Serialize.h"
#include "engine/core/Time.h"

using namespace Kestrin;

namespace {

// The set covers one case per rule: log has no inventory_max and so stacks to the default, while
// plank stops at 10. Jam spoils into a container and meat does not. Hat wears by time, axe by
// count, and bow has no durability type. Changing a number here changes expected values in many
// tests below.
const char* kItems = R"([
  {"kind": "GroupData", "name": "g_food"},
  {"kind": "GroupData", "name": "g_wood"},
  {"kind": "ItemData", "name": "log", "id": "log", "groups": ["g_wood"]},
  {"kind": "ItemData", "name": "plank", "id": "plank", "groups": ["g_wood"], "inventory_max": 10},
  {"kind": "ItemData", "name": "jar", "id": "jar", "durability_type": "Spoilage", "durability": 5},
  {"kind": "ItemData", "name": "jam", "id": "jam", "type": "Consumable", "groups": ["g_food"],
   "durability_type": "Spoilage", "durability": 10, "container_data": "jar"},
  {"kind": "ItemData", "name": "meat", "id": "meat", "type": "Consumable", "groups": ["g_food"],
   "durability_type": "Spoilage", "durability": 10},
  {"kind": "ItemData", "name": "hat", "id": "hat", "type": "Equipment", "equip_slot": "Head",
   "durability_type": "UsageTime", "durability": 10},
  {"kind": "ItemData", "name": "axe", "id": "axe", "type": "Equipment", "equip_slot": "Hand",
   "durability_type": "UsageCount", "durability": 10, "weapon_type": "WeaponMelee"},
  {"kind": "ItemData", "name": "bow", "id": "bow", "type": "Equipment", "equip_slot": "Shield",
   "weapon_type": "WeaponRanged"},
  {"kind": "ItemData", "name": "bag", "id": "bag", "type": "Equipment", "equip_slot": "Backpack", "bag_size": 5}
])";

// Gives each test a fresh inventory and a loaded database. The group pointers refer to assets
// owned by the database, so they dangle once a test clears it.
class InventoryDataTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::LoadReport report = test::LoadDefinitions({{"items.json", kItems}});
    // The message is evaluated only when the check fails, so front() is not reached with an empty
    // problem list.
    ASSERT_TRUE(report.ok()) << report.problems().front().ToString();
    food = engine::AssetDatabase::Main().Find<GroupData>("g_food");
    wood = engine::AssetDatabase::Main().Find<GroupData>("g_wood");
  }

  // Returns -1 when GetItem gives null, so a missing stack shows up as a failed comparison instead
  // of a null dereference.
  static int Quantity(InventoryData& inv, int slot) {
    InventoryItemData* e = inv.GetItem(slot);
    return e ? e->quantity : -1;
  }

  // Built before SetUp runs, so at this point no definitions are loaded; items are looked up
  // later, when the test uses them.
  InventoryData inv{InventoryType::Inventory, "player_0"};
  GroupData* food = nullptr;
  GroupData* wood = nullptr;
};

TEST_F(InventoryDataTest, AddItemStacksOnlyWhereTheWholeQuantityFits) {
  // With inventory_max 20, a stack of 15 takes 5 more; a stack of 16 does not,
  // and the 5 go to the first empty slot.
  struct Case {
    int existing;
    int expected_slot;
    int slot0_after;
  };
  for (Case c : {Case{15, 0, 20}, Case{16, 1, 16}}) {
    InventoryData i(InventoryType::Inventory, "p");
    i.AddItemAt("log", 0, c.existing, 0.f, "a");
    // For 16 the sum would be 21, one over the limit, and the 5 are not split into 4 and 1: slot 0
    // keeps 16.
    EXPECT_EQ(i.AddItem("log", 5, 0.f, "b"), c.expected_slot) << c.existing;
    EXPECT_EQ(Quantity(i, 0), c.slot0_after);
    // The totals of 20 and 21 show that nothing is lost or counted twice, whichever slot took the
    // new items.
    EXPECT_EQ(i.CountItem("log"), c.existing + 5);
  }
}

TEST_F(InventoryDataTest, AddItemAboveTheStackLimitGoesWholeIntoOneEmptySlot) {
  inv.AddItemAt("log", 0, 3, 0.f, "a");
  // Slot 0 has room for 17 more, yet none of the 25 go there. The limit of 20 decides whether a
  // stack may be merged into; it does not cap a new stack placed in an empty slot.
  EXPECT_EQ(inv.AddItem("log", 25, 0.f, "b"), 1);
  EXPECT_EQ(Quantity(inv, 0), 3);
  EXPECT_EQ(Quantity(inv, 1), 25);
}

TEST_F(InventoryDataTest, FullInventoryRefusesAndStaysUnchanged) {
  inv.size = 2;
  inv.AddItemAt("log", 0, 20, 0.f, "a");
  inv.AddItemAt("plank", 1, 1, 0.f, "b");
  inv.AddItemAt("meat", 2, 1, 0.f, "c");  // outside size: neither a place nor in the way
  // Comparing the serialized form catches a change to any saved field in any slot, including the
  // one beyond size.
  const engine::Json before = engine::ToJson(inv);

  EXPECT_FALSE(inv.CanTakeItem("log", 1));
  EXPECT_EQ(inv.AddItem("log", 1, 0.f, "d"), -1);
  // Log and jam fail for different reasons: the log stack is already at 20, while jam has no stack
  // to join and finds no empty slot.
  EXPECT_EQ(inv.AddItem("jam", 1, 0.f, "d"), -1);
  EXPECT_EQ(engine::ToJson(inv), before);
  // The plank stack holds 1 of 10, so 9 more fit exactly and 10 would make 11.
  EXPECT_TRUE(inv.CanTakeItem("plank", 9));
  EXPECT_FALSE(inv.CanTakeItem("plank", 10));
}

TEST_F(InventoryDataTest, FirstEmptySlotLooksOnlyBelowSize) {
  inv.size = 3;
  for (int s : {0, 1, 2}) inv.AddItemAt("log", s, 1, 0.f, "a");
  EXPECT_EQ(inv.GetFirstEmptySlot(), -1);
  EXPECT_FALSE(inv.HasEmptySlot());
  inv.size = 4;
  EXPECT_EQ(inv.GetFirstEmptySlot(), 3);
  // Written straight into the map, because RemoveItemAt erases an entry that reaches zero and so
  // cannot leave an emptied one behind.
  inv.items[1].quantity = 0;  // an emptied entry counts as an empty slot
  EXPECT_EQ(inv.GetFirstEmptySlot(), 1);
  EXPECT_FALSE(inv.HasItemIn(1));
  EXPECT_FALSE(inv.IsItemIn("log", 1));
  EXPECT_TRUE(inv.IsItemIn("log", 2));
}

TEST_F(InventoryDataTest, StackingAveragesDurabilityByQuantityAndTakesTheNewUid) {
  inv.AddItemAt("meat", 4, 3, 2.f, "old");
  inv.AddItemAt("meat", 4, 1, 10.f, "new");
  const InventoryItemData* e = inv.GetItem(4);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->quantity, 4);
  // Weighted by quantity: (3 * 2 + 1 * 10) / 4 = 4. A plain average of the two durabilities would
  // give 6.
  EXPECT_FLOAT_EQ(e->durability, 4.f);
  EXPECT_EQ(e->uid, "new");
}

TEST_F(InventoryDataTest, AddItemAtIgnoresBadArgumentsAndOtherItems) {
  inv.AddItemAt("log", 0, 2, 0.f, "a");
  inv.AddItemAt("plank", 0, 1, 0.f, "b");  // occupied by another item
  inv.AddItemAt("log", -1, 1, 0.f, "c");
  inv.AddItemAt("log", 1, 0, 0.f, "c");
  inv.AddItemAt("", 1, 1, 0.f, "c");
  EXPECT_EQ(inv.AddItem("log", 0, 0.f, "c"), -1);
  EXPECT_EQ(inv.AddItem("", 3, 0.f, "c"), -1);
  // Looking at the map itself shows that the refused calls left no stray entry, not even one with
  // quantity zero.
  ASSERT_EQ(inv.items.size(), 1u);
  EXPECT_EQ(inv.items.at(0).item_id, "log");
  EXPECT_EQ(inv.items.at(0).quantity, 2);
}

TEST_F(InventoryDataTest, AnEmptiedEntryTakesANewStackAsIs) {
  // Entries of 0 or less are empty slots, of the same item or another one.
  for (const char* old_id : {"meat", "log"}) {
    // The -3 case matters most for meat: merged as an ordinary stack, -3 + 3 gives a total of 0,
    // and the durability average would divide by it.
    for (int old_quantity : {0, -3}) {
      InventoryData i(InventoryType::Inventory, "p");
      i.items[0] = InventoryItemData(old_id, old_quantity, 7.f, "old");
      i.AddItemAt("meat", 0, 3, 2.f, "new");
      const InventoryItemData* e = i.GetItem(0);
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(e->item_id, "meat");
      EXPECT_EQ(e->quantity, 3) << old_id << " " << old_quantity;
      EXPECT_FLOAT_EQ(e->durability, 2.f);
      EXPECT_EQ(e->uid, "new");
    }
  }
}

TEST_F(InventoryDataTest, RemoveItemWalksSlotsInAscendingOrder) {
  // Slot 7 is filled before slot 2, so removing in insertion order would give a different result
  // from removing in slot order.
  inv.AddItemAt("log", 7, 5, 1.f, "b");
  inv.AddItemAt("log", 2, 5, 1.f, "a");
  inv.AddItemAt("plank", 0, 4, 1.f, "c");
  // Slot 2 gives all 5 and its entry disappears; the remaining 2 come from slot 7, leaving 3.
  inv.RemoveItem("log", 7);
  EXPECT_EQ(inv.GetItem(2), nullptr);
  ASSERT_NE(inv.GetItem(7), nullptr);
  EXPECT_EQ(inv.GetItem(7)->quantity, 3);
  EXPECT_EQ(inv.GetItem(7)->uid, "b");

  inv.RemoveItem("log", 100);  // more than held: all of it
  EXPECT_EQ(inv.CountItem("log"), 0);
  EXPECT_EQ(inv.CountItem("plank"), 4);
}

TEST_F(InventoryDataTest, RemoveItemAtReducesOrEmptiesTheSlot) {
  inv.AddItemAt("log", 0, 5, 3.f, "u");
  // Subtracting -1 would turn 5 into 6, so a negative amount has to be ignored and not passed
  // through to the arithmetic.
  inv.RemoveItemAt(0, -1);
  inv.RemoveItemAt(-1, 1);
  EXPECT_EQ(Quantity(inv, 0), 5);
  const InventoryItemData before = *inv.GetItem(0);
  inv.RemoveItemAt(0, 2);
  EXPECT_EQ(before.quantity, 5);  // a copy taken earlier keeps the old values
  EXPECT_EQ(Quantity(inv, 0), 3);
  // Unlike adding, removing leaves durability and uid alone: the units that stay are the same
  // stack.
  EXPECT_FLOAT_EQ(inv.GetItem(0)->durability, 3.f);
  EXPECT_EQ(inv.GetItem(0)->uid, "u");
  inv.RemoveItemAt(0, 3);
  EXPECT_TRUE(inv.items.empty());
}

TEST_F(InventoryDataTest, SpoiledStackTurnsIntoItsContainerAtFullDurability) {
  inv.AddItemAt("jam", 3, 4, 0.5f, "jam_uid");
  inv.AddItemAt("meat", 5, 2, 0.5f, "meat_uid");
  inv.AddItemAt("log", 6, 2, 0.f, "log_uid");  // no durability: never worn out
  // Decay is 0.5 * 2 = 1, which takes both durabilities from 0.5 to -0.5.
  engine::Time::delta_time = 0.5f;
  inv.UpdateAllDurability(2.f);  // 1 game hour: both stacks run out

  const InventoryItemData* e = inv.GetItem(3);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->item_id, "jar");
  EXPECT_EQ(e->quantity, 4);
  // The jar starts from the durability in its own definition, not from what was left of the jam.
  EXPECT_FLOAT_EQ(e->durability, 5.f);
  // The converted stack gets a generated uid, so the test can check that it changed and how long
  // it is, but not its exact text.
  EXPECT_NE(e->uid, "jam_uid");
  EXPECT_GE(e->uid.size(), 11u);
  EXPECT_LE(e->uid.size(), 16u);
  EXPECT_EQ(inv.GetItem(5), nullptr);  // no container: gone
  EXPECT_EQ(Quantity(inv, 6), 2);
}

TEST_F(InventoryDataTest, TimedDurabilityDecaysByInventoryType) {
  struct Case {
    InventoryType type;
    float hat_after;  // UsageTime: only while equipped
  };
  for (Case c : {Case{InventoryType::Inventory, 8.f}, Case{InventoryType::Equipment, 7.f},
                 Case{InventoryType::Storage, 8.f}, Case{InventoryType::Bag, 8.f}}) {
    InventoryData i(c.type, "x");
    i.AddItemAt("meat", 0, 1, 8.f, "a");
    i.AddItemAt("hat", 1, 1, 8.f, "b");
    i.AddItemAt("axe", 2, 1, 8.f, "c");      // UsageCount: spent by use only
    i.AddItemAt("unknown", 3, 1, 8.f, "d");  // no definition: never decays
    engine::Time::delta_time = 0.25f;
    // The step is 0.25 * 4 = 1, so whatever decays goes from 8 to 7. Meat does so in all four
    // inventory types, the hat in Equipment alone.
    i.UpdateAllDurability(4.f);
    EXPECT_FLOAT_EQ(i.GetItem(0)->durability, 7.f) << static_cast<int>(c.type);
    EXPECT_FLOAT_EQ(i.GetItem(1)->durability, c.hat_after) << static_cast<int>(c.type);
    EXPECT_FLOAT_EQ(i.GetItem(2)->durability, 8.f);
    EXPECT_FLOAT_EQ(i.GetItem(3)->durability, 8.f);
  }
}

TEST_F(InventoryDataTest, WornOutEquipmentIsRemoved) {
  InventoryData equip(InventoryType::Equipment, "player_equip_0");
  // The hat loses 0.1 * 2 = 0.2 and falls below zero. Both entries leave in one update, so the
  // walk over the map has to cope with erasing as it goes.
  equip.EquipItem(EquipSlot::Head, "hat", 0.1f, "h");
  equip.EquipItem(EquipSlot::Hand, "axe", 0.f, "a");  // used up: goes at the next update too
  engine::Time::delta_time = 0.1f;
  equip.UpdateAllDurability(2.f);
  EXPECT_TRUE(equip.items.empty());
}

TEST_F(InventoryDataTest, CountingByItemAndGroup) {
  inv.AddItemAt("log", 4, 3, 0.f, "a");
  inv.AddItemAt("plank", 1, 2, 0.f, "b");
  // Placed in a slot before the jam, so a search that ignored quantity would return this entry
  // first.
  inv.items[2] = InventoryItemData("meat", 0, 0.f, "c");  // an emptied entry
  inv.AddItemAt("jam", 3, 1, 0.f, "d");
  inv.AddItemAt("mystery", 5, 9, 0.f, "e");  // no definition

  EXPECT_EQ(inv.CountItem("log"), 3);
  EXPECT_EQ(inv.CountItem("mystery"), 9);
  EXPECT_TRUE(inv.HasItem("log", 3));
  EXPECT_FALSE(inv.HasItem("log", 4));
  // 3 logs and 2 planks make 5. The 9 mystery items have no definition and therefore no groups,
  // though counting by id still finds them.
  EXPECT_EQ(inv.CountItemInGroup(wood), 5);
  EXPECT_TRUE(inv.HasItemInGroup(wood, 5));
  EXPECT_FALSE(inv.HasItemInGroup(wood, 6));
  EXPECT_EQ(inv.CountItemInGroup(food), 1);
  ASSERT_NE(inv.GetFirstItemInGroup(wood), nullptr);
  EXPECT_EQ(inv.GetFirstItemInGroup(wood)->item_id, "plank");  // slot 1 before slot 4
  ASSERT_NE(inv.GetFirstItemInGroup(food), nullptr);
  EXPECT_EQ(inv.GetFirstItemInGroup(food)->item_id, "jam");  // the empty meat entry is skipped
  EXPECT_EQ(inv.GetItemData(5), nullptr);
  EXPECT_EQ(inv.GetItemData(4), ItemData::Get("log"));
}

TEST_F(InventoryDataTest, SwapItemSlotsMovesIntoAnEmptySlot) {
  inv.AddItemAt("log", 0, 3, 1.f, "a");
  inv.AddItemAt("plank", 1, 2, 1.f, "b");
  inv.SwapItemSlots(0, 1);
  EXPECT_EQ(inv.GetItem(0)->item_id, "plank");
  EXPECT_EQ(inv.GetItem(1)->item_id, "log");
  inv.SwapItemSlots(1, 8);
  EXPECT_EQ(inv.GetItem(1), nullptr);
  EXPECT_EQ(inv.GetItem(8)->item_id, "log");
  // Swapping a slot with itself must be harmless; moving the entry and then erasing the source
  // would lose the stack.
  inv.SwapItemSlots(0, 0);
  EXPECT_EQ(inv.GetItem(0)->item_id, "plank");
  EXPECT_EQ(inv.items.size(), 2u);
}

TEST_F(InventoryDataTest, BagsNeverGoInsideBags) {
  struct Case {
    InventoryType target;
    bool moved;
  };
  for (Case c : {Case{InventoryType::Bag, false}, Case{InventoryType::Storage, true},
                 Case{InventoryType::Inventory, true}}) {
    InventoryData from(InventoryType::Inventory, "player_0");
    InventoryData to(c.target, "box");
    from.AddItemAt("bag", 0, 1, 0.f, "bag_uid");
    InventoryData::SwapInventoryItems(&from, 0, &to, 3);
    EXPECT_EQ(to.HasItemIn(3), c.moved) << static_cast<int>(c.target);
    EXPECT_EQ(from.HasItemIn(0), !c.moved);

    // The same rule seen from the other side of the swap.
    InventoryData bag(InventoryType::Bag, "bag_uid");
    InventoryData other(c.target, "box");
    // AddItemAt accepts a bag even when the target is itself a Bag, as the last check of the loop
    // relies on. The rule is enforced by the swap, so code that adds directly has to keep it on
    // its own.
    other.AddItemAt("bag", 2, 1, 0.f, "bag2");
    bag.AddItemAt("log", 0, 1, 0.f, "l");
    // The log could go to the other inventory, but the exchange would bring a bag into a bag, so
    // the whole swap is refused for all three target types.
    InventoryData::SwapInventoryItems(&bag, 0, &other, 2);
    EXPECT_EQ(bag.IsItemIn("bag", 0), false);
    EXPECT_EQ(other.IsItemIn("bag", 2), true);
  }
}

TEST_F(InventoryDataTest, SwapBetweenInventoriesExchangesEntries) {
  InventoryData chest(InventoryType::Storage, "chest");
  inv.AddItemAt("log", 0, 3, 1.f, "a");
  chest.AddItemAt("plank", 5, 2, 1.f, "b");
  InventoryData::SwapInventoryItems(&inv, 0, &chest, 5);
  EXPECT_EQ(inv.GetItem(0)->item_id, "plank");
  EXPECT_EQ(chest.GetItem(5)->item_id, "log");
  InventoryData::SwapInventoryItems(&inv, 0, &chest, 6);
  EXPECT_EQ(inv.GetItem(0), nullptr);
  EXPECT_EQ(chest.GetItem(6)->item_id, "plank");
  InventoryData::SwapInventoryItems(&inv, 0, &chest, 1);  // both empty: nothing
  // Both stacks are now in the chest. Counting map entries also shows that the swap of two empty
  // slots created none.
  EXPECT_EQ(inv.items.size() + chest.items.size(), 2u);
}

TEST_F(InventoryDataTest, CombineMovesTheWholeFirstStackOntoTheSameItem) {
  InventoryData chest(InventoryType::Storage, "chest");
  inv.AddItemAt("meat", 0, 1, 10.f, "first");
  chest.AddItemAt("meat", 2, 3, 2.f, "second");
  chest.AddItemAt("log", 3, 1, 0.f, "l");

  InventoryData::CombineInventoryItems(&inv, 0, &chest, 3);  // another item: nothing
  InventoryData::CombineInventoryItems(&inv, 0, &chest, 4);  // empty slot: nothing
  EXPECT_EQ(Quantity(inv, 0), 1);

  // The first pair of arguments is the source. Its uid replaces the target's, and durability
  // becomes (1 * 10 + 3 * 2) / 4 = 4.
  InventoryData::CombineInventoryItems(&inv, 0, &chest, 2);
  EXPECT_EQ(inv.GetItem(0), nullptr);
  const InventoryItemData* e = chest.GetItem(2);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->quantity, 4);
  EXPECT_FLOAT_EQ(e->durability, 4.f);
  EXPECT_EQ(e->uid, "first");
}

TEST_F(InventoryDataTest, EquipmentBySlotAndFirstWeaponInSlotOrder) {
  InventoryData equip(InventoryType::Equipment, "player_equip_0");
  EXPECT_EQ(equip.GetEquippedWeapon(), nullptr);
  EXPECT_EQ(equip.GetEquippedWeaponSlot(), EquipSlot::None);
  EXPECT_EQ(equip.GetEquippedWeaponData(), nullptr);

  equip.EquipItem(EquipSlot::Shield, "bow", 0.f, "b");
  equip.EquipItem(EquipSlot::Head, "hat", 5.f, "h");
  EXPECT_EQ(equip.GetEquippedWeaponSlot(), EquipSlot::Shield);
  equip.EquipItem(EquipSlot::Hand, "axe", 5.f, "a");
  // The axe is equipped last but found first, because Hand comes before Shield in slot order. The
  // hat is passed over, having no weapon type.
  EXPECT_EQ(equip.GetEquippedWeaponSlot(), EquipSlot::Hand);
  EXPECT_EQ(equip.GetEquippedWeaponData(), ItemData::Get("axe"));
  EXPECT_EQ(equip.GetEquippedWeapon()->uid, "a");

  equip.EquipItem(EquipSlot::Hand, "log", 0.f, "l");  // replaces
  EXPECT_EQ(equip.GetEquippedItem(EquipSlot::Hand)->quantity, 1);
  EXPECT_EQ(equip.GetEquippedItemData(EquipSlot::Hand), ItemData::Get("log"));
  // With a log in the hand the search goes on to the next slot holding a weapon, which is the bow.
  EXPECT_EQ(equip.GetEquippedWeaponSlot(), EquipSlot::Shield);
  EXPECT_TRUE(equip.HasEquippedItem(EquipSlot::Head));
  equip.UnequipItem(EquipSlot::Head);
  EXPECT_FALSE(equip.HasEquippedItem(EquipSlot::Head));
  EXPECT_EQ(equip.items.count(static_cast<int>(EquipSlot::Hand)), 1u);
}

TEST_F(InventoryDataTest, UnknownItemsAreKeptAndStackWithoutLimit) {
  EXPECT_EQ(inv.AddItem("mystery", 500, 0.f, "a"), 0);
  EXPECT_EQ(inv.AddItem("mystery", 499, 0.f, "b"), 0);  // 999 without a definition
  // 500 + 499 = 999 just fits in slot 0; one more would make 1000, so it starts a stack in slot 1.
  EXPECT_EQ(inv.AddItem("mystery", 1, 0.f, "c"), 1);
  EXPECT_EQ(inv.GetItem(0)->GetItem(), nullptr);
  EXPECT_EQ(inv.CountItem("mystery"), 1000);
}

TEST_F(InventoryDataTest, SavedFormKeepsFieldsAndStoresTheTypeAsANumber) {
  InventoryData bag(InventoryType::Bag, "bag_uid");
  bag.size = 10;
  bag.AddItemAt("meat", 3, 2, 4.5f, "m");
  const engine::Json j = engine::ToJson(bag);
  // Stored data carries this number, so renumbering InventoryType would change what existing data
  // means.
  EXPECT_EQ(j.at("type"), 20);
  // Slots are integers in memory but text keys here, since JSON object keys are strings.
  EXPECT_EQ(j.at("items").at("3").at("item_id"), "meat");

  InventoryData back;
  // Going through dump and parse tests the written text, not just the in-memory JSON value.
  ASSERT_TRUE(engine::FromJson(engine::Json::parse(j.dump()), back));
  EXPECT_EQ(back.type, InventoryType::Bag);
  EXPECT_EQ(back.uid, "bag_uid");
  EXPECT_EQ(back.size, 10);
  ASSERT_NE(back.GetItem(3), nullptr);
  EXPECT_EQ(back.GetItem(3)->quantity, 2);
  EXPECT_FLOAT_EQ(back.GetItem(3)->durability, 4.5f);
  EXPECT_EQ(back.GetItem(3)->uid, "m");
}

TEST_F(InventoryDataTest, AddItemDurabilityEditsInPlaceWithoutClamping) {
  inv.AddItemAt("axe", 0, 1, 9.f, "a");
  inv.AddItemDurability(0, 5.f);
  inv.AddItemDurability(1, 5.f);  // no entry: nothing
  // 9 + 5 = 14 stands although the axe's definition gives 10, so a caller that wants a ceiling has
  // to apply it.
  EXPECT_FLOAT_EQ(inv.GetItem(0)->durability, 14.f);
  EXPECT_EQ(inv.items.size(), 1u);
}

TEST_F(InventoryDataTest, StackDefinitionFollowsItsIdAndTheRegistry) {
  // Ids that differ in one character, at lengths the lookup compares in
  // different ways.
  std::string json = "[";
  // The order matters: each id is assigned over the previous one, and neighbours such as abcd and
  // abce differ so little that an incomplete comparison would return the old definition.
  const std::vector<std::string> ids = {"a",        "b",        "abc",       "abd",          "abcd",
                                        "abce",     "xbcd",     "abcdefg",   "abcdefh",      "abcdefgh",
                                        "abcdefgi", "bbcdefgh", "abcdefghi", "abcdefghj",    "abcdefghijklmnopq",
                                        "abcdefghijklmnopr",    "abcdefghXjklmnopq"};
  for (const std::string& id : ids)
    json += (json.size() > 1 ? "," : "") + std::string(R"({"kind": "ItemData", "name": "n_)") + id +
            R"(", "id": ")" + id + R"("})";
  json += "]";
  // Drops the definitions loaded by SetUp, so food and wood must not be used from here on.
  engine::AssetDatabase::Main().Clear();
  ASSERT_TRUE(test::LoadDefinitions({{"ids.json", json}}).ok());

  InventoryItemData e("a", 1, 0.f, "u");
  for (const std::string& id : ids) {
    // This lookup also makes the entry remember a definition for its present id, which is what the
    // next edit has to invalidate.
    ASSERT_NE(e.GetItem(), nullptr);
    e.item_id = id;  // edited in place: the remembered definition must not be used
    EXPECT_EQ(e.GetItem(), ItemData::Get(id)) << id;
    EXPECT_EQ(e.GetItem()->id, id);
  }
  // An id without a definition must give null, not the last definition found.
  e.item_id = "nothing";
  EXPECT_EQ(e.GetItem(), nullptr);

  // A reload hands out new definitions; freed ones are never returned.
  e.item_id = "abcd";
  const ItemData* before = e.GetItem();
  ASSERT_NE(before, nullptr);
  // The entry's id stays abcd throughout, so comparing ids alone would hand back the freed
  // definition.
  engine::AssetDatabase::Main().Clear();
  EXPECT_EQ(e.GetItem(), nullptr);
  test::LoadDefinitions({{"again.json", R"({"kind": "ItemData", "name": "x", "id": "abcd"})"}});
  EXPECT_EQ(e.GetItem(), ItemData::Get("abcd"));
  // A new definition may land at the address of a freed one, so the name, x instead of n_abcd, is
  // what shows that the reloaded one was found.
  EXPECT_EQ(e.GetItem()->name, "x");
}

}  // namespace
