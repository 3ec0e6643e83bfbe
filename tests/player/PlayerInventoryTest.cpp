// Where items go, how they are used, eaten and worn out, equipping and
// unequipping across the main, equipment and bag inventories, and the
// models of equipped items on their attach points.

#include <gtest/gtest.h>

#include "core/PlayerCharacterData.h"
#include "core/PlayerData.h"
#include "data/DataTestUtil.h"
#include "data/GroupData.h"
#include "data/InventoryData.h"
#include "data/ItemData.h"
#include "engine/content/AssetDatabase.h"
#include "engine/scene/Scene.h"
#include "player/EquipAttach.h"
#include "player/EquipItem.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterInventory.h"
#include "player/PlayerTestUtil.h"

using namespace engine;
using namespace Kestrin;

namespace {

const char* kItems = R"([
  {"kind": "GroupData", "name": "group_wood", "group_id": "wood"},
  {"kind": "GroupData", "name": "group_arrow", "group_id": "arrow"},
  {"kind": "BonusEffectData", "name": "bonus_soup", "effect_id": "soup", "type": "SpeedBoost", "value": 0.2},
  {"kind": "ItemData", "name": "stick", "id": "stick", "groups": ["group_wood"], "inventory_max": 10},
  {"kind": "ItemData", "name": "log", "id": "log", "groups": ["group_wood"], "inventory_max": 10},
  {"kind": "ItemData", "name": "bowl", "id": "bowl"},
  {"kind": "ItemData", "name": "soup", "id": "soup", "type": "Consumable", "container_data": "bowl",
   "eat_hunger": 20, "eat_bonus": ["bonus_soup"], "eat_bonus_duration": 3},
  {"kind": "ItemData", "name": "helmet", "id": "helmet", "type": "Equipment", "equip_slot": "Head", "armor": 2,
   "inventory_max": 5, "durability_type": "UsageCount", "durability": 10},
  {"kind": "ItemData", "name": "cap", "id": "cap", "type": "Equipment", "equip_slot": "Head",
   "durability_type": "UsageTime", "durability": 10},
  {"kind": "ItemData", "name": "axe", "id": "axe", "type": "Equipment", "equip_slot": "Hand",
   "weapon_type": "WeaponMelee", "damage": 8, "inventory_max": 1, "durability_type": "UsageCount", "durability": 50,
   "equipped_template": "axe_model"},
  {"kind": "ItemData", "name": "ring", "id": "ring", "type": "Equipment", "equip_slot": "Accessory",
   "equipped_template": "axe_model"},
  {"kind": "ItemData", "name": "bag", "id": "bag", "type": "Equipment", "equip_slot": "Backpack", "bag_size": 3,
   "inventory_max": 1},
  {"kind": "ItemData", "name": "big_bag", "id": "big_bag", "type": "Equipment", "equip_slot": "Backpack",
   "bag_size": 6, "inventory_max": 1},
  {"kind": "Template", "name": "axe_model", "scale": [2, 2, 2], "components": [{"type": "EquipItem"}]}
])";

class PlayerInventoryTest : public test::PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    auto report = test::LoadDefinitions({{"items.json", kItems}});
    ASSERT_TRUE(report.problems().empty()) << report.problems().front().ToString();
    Floor();
    p = Player({0, 0, 0});
    inv = p->Inventory();
    Frame();
    main = inv->GetInventoryData();
    equip = inv->GetEquipData();
  }
  ItemData* I(const std::string& id) { return ItemData::Get(id); }
  static int SlotOf(const InventoryData* d, const std::string& id) {
    for (const auto& [slot, e] : d->items)
      if (e.item_id == id) return slot;
    return -1;
  }
  GroupData* G(const std::string& name) { return AssetDatabase::Main().Find<GroupData>(name); }
  void Fill(InventoryData* d, const std::string& id = "stick") {
    for (int i = 0; i < d->size; ++i) d->AddItemAt(id, i, I(id)->inventory_max, 0.f, "");
  }
  PlayerCharacter* p = nullptr;
  PlayerCharacterInventory* inv = nullptr;
  InventoryData* main = nullptr;
  InventoryData* equip = nullptr;
};

