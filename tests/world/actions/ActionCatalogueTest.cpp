// The concrete actions: when each can be done and what it changes, on a
// player with recorded attributes and inventory slots over its own
// inventories.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "core/TheGame.h"
#include "core/UniqueID.h"
#include "data/DataTestUtil.h"
#include "data/GroupData.h"
#include "data/InventoryData.h"
#include "data/ItemData.h"
#include "engine/content/AssetDatabase.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterInventory.h"
#include "player/PlayerLinks.h"
#include "player/PlayerTestUtil.h"
#include "ui/BareHudUtil.h"
#include "ui/ItemSlot.h"
#include "ui/StoragePanel.h"
#include "world/Construction.h"
#include "world/Destructible.h"
#include "world/Firepit.h"
#include "world/Furnace.h"
#include "world/Selectable.h"
#include "world/Storage.h"
#include "world/actions/ActionAddFuel.h"
#include "world/actions/ActionCook.h"
#include "world/actions/ActionCut.h"
#include "world/actions/ActionDestroy.h"
#include "world/actions/ActionDrinkAuto.h"
#include "world/actions/ActionDrinkPond.h"
#include "world/actions/ActionEat.h"
#include "world/actions/ActionEatAuto.h"
#include "world/actions/ActionFill.h"
#include "world/actions/ActionFurnace.h"
#include "world/actions/ActionSleep.h"
#include "world/actions/ActionStorage.h"
#include "world/actions/ActionSlotItem.h"
#include "world/actions/ActionRepair.h"
#include "world/actions/ActionRead.h"
#include "world/actions/ActionLearn.h"
#include "player/PlayerCharacterCraft.h"
#include "world/actions/MyMissionHooks.h"
#include "engine/core/Log.h"
#include "engine/platform/StoredSettings.h"
#include "engine/ui/Text.h"
#include "ui/ReadPanel.h"
#include "core/PlayerData.h"
#include "core/WorldRecords.h"
#include "world/DigSpot.h"
#include "world/ItemProvider.h"
#include "world/Trap.h"

using namespace engine;
using namespace Kestrin;

namespace {

// Tests look these assets up by name, and the numbers here are the expected values further down:
// eat_hunger 5 on the berry is the 5 added to Hunger, and durability 40 on the axe is what a
// repair restores. Changing one means changing its assertion. The two LootData entries use
// probabilities 1 and 0, so the roll when a box is opened has a fixed outcome and the test needs
// no random seed.
const char* kContent = R"([
  {"kind": "GroupData", "name": "group_water", "group_id": "water"},
  {"kind": "GroupData", "name": "group_fire_lit", "group_id": "fire_lit"},
  {"kind": "ItemData", "name": "berry", "id": "berry", "type": "Consumable", "inventory_max": 20, "eat_hunger": 5},
  {"kind": "ItemData", "name": "wood", "id": "wood", "inventory_max": 20},
  {"kind": "ItemData", "name": "ore", "id": "ore", "inventory_max": 20},
  {"kind": "ItemData", "name": "ingot", "id": "ingot", "inventory_max": 20},
  {"kind": "ItemData", "name": "raw_meat", "id": "raw_meat", "type": "Consumable", "inventory_max": 10},
  {"kind": "ItemData", "name": "cooked_meat", "id": "cooked_meat", "type": "Consumable", "inventory_max": 10},
  {"kind": "ItemData", "name": "empty_bottle", "id": "empty_bottle", "inventory_max": 5},
  {"kind": "ItemData", "name": "water_bottle", "id": "water_bottle", "type": "Consumable", "inventory_max": 5},
  {"kind": "ActionEat", "name": "eat", "title": "Eat"},
  {"kind": "ActionEatAuto", "name": "eat_auto", "title": "Eat"},
  {"kind": "ActionDrinkAuto", "name": "drink_auto", "drink_thirst": 30, "drink_hp": 2, "drink_hunger": -1,
   "drink_happiness": 4},
  {"kind": "ActionDrinkPond", "name": "drink", "drink_thirst": 30, "drink_hp": 2, "drink_hunger": -1,
   "drink_happiness": 4},
  {"kind": "ActionFill", "name": "fill", "merge_target": "group_water", "filled_item": "water_bottle"},
  {"kind": "ActionSleep", "name": "sleep", "sleep_hp_hour": 3, "sleep_hunger_hour": -2, "sleep_thirst_hour": -4,
   "sleep_hapiness_hour": 1},
  {"kind": "ActionAddFuel", "name": "add_fuel"},
  {"kind": "ActionCook", "name": "cook", "merge_target": "group_fire_lit", "cooked_item": "cooked_meat"},
  {"kind": "ActionFurnace", "name": "smelt", "melt_item": "ingot", "melt_item_quantity": 2, "duration": 2},
  {"kind": "ActionStorage", "name": "open_storage"},
  {"kind": "GroupData", "name": "group_cut", "group_id": "cut"},
  {"kind": "ItemData", "name": "knife", "id": "knife", "groups": ["group_cut"]},
  {"kind": "ItemData", "name": "fiber", "id": "fiber", "inventory_max": 20},
  {"kind": "ActionDestroy", "name": "destroy", "animation": "kick"},
  {"kind": "ActionCut", "name": "cut", "merge_target": "group_cut", "cut_item": "fiber"},
  {"kind": "ActionSplit", "name": "split"},
  {"kind": "ActionOpen", "name": "open_box", "items": ["berry", "wood", "sure_fiber", "never_ore"]},
  {"kind": "LootData", "name": "sure_fiber", "item": "fiber", "quantity": 3, "probability": 1},
  {"kind": "LootData", "name": "never_ore", "item": "ore", "quantity": 3, "probability": 0},
  {"kind": "ItemData", "name": "box", "id": "box", "inventory_max": 5},
  {"kind": "GroupData", "name": "group_tool", "group_id": "tool"},
  {"kind": "ActionRepair", "name": "repair", "merge_target": "group_tool", "duration": 0.5},
  {"kind": "ItemData", "name": "kit", "id": "kit", "durability_type": "UsageCount", "durability": 3},
  {"kind": "ItemData", "name": "axe", "id": "axe", "groups": ["group_tool"], "durability_type": "UsageCount",
   "durability": 40},
  {"kind": "ItemData", "name": "old_map", "id": "old_map", "groups": ["group_tool"], "durability_type": "Spoilage",
   "durability": 40},
  {"kind": "ActionRead", "name": "read"},
  {"kind": "ActionLearn", "name": "learn", "learn_list": ["axe", "kit"]},
  {"kind": "ItemData", "name": "book", "id": "book", "inventory_max": 5},
  {"kind": "ItemData", "name": "note", "id": "note", "title": "Note", "desc": "Dig by the rock."},
  {"kind": "MyActionFindMap", "name": "find_map"},
  {"kind": "MyFindTreasure", "name": "find_treasure"},
  {"kind": "MyFindNutGun", "name": "find_nut_gun"}
])";

// Stands in for the player's attributes: the multipliers are neutral, the bonuses are zero, and
// AddAttribute only records. A test can therefore compare what an action added with the figures in
// its definition, with nothing clamped or scaled in between.
class FakeAttributes : public Component, public PlayerAttributeLink {
 public:
  // Sums per type, so two drinks without a clear() between them would read 60 for Thirst instead
  // of 30. Reading a missing type with [] gives 0 but also creates the entry, so a check that the
  // map is empty has to come before such reads.
  std::map<AttributeType, float> added;
  float GetBonusEffectTotal(BonusType) const override { return 0.f; }
  float GetSpeedMult() const override { return 1.f; }
  float GetAttackMult() const override { return 1.f; }
  void AddAttribute(AttributeType type, float value) override { added[type] += value; }
};

// A slot over an inventory of the player, at an index.
class InvSlot : public ItemSlot {
 public:
  // Borrowed from the player, not owned. While it is null the three getters answer null or the
  // null they hold. Otherwise they look up the inventory on each call, so a slot made early still
  // sees items put in or taken out later.
  InventoryData* inv = nullptr;
  ItemData* GetItem() const override { return inv ? inv->GetItemData(index) : nullptr; }
  InventoryData* GetInventory() const override { return inv; }
  InventoryItemData* GetInventoryItem() const override { return inv ? inv->GetItem(index) : nullptr; }
};

// Gives a test a running scene with a game, a player whose added attributes are recorded, and a
// slot on index 0 of the player's main inventory. The usual course is to Put an item in, ask
// CanDoAction, run DoAction, let time pass with Seconds if the action takes any, then compare
// Count or the map in attr.
class ActionCatalogueTest : public test::PlayerTest {
 protected:
  // The order matters: the base fixture comes first, then the definitions, then the floor and the
  // game, and the player last. The inventory is fetched only after a frame has run on the player.
  // Fixtures derived from this one must call this SetUp before they use main, p or the loaded
  // assets.
  void SetUp() override {
    PlayerTest::SetUp();
    auto report = test::LoadDefinitions({{"actions.json", kContent}});
    // A misspelt kind or a bad reference in the definitions ends the setup here with the first
    // problem as its message. The front() in the message is evaluated only on failure, when the
    // list is known to have an entry.
    ASSERT_TRUE(report.problems().empty()) << report.problems().front().ToString();
    Floor();
    scene()->BeginBuild();
    game = scene()->CreateObject("Game")->AddComponent<TheGame>();
    scene()->EndBuild();
    p = Player({0, 0, 0}, 0, [&](GameObject* go) { attr = go->AddComponent<FakeAttributes>(); });
    Frame();
    main = p->GetInventoryData();
    slot.inv = main;
    slot.index = 0;
  }
  // T may be a base of the asset's own kind, as in A<SAction>("eat") for an ActionEat, so the
  // tests mostly work through the shared interface. The concrete type is named only where a test
  // reads the fields of that kind.
  template <class T>
  static const T* A(const char* name) {
    return AssetDatabase::Main().Find<T>(name);
  }
  static GroupData* G(const char* name) { return AssetDatabase::Main().Find<GroupData>(name); }
  // A selectable object at pos, with more components added before it wakes.
  Selectable* Make(const char* name, const Vec3& pos, const std::function<void(GameObject*)>& extra = {}) {
    scene()->BeginBuild();
    GameObject* go = scene()->CreateObject(name);
    go->transform()->SetPosition(pos);
    Selectable* s = go->AddComponent<Selectable>();
    // The callback runs after the Selectable is on the object and before EndBuild. It can
    // therefore fetch that component, as Provider does to add a group, and the fields it sets are
    // in place when the object wakes.
    if (extra) extra(go);
    scene()->EndBuild();
    return s;
  }
  // Gives the item the durability of its definition, so it starts unworn; tests that need a worn
  // one call AddItemAt themselves. The id must be a loaded item, since its data is dereferenced.
  // The uid follows the index, "uid_1" for index 1, so items in different slots get different
  // uids.
  void Put(const char* id, int quantity, int index = 0) {
    main->AddItemAt(id, index, quantity, ItemData::Get(id)->durability, "uid_" + std::to_string(index));
  }
  // Counts in the whole main inventory and not just the acting slot, so a product is found
  // wherever the action put it.
  int Count(const char* id) const { return main->CountItem(id); }

  TheGame* game = nullptr;
  PlayerCharacter* p = nullptr;
  FakeAttributes* attr = nullptr;
  InventoryData* main = nullptr;
  // The slot that acts in most tests. It keeps no item of its own, so a test changes what it holds
  // through main, or moves it by setting index.
  InvSlot slot;
};