TEST_F(PlayerInventoryTest, SceneStartSizesTheInventoriesAndGivesStartingItemsOnce) {
  EXPECT_EQ(main->size, 15);
  EXPECT_EQ(equip->size, 99);
  // A second player with starting items and no saved inventory gets them, once.
  PlayerCharacter* second = Player({3, 0, 0}, 1);  // its scene start is the next frame
  second->Inventory()->starting_items = {I("axe"), I("stick")};
  second->Inventory()->inventory_size = 6;
  Frame();
  InventoryData* d = second->GetInventoryData();
  EXPECT_EQ(d->size, 6);
  EXPECT_EQ(d->CountItem("axe"), 1);
  EXPECT_EQ(d->CountItem("stick"), 1);
  EXPECT_GE(d->GetItem(0)->uid.size(), 11u);
  EXPECT_EQ(d->GetItem(0)->durability, 50.f);
  // The next scene start finds a saved inventory: nothing more is given.
  d->RemoveItem("axe", 1);
  second->Inventory()->Start();
  EXPECT_EQ(d->CountItem("axe"), 0);
}

TEST_F(PlayerInventoryTest, EquippingFromAStackNeedsAFreeSlotAndSwapsSingleItems) {
  main->AddItemAt("helmet", 0, 2, 10.f, "h1");
  equip->EquipItem(EquipSlot::Head, "cap", 5.f, "c1");
  inv->EquipItem(0);  // two helmets onto an occupied head: nothing
  EXPECT_EQ(equip->GetEquippedItem(EquipSlot::Head)->item_id, "cap");
  EXPECT_EQ(main->GetItem(0)->quantity, 2);

  inv->UnequipItem(EquipSlot::Head);
  EXPECT_FALSE(equip->HasEquippedItem(EquipSlot::Head));
  EXPECT_EQ(main->CountItem("cap"), 1);
  inv->EquipItem(0);  // onto the free slot: one goes, one stays
  EXPECT_EQ(equip->GetEquippedItem(EquipSlot::Head)->item_id, "helmet");
  EXPECT_EQ(main->GetItem(0)->quantity, 1);

  // A single item swaps with what is worn, both keeping durability and uid.
  const int cap_slot = SlotOf(main, "cap");
  inv->EquipItem(cap_slot);
  EXPECT_EQ(equip->GetEquippedItem(EquipSlot::Head)->uid, "c1");
  EXPECT_EQ(main->GetItem(cap_slot)->item_id, "helmet");
  EXPECT_EQ(main->GetItem(cap_slot)->durability, 10.f);
  // Not equipment, or into the equipment itself: nothing.
  main->AddItemAt("stick", 5, 1, 0.f, "");
  inv->EquipItem(5);
  inv->EquipItemTo(equip, static_cast<int>(EquipSlot::Head), EquipSlot::Head);
  EXPECT_EQ(main->CountItem("stick"), 1);
  EXPECT_EQ(equip->GetEquippedItem(EquipSlot::Head)->uid, "c1");

  // Onto a chosen slot: stacking with the same item, or swapping for one of the same kind.
  inv->UnequipItemTo(EquipSlot::Head, 9);
  EXPECT_EQ(main->GetItem(9)->item_id, "cap");
  inv->EquipItem(9);
  inv->UnequipItemTo(EquipSlot::Head, 0);  // slot 0 holds one helmet of the head slot: swap
  EXPECT_EQ(equip->GetEquippedItem(EquipSlot::Head)->item_id, "helmet");
  EXPECT_EQ(main->GetItem(0)->item_id, "cap");
}

TEST_F(PlayerInventoryTest, AnEquippedBagOpensItsInventoryAndNeverGoesIntoABag) {
  main->AddItemAt("bag", 0, 1, 0.f, "bag1");
  EXPECT_EQ(inv->GetBagData(), nullptr);
  inv->EquipItem(0);
  InventoryData* bag = inv->GetBagData();
  ASSERT_NE(bag, nullptr);
  EXPECT_EQ(bag->uid, "bag1");
  EXPECT_EQ(bag->type, InventoryType::Bag);
  EXPECT_EQ(bag->size, 3);

  Fill(main);
  EXPECT_TRUE(inv->CanTakeItem(I("log")));
  EXPECT_EQ(inv->GetValidInventory(I("log"), 1), bag);
  EXPECT_TRUE(inv->HasEmptySlot());
  bag->AddItemAt("log", 0, 2, 0.f, "");
  EXPECT_EQ(inv->CountItem(I("log")), 2);
  EXPECT_EQ(inv->CountItemInGroup(G("group_wood")), 15 * 10 + 2);

  // The full main inventory cannot take the bag back, and the bag cannot hold itself.
  inv->UnequipItem(EquipSlot::Backpack);
  EXPECT_TRUE(equip->HasEquippedItem(EquipSlot::Backpack));
  inv->UnequipItemTo(bag, EquipSlot::Backpack, 1);
  EXPECT_TRUE(equip->HasEquippedItem(EquipSlot::Backpack));
  // Nor can a bigger bag be equipped from inside it, pushing the worn one in.
  bag->AddItemAt("big_bag", 2, 1, 0.f, "bag2");
  inv->EquipItem(bag, 2);
  EXPECT_EQ(equip->GetEquippedItem(EquipSlot::Backpack)->uid, "bag1");
  EXPECT_EQ(bag->CountItem("bag"), 0);
}