// These assets carry only a name, so the values read back are the defaults of the classes. Other
// tests lean on them: "cook" sets no duration and takes 0.5 seconds, and "sleep" sets no speed and
// runs the clock at 8.
TEST_F(ActionCatalogueTest, KindsAndDefaultsOfNewAssets) {
  auto report = test::LoadDefinitions({{"defaults.json", R"([
    {"kind": "ActionCook", "name": "d_cook"}, {"kind": "ActionFurnace", "name": "d_smelt"},
    {"kind": "ActionSleep", "name": "d_sleep"}, {"kind": "ActionDrinkPond", "name": "d_drink"}])"}});
  ASSERT_TRUE(report.problems().empty()) << report.problems().front().ToString();
  EXPECT_FLOAT_EQ(A<ActionCook>("d_cook")->duration, 0.5f);
  EXPECT_EQ(A<ActionFurnace>("d_smelt")->melt_item_quantity, 1);
  EXPECT_FLOAT_EQ(A<ActionFurnace>("d_smelt")->duration, 1.f);
  EXPECT_FLOAT_EQ(A<ActionSleep>("d_sleep")->sleep_speed_mult, 8.f);
  EXPECT_FLOAT_EQ(A<ActionDrinkPond>("d_drink")->drink_thirst, 0.f);

  // The merge kinds are those that act from a slot on a second thing, an object or another slot.
  // The pairs eat and eat_auto, and drink and drink_auto, differ here only in is_auto.
  struct Kind {
    const char* name;
    bool is_auto, is_merge;
  };
  for (const Kind& k : {Kind{"eat", false, false}, Kind{"drink", false, false}, Kind{"sleep", false, false},
                        Kind{"fill", false, true}, Kind{"add_fuel", false, true}, Kind{"cook", false, true},
                        Kind{"smelt", false, true}, Kind{"open_storage", true, false},
                        Kind{"cut", false, true}, Kind{"destroy", true, false}, Kind{"eat_auto", true, false}, Kind{"drink_auto", true, false}}) {
    const SAction* a = A<SAction>(k.name);
    ASSERT_NE(a, nullptr) << k.name;
    EXPECT_EQ(a->IsAuto(), k.is_auto) << k.name;
    EXPECT_EQ(a->IsMerge(), k.is_merge) << k.name;
  }
}

TEST_F(ActionCatalogueTest, EatingIsOfferedForConsumablesAndEatsOneFromTheSlot) {
  // From the menu, or directly on a right click: the same rule and effect.
  for (const char* name : {"eat", "eat_auto"}) {
    SCOPED_TRACE(name);
    // The first pass leaves two berries in slot 0, which would spoil the empty slot check of the
    // second. Asking for 99 is more than the slot can hold and so empties it.
    main->RemoveItemAt(0, 99);
    attr->added.clear();
    const SAction* eat = A<SAction>(name);
    EXPECT_FALSE(eat->CanDoAction(p, &slot)) << "empty slot";
    Put("wood", 3);
    EXPECT_FALSE(eat->CanDoAction(p, &slot));
    // DoAction is called although CanDoAction has just refused. The action has to check for
    // itself, because a caller may not have asked first; the three wood must still be there
    // afterwards.
    eat->DoAction(p, &slot);
    EXPECT_EQ(Count("wood"), 3);
    main->RemoveItemAt(0, 3);
    Put("berry", 3);
    ASSERT_TRUE(eat->CanDoAction(p, &slot));
    eat->DoAction(p, &slot);
    EXPECT_EQ(Count("berry"), 2);
    EXPECT_FLOAT_EQ(attr->added[AttributeType::Hunger], 5.f);
    // The cast picks the overload for slots. A bare nullptr would fit the one for a Selectable
    // just as well and would not compile.
    EXPECT_FALSE(eat->CanDoAction(nullptr, static_cast<ItemSlot*>(nullptr)));
    eat->DoAction(nullptr, &slot);  // nothing to eat with
    EXPECT_EQ(Count("berry"), 2);
  }
}

TEST_F(ActionCatalogueTest, DrinkingHoldsTheCharacterThenAddsTheFourValues) {
  Selectable* lake = Make("Lake", {0, 0, 3});
  for (const char* name : {"drink", "drink_auto"}) {
    SCOPED_TRACE(name);
    attr->added.clear();
    A<SAction>(name)->DoAction(p, lake);
    EXPECT_TRUE(p->IsDoingAction());
    // The drink lands between 0.3 and 0.6 seconds: the first wait stops short of it and the second
    // goes past it.
    Seconds(0.3f);
    EXPECT_TRUE(attr->added.empty()) << "nothing before the time is over";
    Seconds(0.3f);
    EXPECT_FALSE(p->IsDoingAction());
    EXPECT_FLOAT_EQ(attr->added[AttributeType::Thirst], 30.f);
    EXPECT_FLOAT_EQ(attr->added[AttributeType::Health], 2.f);
    EXPECT_FLOAT_EQ(attr->added[AttributeType::Hunger], -1.f);
    EXPECT_FLOAT_EQ(attr->added[AttributeType::Happiness], 4.f);
  }
}

TEST_F(ActionCatalogueTest, FillingTurnsOneContainerIntoTheFilledItemOnlyOnTheTargetGroup) {
  const auto* fill = A<MAction>("fill");
  Selectable* lake = Make("Lake", {0, 0, 1});
  lake->AddGroup(G("group_water"));
  Selectable* rock = Make("Rock", {1, 0, 0});
  Put("empty_bottle", 2);

  // Both ways in are tried on the wrong target, the question and the action itself. On the rock
  // the two bottles stay as they are; on the lake one of them is exchanged, so 2 and 0 become 1
  // and 1.
  EXPECT_FALSE(fill->CanDoAction(p, &slot, rock));
  fill->DoAction(p, &slot, rock);
  EXPECT_EQ(Count("empty_bottle"), 2);
  EXPECT_EQ(Count("water_bottle"), 0);

  EXPECT_TRUE(fill->CanDoAction(p, &slot, lake));
  fill->DoAction(p, &slot, lake);
  EXPECT_EQ(Count("empty_bottle"), 1);
  EXPECT_EQ(Count("water_bottle"), 1);
  InvSlot empty;
  empty.inv = main;
  empty.index = 7;
  fill->DoAction(p, &empty, lake);  // nothing in that slot
  EXPECT_EQ(Count("water_bottle"), 1);
}

TEST_F(ActionCatalogueTest, SleepingOnAConstructionSpeedsTheClockAndGivesItsRates) {
  const auto* sleep = A<ActionSleep>("sleep");
  Selectable* stone = Make("Stone", {1, 0, 0});
  sleep->DoAction(p, stone);
  EXPECT_FALSE(p->IsSleeping()) << "not a bed";

  Selectable* bed = Make("Bed", {1, 0, 0}, [](GameObject* go) { go->AddComponent<Construction>(); });
  sleep->DoAction(p, bed);
  ASSERT_TRUE(p->IsSleeping());
  // The definition of "sleep" gives no sleep_speed_mult, so this 8 is the default of the class.
  // The four rates below do come from the definition.
  EXPECT_EQ(game->speed_multiplier, 8.f);
  // The sleep target is not declared as a PlayerSleepLink, so the rates can be reached only if the
  // object behind it implements that interface as well. This cast checks that it does.
  const auto* link = dynamic_cast<const PlayerSleepLink*>(p->GetSleepTarget());
  ASSERT_NE(link, nullptr) << "the attributes read the rates through the sleep target";
  const SleepRates r = link->GetSleepRates();
  EXPECT_FLOAT_EQ(r.hp, 3.f);
  EXPECT_FLOAT_EQ(r.hunger, -2.f);
  EXPECT_FLOAT_EQ(r.thirst, -4.f);
  EXPECT_FLOAT_EQ(r.happiness, 1.f);
}

TEST_F(ActionCatalogueTest, FuelGoesOnAFirePitFromTheSlotThatHoldsIt) {
  Firepit* fire = nullptr;
  Selectable* pit = Make("Fire", {0, 0, 1}, [&](GameObject* go) {
    fire = go->AddComponent<Firepit>();
    fire->fire_group = G("group_fire_lit");
  });
  Selectable* rock = Make("Rock", {1, 0, 0});
  Frame();
  // Read after the frame and used as the base for the later comparisons, so the test does not
  // depend on how much fuel a new pit holds. The amount added is likewise taken from the pit's own
  // wood_add_fuel.
  const float before = fire->GetFuel();
  Put("wood", 3);
  const auto* add = A<MAction>("add_fuel");
  add->DoAction(p, &slot, rock);  // no fire pit
  EXPECT_EQ(Count("wood"), 3);
  add->DoAction(p, &slot, pit);
  EXPECT_EQ(Count("wood"), 2);
  EXPECT_FLOAT_EQ(fire->GetFuel(), before + fire->wood_add_fuel);
  EXPECT_TRUE(fire->IsOn());
  InvSlot other;
  other.inv = main;
  other.index = 4;
  add->DoAction(p, &other, pit);
  EXPECT_EQ(Count("wood"), 2) << "an empty slot gives no fuel";
  EXPECT_FLOAT_EQ(fire->GetFuel(), before + fire->wood_add_fuel);
}

// Adds a fire pit and two raw meats in slot 0 to the base fixture. The fuel is left to the tests,
// because whether the fire burns is part of what they check.
class CookTest : public ActionCatalogueTest {
 protected:
  void SetUp() override {
    ActionCatalogueTest::SetUp();
    pit = Make("Fire", {0, 0, 1}, [&](GameObject* go) {
      fire = go->AddComponent<Firepit>();
      // The same group is the merge_target of "cook" in the definitions. That shared group is what
      // ties the cooking action to a burning pit, so the two have to name the same one.
      fire->fire_group = G("group_fire_lit");
    });
    Frame();
    Put("raw_meat", 2);
    cook = A<MAction>("cook");
  }
  Firepit* fire = nullptr;
  Selectable* pit = nullptr;
  const MAction* cook = nullptr;
};

TEST_F(CookTest, OfferedOnlyOnABurningFire) {
  fire->AddFuel(1.f);
  Frame();
  ASSERT_TRUE(fire->IsOn());
  EXPECT_TRUE(cook->CanDoAction(p, &slot, pit));
  // Adding the negative of the present fuel brings it to exactly zero. A frame passes before the
  // state is read, just as it does after the fire is lit.
  fire->AddFuel(-fire->GetFuel());
  Frame();
  ASSERT_FALSE(fire->IsOn());
  EXPECT_FALSE(cook->CanDoAction(p, &slot, pit));
}

TEST_F(CookTest, TheRawItemTurnsCookedOnlyWhenTheTimeIsOver) {
  fire->AddFuel(1.f);
  Frame();
  cook->DoAction(p, &slot, pit);
  // Cooking takes the default 0.5 seconds. At 0.3 both counts must be unchanged, since the raw
  // item is taken at the end and not at the start; at 0.6 one of each has changed.
  Seconds(0.3f);
  EXPECT_EQ(Count("raw_meat"), 2);
  EXPECT_EQ(Count("cooked_meat"), 0);
  Seconds(0.3f);
  EXPECT_EQ(Count("raw_meat"), 1);
  EXPECT_EQ(Count("cooked_meat"), 1);

  // Moving cancels it and keeps the raw item.
  cook->DoAction(p, &slot, pit);
  // The key goes down in one frame and up in the next, so it does not stay held for the rest of
  // the test. The full second that follows is twice the cooking time, so a cook that had not been
  // cancelled would show in the counts.
  Frame([] { Input::InjectKeyDown(KeyCode::W); });
  Frame([] { Input::InjectKeyUp(KeyCode::W); });
  Seconds(1.f);
  EXPECT_EQ(Count("raw_meat"), 1);
  EXPECT_EQ(Count("cooked_meat"), 1);

  // The raw item gone from its slot meanwhile: nothing is cooked.
  cook->DoAction(p, &slot, pit);
  // One raw meat is left by now: two at the start, one cooked, and the cancelled try kept its own.
  // Taking one away therefore empties the slot while the cooking is under way.
  main->RemoveItemAt(0, 1);
  Seconds(1.f);
  EXPECT_EQ(Count("cooked_meat"), 1);
}

TEST_F(ActionCatalogueTest, AFurnaceTakesOnlyTheInputsOfTheBatchesItAccepts) {
  // The batches taken are the smaller of the whole batches in the slot and the free space. With 5
  // ore and room for 3 that is min(5 / 2, 3) = 2, which uses 4 ore and leaves 1. The offer looks
  // at space alone: a single ore is offered to an empty furnace, yet the action then takes
  // nothing.
  struct Case {
    int ore, quantity_max, holding;  // ore in the slot, furnace space, batches already inside
    bool can;
    int ore_left, batches;
  };
  const Case cases[] = {
      {5, 1, 0, true, 3, 1},   // 2 ore per batch, room for one
      {5, 3, 0, true, 1, 2},   // two whole batches
      {1, 3, 0, true, 1, 0},   // not a whole batch: nothing is taken
      {4, 1, 1, false, 4, 1},  // full
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("case " + std::to_string(n));
    Furnace* furnace = nullptr;
    // The ovens of earlier cases stay in the scene, so each new one gets its own name and unique
    // id from the case number.
    Selectable* oven = Make(("Furnace" + std::to_string(n)).c_str(), {0, 0, 1}, [&](GameObject* go) {
      go->AddComponent<UniqueID>()->unique_id = "furnace_" + std::to_string(n);
      furnace = go->AddComponent<Furnace>();
      furnace->quantity_max = c.quantity_max;
    });
    Frame();
    // Loads the furnace directly without touching the player's ore. The last case needs this to
    // start full, with one batch inside and room for one.
    if (c.holding > 0) furnace->PutItem(ItemData::Get("ore"), ItemData::Get("ingot"), 2.f, c.holding);
    // The case before may have left ore behind, 3 after the first one, which would add to the
    // amount this case puts in.
    main->RemoveItemAt(0, 99);
    Put("ore", c.ore);
    const auto* smelt = A<MAction>("smelt");
    EXPECT_EQ(smelt->CanDoAction(p, &slot, oven), c.can);
    smelt->DoAction(p, &slot, oven);
    EXPECT_EQ(Count("ore"), c.ore_left);
    EXPECT_EQ(furnace->current_quantity, c.batches);
    ++n;
  }
  Selectable* rock = Make("Rock", {1, 0, 0});
  EXPECT_FALSE(A<MAction>("smelt")->CanDoAction(p, &slot, rock));
}

TEST_F(ActionCatalogueTest, StorageOpensOnlyOnAnObjectWithStorage) {
  // The action is not handed a panel, so the bare HUD has to be in the scene for it to have one to
  // open. The rock is tried first, while the panel is still closed, so that a wrong opening would
  // show.
  StoragePanel* panel = test::MakeBareHud(scene()).storage;
  Selectable* chest = Make("Chest", {0, 0, 1}, [](GameObject* go) {
    // A fixed id lets the test check that the panel shows this chest and no other storage.
    go->AddComponent<UniqueID>()->unique_id = "chest_1";
    go->AddComponent<Storage>();
  });
  Selectable* rock = Make("Rock", {1, 0, 0});
  Frame();
  const SAction* open = A<SAction>("open_storage");
  EXPECT_FALSE(open->CanDoAction(p, rock));
  open->DoAction(p, rock);
  EXPECT_FALSE(panel->IsVisible());
  EXPECT_EQ(panel->GetStorageUID(), "");
  ASSERT_TRUE(open->CanDoAction(p, chest));
  open->DoAction(p, chest);
  EXPECT_TRUE(panel->IsVisible());
  EXPECT_EQ(panel->GetPlayer(), p);
  EXPECT_EQ(panel->GetStorageUID(), "chest_1");
}

TEST_F(ActionCatalogueTest, CuttingWithAToolOfTheGroupTurnsOneUnitIntoTheCutItem) {
  Put("raw_meat", 2, 0);
  Put("knife", 1, 1);
  Put("wood", 1, 2);
  // In a merge between slots the first argument is the item that is used up and the second is the
  // tool. Here the meat in slot 0 is cut with what lies in slot 1 or 2, and only the knife is in
  // the group that "cut" names.
  InvSlot knife, wood;
  knife.inv = wood.inv = main;
  knife.index = 1;
  wood.index = 2;
  const auto* cut = A<MAction>("cut");
  EXPECT_FALSE(cut->CanDoAction(p, &slot, &wood));
  cut->DoAction(p, &slot, &wood);
  EXPECT_EQ(Count("raw_meat"), 2);
  EXPECT_EQ(Count("fiber"), 0);

  ASSERT_TRUE(cut->CanDoAction(p, &slot, &knife));
  cut->DoAction(p, &slot, &knife);
  EXPECT_EQ(Count("raw_meat"), 1) << "one unit of the acting slot";
  EXPECT_EQ(Count("knife"), 1) << "the tool stays";
  EXPECT_EQ(Count("fiber"), 1);
}

TEST_F(ActionCatalogueTest, DestroyingKillsTheObjectAfterHalfASecondWhileTheCharacterIsHeld) {
  Destructible* d = nullptr;
  Selectable* crate = Make("Crate", {0, 0, 1}, [&](GameObject* go) { d = go->AddComponent<Destructible>(); });
  Selectable* rock = Make("Rock", {1, 0, 0});
  Frame();
  int deaths = 0;
  // Counts the deaths instead of setting a flag, so dying twice would fail the test too.
  d->onDeath.Subscribe([&] { ++deaths; });
  // The object may be gone once it has died. The Ref tells whether it still exists, and the crate
  // is asked about again only if it does.
  Ref<Destructible> alive(d);
  std::string anim;
  p->onTriggerAnim.Subscribe(p, [&](std::string a, float) { anim = a; });
  const SAction* destroy = A<SAction>("destroy");
  EXPECT_FALSE(destroy->CanDoAction(p, rock));
  ASSERT_TRUE(destroy->CanDoAction(p, crate));
  destroy->DoAction(p, crate);
  EXPECT_EQ(anim, "kick");
  EXPECT_TRUE(p->IsDoingAction());
  Seconds(0.3f);
  EXPECT_EQ(deaths, 0);
  if (alive) {
    EXPECT_TRUE(destroy->CanDoAction(p, crate));
  }
  Seconds(0.4f);
  EXPECT_EQ(deaths, 1);
  EXPECT_FALSE(p->IsDoingAction());
  if (alive) {
    EXPECT_FALSE(destroy->CanDoAction(p, crate)) << "already dead";
  }
}

}  // namespace

namespace {

TEST_F(ActionCatalogueTest, SplittingMovesTheSmallerHalfWithItsDurabilityIntoTheFirstEmptySlot) {
  const auto* split = A<SAction>("split");
  // The part that moves is half the quantity rounded down, and the rest stays: 5 gives 2 moved and
  // 3 left, 4 gives 2 and 2. Half of 1 is 0, so a single unit cannot be split and no second stack
  // appears.
  struct Case {
    int quantity;
    bool can;
    int left, moved;
  };
  for (const Case& c : {Case{5, true, 3, 2}, Case{4, true, 2, 2}, Case{1, false, 1, 0}}) {
    main->items.clear();
    // The durability of 7 is not one the berry has by definition, so finding it on the new stack
    // shows that it was carried over.
    main->AddItemAt("berry", 0, c.quantity, 7.f, "uid_0");
    // The wood blocks slot 1, which makes slot 2 the first empty one. That is why the half is
    // looked for there.
    main->AddItemAt("wood", 1, 1, 0.f, "uid_1");
    EXPECT_EQ(split->CanDoAction(p, &slot), c.can) << c.quantity;
    split->DoAction(p, &slot);
    EXPECT_EQ(main->GetItem(0)->quantity, c.left) << c.quantity;
    const InventoryItemData* half = main->GetItem(2);
    EXPECT_EQ(half ? half->quantity : 0, c.moved) << c.quantity;
    if (!half) continue;
    EXPECT_EQ(half->item_id, "berry");
    EXPECT_FLOAT_EQ(half->durability, 7.f);
    // The new stack needs an id of its own. Sharing "uid_0" would leave two stacks that cannot be
    // told apart by uid.
    EXPECT_FALSE(half->uid.empty());
    EXPECT_NE(half->uid, "uid_0");
  }
  // A full inventory has no slot for the half.
  main->items.clear();
  // Every index below main->size gets an item, so no free slot remains. Four berries can be split
  // when there is room, as the second case above shows.
  for (int i = 0; i < main->size; ++i) main->AddItemAt("wood", i, 1, 0.f, "w" + std::to_string(i));
  main->AddItemAt("berry", 0, 4, 0.f, "uid_0");
  EXPECT_FALSE(split->CanDoAction(p, &slot));
}

TEST_F(ActionCatalogueTest, OpeningUsesOneUnitAndGivesEachItemAndTheLootThatWinsItsRoll) {
  const auto* open = A<SAction>("open_box");
  // The action's list mixes plain items with loot entries. A plain item gives one unit, while loot
  // gives its own quantity if its roll wins, so sure_fiber gives 3 and never_ore none.
  Put("box", 2);
  open->DoAction(p, &slot);
  EXPECT_EQ(Count("box"), 1);
  EXPECT_EQ(Count("berry"), 1);
  EXPECT_EQ(Count("wood"), 1);
  EXPECT_EQ(Count("fiber"), 3);
  EXPECT_EQ(Count("ore"), 0);
  InvSlot empty;
  empty.inv = main;
  empty.index = 9;
  open->DoAction(p, &empty);  // no box there: nothing given
  EXPECT_EQ(Count("berry"), 1);
}

TEST_F(ActionCatalogueTest, ARepairKitRestoresAWornToolWhenTheTimeIsOverAndLosesOneUse) {
  const auto* repair = A<MAction>("repair");
  // The durabilities are passed by hand because Put would give the full values, and an unworn axe
  // leaves nothing to see. The kit has 3 uses and the axe 12 of its 40.
  main->AddItemAt("kit", 0, 1, 3.f, "kit");
  main->AddItemAt("axe", 1, 1, 12.f, "axe");
  main->AddItemAt("old_map", 2, 1, 12.f, "map");
  main->AddItemAt("wood", 3, 1, 0.f, "wood");
  InvSlot target;
  target.inv = main;
  // Only index 1 passes both conditions, being in the tool group and wearing by use. The map at 2
  // is in the group but its durability is of the Spoilage type, the wood at 3 is not in the group,
  // and slot 5 is empty.
  for (const auto& [index, can] : std::vector<std::pair<int, bool>>{{1, true}, {2, false}, {3, false}, {5, false}}) {
    target.index = index;
    EXPECT_EQ(repair->CanDoAction(p, &slot, &target), can) << index;
  }
  target.index = 1;
  repair->DoAction(p, &slot, &target);
  Seconds(0.2f);
  EXPECT_FLOAT_EQ(main->GetItem(1)->durability, 12.f);  // not before the time is over
  Seconds(0.5f);
  // The repair goes to the full 40 of the definition, however worn the tool was, and costs the kit
  // a single use, from 3 to 2.
  EXPECT_FLOAT_EQ(main->GetItem(1)->durability, 40.f);
  EXPECT_FLOAT_EQ(main->GetItem(0)->durability, 2.f);
}

TEST_F(ActionCatalogueTest, ReadingShowsTheNotesTitleAndTextOnTheFirstReadingPanel) {
  scene()->BeginBuild();
  GameObject* go = scene()->CreateObject("Read");
  auto* panel = go->AddComponent<ReadPanel>();
  // The two texts are attached while the build is still open, so the panel has both before it
  // wakes.
  panel->title = scene()->CreateObject("Title", go)->AddComponent<Text>();
  panel->desc = scene()->CreateObject("Desc", go)->AddComponent<Text>();
  scene()->EndBuild();
  Frame();
  Put("note", 1);
  A<SAction>("read")->DoAction(p, &slot);
  EXPECT_TRUE(panel->IsVisible());
  EXPECT_EQ(panel->title->text, "Note");
  EXPECT_EQ(panel->desc->text, "Dig by the rock.");
  // Unlike eating or opening, reading uses nothing up, so the note can be read again.
  EXPECT_EQ(Count("note"), 1);
  panel->ClickOK();
  EXPECT_FALSE(panel->IsVisible());
}

TEST_F(ActionCatalogueTest, TreasureHooksLogAndMarkTheirRewards) {
  struct Case {
    const char* action;
    const char* line;
    const char* key;
  };
  Selectable* spot = Make("Spot", {1, 0, 0});
  for (const Case& c : {Case{"find_map", "CollectedMap", "ClaimedReward1"},
                        Case{"find_treasure", "treasurFounded", "ClaimedReward2"},
                        Case{"find_nut_gun", "treasurFounded", "ClaimedReward4"}}) {
    // Needs to be in place before the action runs, and a new one is made for each case. The last
    // two cases log the same line, so a capture kept over the loop would let the second one
    // satisfy the third.
    LogCapture log;
    // The 1 expected below proves something only if the key was 0 before the action. Each case has
    // its own key, so the cases do not disturb each other.
    EXPECT_EQ(StoredSettings::GetInt(c.key), 0) << c.action;
    A<SAction>(c.action)->DoAction(p, spot);
    EXPECT_TRUE(log.Contains(c.line)) << c.action;
    EXPECT_EQ(StoredSettings::GetInt(c.key), 1) << c.action;
  }
}

TEST_F(ActionCatalogueTest, AnEmptyBottleOnAnotherItemIsNoFill) {
  const auto* fill = A<MAction>("fill");
  Put("empty_bottle", 1);
  Put("water_bottle", 1, 1);
  InvSlot other;
  other.inv = main;
  other.index = 1;
  // The target is a slot this time, so this asks the overload for items and not the one for
  // objects that the lake test uses.
  EXPECT_FALSE(fill->CanDoAction(p, &slot, &other));
}

}  // namespace