TEST_F(PlayerInventoryTest, EatingLeavesTheContainerAndUsingAGroupTakesFromSeveralStacks) {
  main->AddItemAt("soup", 3, 2, 0.f, "");
  inv->EatItem(3);
  EXPECT_EQ(main->CountItem("soup"), 1);
  EXPECT_EQ(main->CountItem("bowl"), 1);
  PlayerCharacterData* data = p->Data();
  EXPECT_NEAR(data->GetTotalTimedBonus(BonusType::SpeedBoost), 0.2f, 1e-6f);
  EXPECT_EQ(data->timed_bonus_effects[BonusType::SpeedBoost].time, 3.f);
  inv->EatItem(5);  // an empty slot
  main->AddItemAt("stick", 5, 1, 0.f, "");
  inv->EatItem(5);  // not food
  EXPECT_EQ(main->CountItem("stick"), 1);

  main->RemoveItemAt(5, 1);
  main->AddItemAt("log", 10, 2, 0.f, "");
  main->AddItemAt("log", 11, 2, 0.f, "");
  main->AddItemAt("stick", 12, 4, 0.f, "");
  inv->UseItemInGroup(G("group_wood"), 3);
  EXPECT_EQ(main->CountItem("log"), 1);
  EXPECT_EQ(main->CountItem("stick"), 4);
  // Single items come from the main inventory first, then the equipment.
  equip->EquipItem(EquipSlot::Head, "helmet", 10.f, "h");
  main->AddItemAt("helmet", 8, 1, 10.f, "h2");
  inv->UseItem(I("helmet"), 2);
  EXPECT_EQ(main->CountItem("helmet"), 0);
  EXPECT_FALSE(equip->HasEquippedItem(EquipSlot::Head));
}

TEST_F(PlayerInventoryTest, WearByUseTouchesWeaponsOrTheRestAndOnlyUsageCounts) {
  equip->EquipItem(EquipSlot::Hand, "axe", 50.f, "a");
  equip->EquipItem(EquipSlot::Head, "helmet", 10.f, "h");
  equip->EquipItem(EquipSlot::Body, "cap", 10.f, "c");  // wears by time, not by use
  inv->UpdateAllEquippedItemsDurability(true, -1.f);
  EXPECT_EQ(equip->GetEquippedItem(EquipSlot::Hand)->durability, 49.f);
  EXPECT_EQ(equip->GetEquippedItem(EquipSlot::Head)->durability, 10.f);
  inv->UpdateAllEquippedItemsDurability(false, -1.f);
  EXPECT_EQ(equip->GetEquippedItem(EquipSlot::Hand)->durability, 49.f);
  EXPECT_EQ(equip->GetEquippedItem(EquipSlot::Head)->durability, 9.f);
  EXPECT_EQ(equip->GetEquippedItem(EquipSlot::Body)->durability, 10.f);
}

TEST_F(PlayerInventoryTest, EquippedModelsFollowTheirAttachPointAndGoWithTheItem) {
  equip->EquipItem(EquipSlot::Hand, "axe", 50.f, "a");
  Frame();
  EquipItem* model = inv->GetEquippedWeaponMesh();
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->data, I("axe"));
  EXPECT_EQ(model->GetCharacter(), p);
  EXPECT_EQ(inv->GetEquippedItemMesh(EquipSlot::Hand), model);
  p->transform()->SetPosition({3, 0, 1});
  Frame();
  const EquipAttach* hand = inv->GetEquipAttachment(EquipSlot::Hand, EquipSide::Right);
  ASSERT_NE(hand, nullptr);
  EXPECT_NEAR(Distance(model->transform()->position(), hand->transform()->position()), 0.f, 1e-4f);
  EXPECT_EQ(model->transform()->local_scale(), Vec3(2.f));

  inv->UnequipItem(EquipSlot::Hand);
  Frame();
  EXPECT_EQ(inv->GetEquippedWeaponMesh(), nullptr);
  EXPECT_TRUE(inv->equipped_items.empty());
  EXPECT_EQ(scene()->Find("axe_model"), nullptr);

  // No attach point for the slot: the model goes, the item stays worn.
  equip->EquipItem(EquipSlot::Accessory, "ring", 0.f, "r");
  Frames(3);
  EXPECT_EQ(inv->GetEquippedItemMesh(EquipSlot::Accessory), nullptr);
  EXPECT_EQ(scene()->Find("axe_model"), nullptr);
  EXPECT_TRUE(equip->HasEquippedItem(EquipSlot::Accessory));
}

}  // namespace