namespace {

// A recipe book teaches its list, is used up, and is offered no more once all is known.
TEST_F(ActionCatalogueTest, LearningTeachesTheListOnceAndUsesTheBookUp) {
  const auto* learn = A<SAction>("learn");
  EXPECT_FALSE(learn->CanDoAction(p, &slot)) << "nobody to learn without crafting";
  // Added to the fixture's existing player, so the refusal before and the offer after concern the
  // same character. The frame lets the component start before it is used.
  auto* craft = p->gameObject()->AddComponent<PlayerCharacterCraft>();
  Frame();
  Put("book", 2);
  // With one of the two entries known the book must still be offered. It stops being offered only
  // when the whole list is known, and a single book teaches everything that was still missing.
  craft->LearnCraft("axe");
  ASSERT_TRUE(learn->CanDoAction(p, &slot)) << "the kit is still to learn";
  learn->DoAction(p, &slot);
  EXPECT_TRUE(craft->HasLearnt("axe"));
  EXPECT_TRUE(craft->HasLearnt("kit"));
  EXPECT_EQ(Count("book"), 1);
  EXPECT_FALSE(learn->CanDoAction(p, &slot));
  learn->DoAction(p, &slot);
  EXPECT_EQ(Count("book"), 1) << "a known list uses nothing";
}

}  // namespace

namespace {

// Tools in hand, providers, dig spots, traps and placing from a slot.
const char* kWorldContent = R"([
  {"kind": "GroupData", "name": "group_rod", "group_id": "rod"},
  {"kind": "GroupData", "name": "group_spade", "group_id": "spade"},
  {"kind": "GroupData", "name": "group_barrel", "group_id": "barrel"},
  {"kind": "ItemData", "name": "rod", "id": "rod", "type": "Equipment", "equip_slot": "Hand", "groups": ["group_rod"],
   "inventory_max": 1},
  {"kind": "ItemData", "name": "spade", "id": "spade", "type": "Equipment", "equip_slot": "Hand",
   "groups": ["group_spade"], "inventory_max": 1, "durability_type": "UsageCount", "durability": 10},
  {"kind": "ItemData", "name": "fish", "id": "fish", "type": "Consumable", "inventory_max": 10},
  {"kind": "ItemData", "name": "can_empty", "id": "can_empty", "inventory_max": 1},
  {"kind": "ItemData", "name": "can_full", "id": "can_full", "inventory_max": 1},
  {"kind": "ActionFish", "name": "fish_here", "fishing_rod": "group_rod"},
  {"kind": "ActionSetTrap", "name": "set_trap"},
  {"kind": "ActionDigAuto", "name": "dig_spot", "required_item": "group_spade"},
  {"kind": "MyDigForTreasure", "name": "dig_treasure", "required_item": "group_spade"},
  {"kind": "ActionFillProvider", "name": "fill_at_barrel", "merge_target": "group_barrel", "filled_item": "can_full"},
  {"kind": "ActionRepair", "name": "repair_any", "duration": 0.5},
  {"kind": "ActionBuild", "name": "build"},
  {"kind": "ActionPlant", "name": "plant"},
  {"kind": "Template", "name": "crate_t", "components": [
    {"type": "Selectable"}, {"type": "UniqueID"}, {"type": "Construction"},
    {"type": "Buildable", "build_obstacle_radius": 0.3},
    {"type": "BoxCollider", "center": [0, 0.25, 0], "size": [0.6, 0.5, 0.6]}]},
  {"kind": "ConstructionData", "name": "crate", "id": "crate", "construction_template": "crate_t"},
  {"kind": "ItemData", "name": "crate_kit", "id": "crate_kit", "construction_data": "crate", "inventory_max": 3,
   "durability_type": "UsageCount", "durability": 10},
  {"kind": "Template", "name": "sprout_0", "components": [
    {"type": "Selectable"}, {"type": "UniqueID"}, {"type": "Plant", "growth_stage": 0},
    {"type": "Buildable", "build_obstacle_radius": 0.3},
    {"type": "BoxCollider", "center": [0, 0.25, 0], "size": [0.6, 0.5, 0.6]}]},
  {"kind": "Template", "name": "sprout_1", "components": [
    {"type": "Selectable"}, {"type": "UniqueID"}, {"type": "Plant", "growth_stage": 1},
    {"type": "Buildable", "build_obstacle_radius": 0.3}]},
  {"kind": "PlantData", "name": "sprout", "id": "sprout", "plant_template": "sprout_1",
   "growth_stage_templates": ["sprout_0", "sprout_1"]},
  {"kind": "ItemData", "name": "seed", "id": "seed", "plant_data": "sprout", "inventory_max": 10}
])";

// Loads its definitions on top of those of the base fixture, so both sets can be used together:
// the kit comes from the first and repair_any from the second.
class ActionWorldTest : public ActionCatalogueTest {
 protected:
  void SetUp() override {
    ActionCatalogueTest::SetUp();
    auto report = test::LoadDefinitions({{"world_actions.json", kWorldContent}});
    ASSERT_TRUE(report.problems().empty()) << report.problems().front().ToString();
    equip = p->GetEquipData();
  }
  // Puts the item straight into the hand without going through the main inventory. The default
  // durability of 0 suits the rod, which has none; the spade is given 10 so that its wear can be
  // measured.
  void Hold(const char* id, float durability = 0.f) { equip->EquipItem(EquipSlot::Hand, id, durability, "held"); }
  const InventoryItemData* InHand() { return equip->GetEquippedItem(EquipSlot::Hand); }
  // A provider object that holds n items (it starts with one and grows no more).
  ItemProvider* Provider(const char* name, const Vec3& pos, int n, const char* group = nullptr) {
    ItemProvider* provider = nullptr;
    Make(name, pos, [&](GameObject* go) {
      if (group) go->GetComponent<Selectable>()->groups.push_back(G(group));
      provider = go->AddComponent<ItemProvider>();
      provider->items = {ItemData::Get("fish")};
      // Far longer than any of these tests runs, so the stock does not refill while it is being
      // counted.
      provider->item_spawn_time = 1000.f;
    });
    // The provider must have its first item before the loop below, which only takes away. So n can
    // be 0 or 1 here; a larger n would still leave just one.
    Frame();
    while (provider->GetNbItem() > n) provider->RemoveItem();
    return provider;
  }
  InventoryData* equip = nullptr;
};

TEST_F(ActionWorldTest, FishingNeedsARodInHandAndFishInTheSpotAndCatchesOneAfterStandingStill) {
  const auto* fish = A<SAction>("fish_here");
  ItemProvider* spot = Provider("Spot", {1.5f, 0, 0}, 1);
  // This spot is a provider like the first but with no stock, while the rock has no provider at
  // all. Both must be refused even with the rod in hand.
  ItemProvider* empty = Provider("Fished out", {-1.5f, 0, 0}, 0);
  Selectable* plain = Make("Rock", {0, 0, 1.5f});
  EXPECT_FALSE(fish->CanDoAction(p, spot->GetComponent<Selectable>())) << "no rod";
  Hold("rod");
  EXPECT_TRUE(fish->CanDoAction(p, spot->GetComponent<Selectable>()));
  EXPECT_FALSE(fish->CanDoAction(p, empty->GetComponent<Selectable>()));
  EXPECT_FALSE(fish->CanDoAction(p, plain));

  fish->DoAction(p, spot->GetComponent<Selectable>());
  // The catch comes between 1 and 3.5 seconds after the start. The fish is taken from the stock of
  // the spot, so its count goes from 1 to 0 as the player's goes from 0 to 1.
  Seconds(1.f);
  EXPECT_EQ(Count("fish"), 0) << "not before the time is over";
  Seconds(2.5f);
  EXPECT_EQ(Count("fish"), 1);
  EXPECT_EQ(spot->GetNbItem(), 0);
}

TEST_F(ActionWorldTest, ATriggeredTrapIsSetAgainAndAnArmedOneIsNotOffered) {
  const auto* set = A<SAction>("set_trap");
  Trap* trap = nullptr;
  Selectable* s = Make("Snare", {1.5f, 0, 0}, [&](GameObject* go) { trap = go->AddComponent<Trap>(); });
  Seconds(2.5f);  // past the arming delay
  EXPECT_FALSE(set->CanDoAction(p, s)) << "armed";
  // Springs the trap with no victim, which is enough to make it inactive and so ready to be set
  // again.
  trap->Trigger(nullptr);
  ASSERT_FALSE(trap->IsActive());
  ASSERT_TRUE(set->CanDoAction(p, s));
  set->DoAction(p, s);
  EXPECT_TRUE(trap->IsActive());
  EXPECT_FALSE(set->CanDoAction(p, Make("Rock", {0, 0, 1.5f})));
}

TEST_F(ActionWorldTest, DiggingASpotFromAClickNeedsTheToolInHandAndWearsIt) {
  struct Case {
    const char* action;
    bool treasure;
  };
  for (const Case& c : {Case{"dig_spot", false}, Case{"dig_treasure", true}}) {
    // Digging for treasure writes this key, and the treasure hooks test writes it too. Clearing it
    // here makes the value read at the end come from this case alone.
    StoredSettings::SetInt("ClaimedReward2", 0);
    // The spade of the first case would otherwise still be in hand, and the check without a tool
    // would fail in the second.
    equip->items.clear();
    const auto* dig = A<AAction>(c.action);
    engine::Ref<Destructible> spot;  // a dug spot's object goes away
    Selectable* s = Make("Spot", {1.5f, 0, 0}, [&](GameObject* go) {
      spot = go->AddComponent<Destructible>();
      spot->hp = 1;
      go->AddComponent<DigSpot>();
    });
    // The rock can be destroyed as well but has no DigSpot, so what is tested is the missing spot
    // and not a missing Destructible.
    Selectable* rock = Make("Rock", {0, 0, 1.5f}, [](GameObject* go) { go->AddComponent<Destructible>(); });
    Frame();
    EXPECT_FALSE(dig->CanDoAction(p, s)) << c.action << ": no tool";
    Hold("spade", 10.f);
    ASSERT_TRUE(dig->CanDoAction(p, s)) << c.action;

    dig->DoAction(p, rock);  // not a dig spot: nothing starts
    // As long as the two waits of the real dig together, so a dig that had wrongly started would
    // be finished by now and show as a dead rock or a worn spade.
    Seconds(2.f);
    EXPECT_FALSE(rock->GetComponent<Destructible>()->IsDead()) << c.action;
    EXPECT_FLOAT_EQ(InHand()->durability, 10.f) << c.action;

    // Begun only after the try on the rock, so a logged line can come only from digging the real
    // spot.
    LogCapture log;
    dig->DoAction(p, s);
    Seconds(1.f);
    EXPECT_FALSE(spot->IsDead()) << c.action << ": not before the time is over";
    Seconds(1.f);
    // The Ref is tested first because the object may already be gone, and the spot must not be
    // dereferenced then. Either state counts as dug.
    EXPECT_TRUE(!spot || spot->IsDead()) << c.action;
    EXPECT_FLOAT_EQ(InHand()->durability, 9.f) << c.action;
    EXPECT_EQ(log.Contains("Treasure digged"), c.treasure) << c.action;
    EXPECT_EQ(StoredSettings::GetInt("ClaimedReward2"), c.treasure ? 1 : 0) << c.action;
  }
}

TEST_F(ActionWorldTest, AProviderFillsTheContainerFromItsStockWhileItHasSome) {
  const auto* fill = A<MAction>("fill_at_barrel");
  ItemProvider* barrel = Provider("Barrel", {1.5f, 0, 0}, 1, "group_barrel");
  ItemProvider* other = Provider("Crate", {-1.5f, 0, 0}, 1);
  Put("can_empty", 1);
  Selectable* s = barrel->GetComponent<Selectable>();
  EXPECT_FALSE(fill->CanDoAction(p, &slot, other->GetComponent<Selectable>())) << "not of the target group";
  ASSERT_TRUE(fill->CanDoAction(p, &slot, s));
  fill->DoAction(p, &slot, s);
  EXPECT_EQ(barrel->GetNbItem(), 0);
  EXPECT_EQ(Count("can_empty"), 0);
  EXPECT_EQ(Count("can_full"), 1);
  EXPECT_EQ(Count("fish"), 0) << "the stock is not handed out";
  // A second empty can goes into slot 1 and the acting slot moves there. Container and target
  // group are as before, so the empty stock is the only reason left to refuse.
  Put("can_empty", 1, 1);
  slot.index = 1;
  EXPECT_FALSE(fill->CanDoAction(p, &slot, s)) << "empty";
}

TEST_F(ActionWorldTest, AKitMendsADamagedConstructionOfThePlayersSideOnly) {
  const auto* repair = A<MAction>("repair_any");
  // Put in once for both cases. Only the ally wall is really mended, so the kit loses one use in
  // all, from 3 to 2; the neutral case stops at the refusal.
  main->AddItemAt("kit", 0, 1, 3.f, "kit");
  struct Case {
    AttackGroup group;
    bool can;
  };
  for (const Case& c : {Case{AttackGroup::Ally, true}, Case{AttackGroup::Neutral, false}}) {
    Destructible* d = nullptr;
    Selectable* wall = Make("Wall", {1.5f, 0, 0}, [&](GameObject* go) {
      d = go->AddComponent<Destructible>();
      d->hp = 50;
      d->attack_group = c.group;
    });
    Frame();
    // The damage is done after the frame. The wall woke with 50, which stays its maximum, so 12
    // counts as damage; set in the callback, 12 would have been its starting health instead.
    d->hp = 12;
    ASSERT_EQ(repair->CanDoAction(p, &slot, wall), c.can);
    if (!c.can) continue;
    repair->DoAction(p, &slot, wall);
    Seconds(0.2f);
    EXPECT_EQ(d->hp, 12) << "not before the time is over";
    Seconds(0.5f);
    EXPECT_EQ(d->hp, d->GetMaxHP());
    EXPECT_EQ(d->GetMaxHP(), 50);
    EXPECT_FLOAT_EQ(main->GetItem(0)->durability, 2.f);
  }
}

TEST_F(ActionWorldTest, PlacingFromASlotBuildsForFreeAndUsesOneUnitOnlyWhenBuilt) {
  // A second player that can build: the fixture's has no crafting.
  PlayerCharacterCraft* craft = nullptr;
  PlayerCharacter* builder =
      Player({0, 0, 6}, 1, [&](GameObject* go) { craft = go->AddComponent<PlayerCharacterCraft>(); });
  Frame();
  InventoryData* bag = builder->GetInventoryData();
  InvSlot held;
  held.inv = bag;
  held.index = 0;
  const auto* build = A<SAction>("build");
  const auto* plant = A<SAction>("plant");
  struct Case {
    const SAction* action;
    const char* item;
    Vec3 offset;
  };
  for (const Case& c : {Case{build, "crate_kit", {2, 0, 0}}, Case{plant, "seed", {-2, 0, 0}}}) {
    bag->items.clear();
    // Two units, so that using one can be told from using the whole stack. The durability of 4
    // differs from the kit's 10, which lets the saved crate show that it took over the wear of the
    // kit.
    bag->AddItemAt(c.item, 0, 2, 4.f, "stack");
    ASSERT_TRUE(c.action->CanDoAction(builder, &held)) << c.item;
    c.action->DoAction(builder, &held);
    ASSERT_TRUE(craft->IsBuildMode()) << c.item;
    // Time passes in build mode to show that the preview alone uses nothing. The unit is taken
    // when the building is completed.
    Seconds(0.6f);
    EXPECT_EQ(bag->CountItem(c.item), 2) << c.item << ": nothing is used by the preview";
    // The offsets lie on opposite sides of the builder, 2 to the right and 2 to the left. That
    // keeps the seed 4 units from the crate just built, well beyond the obstacle radius of 0.3.
    craft->CompleteBuilding(builder->GetPosition() + c.offset);
    EXPECT_FALSE(craft->IsBuildMode()) << c.item;
    EXPECT_EQ(bag->CountItem(c.item), 1) << c.item;
  }
  // The worn kit became a worn crate; the seed a sown plant at its first stage.
  PlayerData& save = *PlayerData::Get();
  // One entry in each list matches the two cases: the crate was saved only as a construction and
  // the seed only as a plant. With a size of 1, begin() is sure to be the entry in question.
  ASSERT_EQ(save.built_constructions.size(), 1u);
  EXPECT_EQ(save.built_constructions.begin()->second.construction_id, "crate");
  EXPECT_FLOAT_EQ(save.built_constructions.begin()->second.durability, 4.f);
  ASSERT_EQ(save.sowed_plants.size(), 1u);
  EXPECT_EQ(save.sowed_plants.begin()->second.plant_id, "sprout");
  EXPECT_EQ(save.sowed_plants.begin()->second.growth_stage, 0);

  // Nothing to place: no build mode; an empty slot offers no planting.
  bag->items.clear();
  bag->AddItemAt("wood", 0, 1, 0.f, "wood");
  // Wood has neither construction_data nor plant_data, so both actions have nothing to place and
  // must leave the builder out of build mode.
  build->DoAction(builder, &held);
  plant->DoAction(builder, &held);
  EXPECT_FALSE(craft->IsBuildMode());
  bag->items.clear();
  EXPECT_FALSE(plant->CanDoAction(builder, &held));
}

}  // namespace
