/*
 * Pins down the saved game state: world records, character values, inventories, and the static
 * functions that make, load, save and delete the current state. Tests of records and values work
 * on a local object, which does not become the current state. The others start from NewGame or a
 * load function and go through the one static state, which CoreTest unloads before and after each
 * test. Inventory tests register their item definitions before they place stacks.
 */
#include <gtest/gtest.h>

#include "CoreTest.h"
#include "core/PlayerData.h"
#include "core/SaveSystem.h"
#include "core/Version.h"
#include "data/ItemData.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/StoredSettings.h"

using namespace Kestrin;
using engine::Quat;
using engine::Vec3;

class PlayerDataTest : public test::CoreTest {};

TEST_F(PlayerDataTest, FreshStateDefaults) {
  PlayerData d("slot");
  EXPECT_EQ(d.filename, "slot");
  EXPECT_EQ(d.version, ApplicationVersion());
  EXPECT_TRUE(d.IsVersionValid());
  EXPECT_FALSE(d.last_save.empty());
  EXPECT_EQ(d.day, 1);
  EXPECT_EQ(d.day_time, 6.f);
  EXPECT_EQ(d.GetTotalTime(), 6.f);
  EXPECT_EQ(d.current_scene, "");
  EXPECT_EQ(d.current_entry_index, 0);
  EXPECT_EQ(d.master_volume, 1.f);
  EXPECT_EQ(d.music_volume, 1.f);
  EXPECT_EQ(d.sfx_volume, 1.f);
  EXPECT_FALSE(d.IsWorldGenerated());
  // Whether a game is new hangs on play_time: 0.01 is already enough to end it.
  EXPECT_TRUE(d.IsNewGame());
  d.play_time = 0.01f;
  EXPECT_FALSE(d.IsNewGame());
  d.day = 3;
  d.day_time = 2.5f;
  // Two full days of 24 hours plus the hour of the third: (3 - 1) * 24 + 2.5 = 50.5. Day 1 adds
  // nothing, which is why the fresh total above equals day_time.
  EXPECT_EQ(d.GetTotalTime(), 50.5f);
  d.version = "0.0.1";
  EXPECT_FALSE(d.IsVersionValid());
}

TEST_F(PlayerDataTest, WorldRecordsAreKeyedByTheirUid) {
  PlayerData d("slot");
  DroppedItemData* item = d.AddDroppedItem("log", "island", Vec3(1, 2, 3), 4, 5.f);
  ASSERT_NE(item, nullptr);
  // No uid was passed, so one is generated. Only its minimum length is fixed here, and the lookup
  // has to use item->uid.
  EXPECT_GE(item->uid.size(), 11u);
  EXPECT_EQ(d.GetDroppedItem(item->uid), item);
  // The same uid again replaces the record.
  d.AddDroppedItem("stone", "cave", Vec3(0), 1, 0.f, "fixed");
  d.AddDroppedItem("apple", "island", Vec3(0), 2, 0.f, "fixed");
  // The two are the log under its generated uid and "fixed", where the apple took the stone's
  // place instead of becoming a third record.
  EXPECT_EQ(d.dropped_items.size(), 2u);
  EXPECT_EQ(d.GetDroppedItem("fixed")->item_id, "apple");
  d.RemoveDroppedItem("fixed");
  d.RemoveDroppedItem("absent");
  EXPECT_EQ(d.GetDroppedItem("fixed"), nullptr);

  SowedPlantData* plant = d.AddPlant("corn", "island", Vec3(0), engine::QuatIdentity(), 1);
  d.GrowPlant(plant->uid, 3);
  d.GrowPlant("absent", 3);
  EXPECT_EQ(d.GetSowedPlant(plant->uid)->growth_stage, 3);
  // Growing an unknown uid must not create a record, so corn is still the only plant.
  EXPECT_EQ(d.sowed_plants.size(), 1u);

  BuiltConstructionData* c = d.AddConstruction("wall", "island", Vec3(1, 0, 0), engine::Euler(0, 90, 0), 24.f);
  EXPECT_EQ(d.GetConstructed(c->uid)->construction_id, "wall");
  SpawnedData* s = d.AddSpawnedObject("rock", "island", Vec3(0), engine::QuatIdentity(), 2.f);
  EXPECT_EQ(d.GetSpawnedObject(s->uid)->scale, 2.f);

  RegrowthData r;
  r.data_id = "tree";
  r.time = 5.f;
  d.AddWorldRegrowth("oak", r);
  EXPECT_TRUE(d.HasWorldRegrowth("oak"));
  EXPECT_EQ(d.GetWorldRegrowth("oak")->time, 5.f);
  d.RemoveWorldRegrowth("oak");
  EXPECT_FALSE(d.HasWorldRegrowth("oak"));
}

TEST_F(PlayerDataTest, CharacterPositionGoesToTheTrainedRecordOrASceneObject) {
  PlayerData d("slot");
  TrainedCharacterData* wolf = d.AddCharacter("wolf", "island", Vec3(0), engine::QuatIdentity());
  // The trained record is updated in place, so the wolf pointer shows the new scene and position.
  // No scene object may appear beside it, or the character would have two saved positions.
  d.SetCharacterPosition(wolf->uid, "cave", Vec3(5, 0, 5), engine::Euler(0, 45, 0));
  EXPECT_EQ(wolf->scene, "cave");
  EXPECT_EQ(Vec3(wolf->pos), Vec3(5, 0, 5));
  EXPECT_TRUE(d.scene_objects.empty());

  // Not a trained character: a scene object record on first use.
  d.SetCharacterPosition("deer", "island", Vec3(1, 0, 2), engine::QuatIdentity());
  ASSERT_NE(d.GetSceneObject("deer"), nullptr);
  EXPECT_EQ(d.GetSceneObject("deer")->scene, "island");
  EXPECT_EQ(Vec3(d.GetSceneObject("deer")->pos), Vec3(1, 0, 2));
}

TEST_F(PlayerDataTest, SceneObjectOfAnotherSceneIsReplaced) {
  PlayerData d("slot");
  SceneObjectData* a = d.GetOrCreateSceneObject("boat", "island");
  a->pos = Vec3(9, 9, 9);
  EXPECT_EQ(d.GetOrCreateSceneObject("boat", "island"), a);  // same scene: the same record
  // A uid has one record, and that record belongs to one scene. Asking from the cave discards the
  // island's position (9, 9, 9) and starts again at zero, so the pointer a must not be used from
  // here on.
  SceneObjectData* b = d.GetOrCreateSceneObject("boat", "cave");
  EXPECT_EQ(b->scene, "cave");
  EXPECT_EQ(Vec3(b->pos), Vec3(0));
  EXPECT_EQ(d.scene_objects.size(), 1u);
  // An empty uid gives null rather than a shared nameless record, so callers with objects that may
  // lack a uid must check the result.
  EXPECT_EQ(d.GetOrCreateSceneObject("", "island"), nullptr);
}

TEST_F(PlayerDataTest, RemovedHiddenAndCustomValues) {
  PlayerData d("slot");
  d.RemoveObject("tree1");
  d.RemoveObject("");
  EXPECT_TRUE(d.IsObjectRemoved("tree1"));
  EXPECT_EQ(d.removed_objects.size(), 1u);
  // The stored value counts, not the mere presence of the key: an entry holding 0 means not
  // removed.
  d.removed_objects["tree2"] = 0;
  EXPECT_FALSE(d.IsObjectRemoved("tree2"));
  d.ClearRemovedObject("tree1");
  EXPECT_FALSE(d.IsObjectRemoved("tree1"));

  EXPECT_FALSE(d.HasHiddenState("door"));
  d.HideObject("door");
  EXPECT_TRUE(d.IsObjectHidden("door"));
  d.ShowObject("door");
  EXPECT_FALSE(d.IsObjectHidden("door"));
  // Showing an object keeps its entry, so "shown on purpose" can be told from "never touched",
  // which has no hidden state.
  EXPECT_TRUE(d.HasHiddenState("door"));
  d.HideObject("");
  EXPECT_EQ(d.hidden_objects.size(), 1u);

  d.SetCustomInt("", 1);
  d.SetCustomFloat("", 1.f);
  d.SetCustomString("", "x");
  // An empty key is refused by all three setters, so objects without a uid cannot overwrite each
  // other's values.
  EXPECT_TRUE(d.unique_ids.empty() && d.unique_floats.empty() && d.unique_strings.empty());
  // Reading an absent key gives 0 or an empty string, the same as a stored 0 or empty string; the
  // HasCustom functions tell the two apart.
  EXPECT_EQ(d.GetCustomInt("k"), 0);
  EXPECT_EQ(d.GetCustomFloat("k"), 0.f);
  EXPECT_EQ(d.GetCustomString("k"), "");
  d.SetCustomInt("k", 3);
  d.SetCustomFloat("k", 2.5f);
  d.SetCustomString("k", "text");
  d.SetCustomInt("other", 1);
  EXPECT_TRUE(d.HasCustomInt("k") && d.HasCustomFloat("k") && d.HasCustomString("k"));
  EXPECT_EQ(d.GetCustomFloat("k"), 2.5f);
  d.RemoveAllCustom("k");
  EXPECT_FALSE(d.HasCustomInt("k") || d.HasCustomFloat("k") || d.HasCustomString("k"));
  EXPECT_TRUE(d.HasCustomInt("other"));
}

// One type holds one bonus, so the total is that entry's value and not a sum. Only the time
// decides: with 0.2 for 10 in place, 0.9 for 5 changes nothing, while 0.1 for 12 takes over
// although it is weaker.
TEST_F(PlayerDataTest, TimedBonusKeepsTheLongerOne) {
  PlayerCharacterData p(0);
  p.AddTimedBonus(BonusType::SpeedBoost, 0.2f, 10.f);
  p.AddTimedBonus(BonusType::SpeedBoost, 0.9f, 5.f);  // shorter, stronger: ignored
  EXPECT_EQ(p.GetTotalTimedBonus(BonusType::SpeedBoost), 0.2f);
  p.AddTimedBonus(BonusType::SpeedBoost, 0.5f, 10.f);  // equal duration: ignored too
  EXPECT_EQ(p.timed_bonus_effects.at(BonusType::SpeedBoost).value, 0.2f);
  p.AddTimedBonus(BonusType::SpeedBoost, 0.1f, 12.f);  // longer: replaces
  EXPECT_EQ(p.timed_bonus_effects.at(BonusType::SpeedBoost).time, 12.f);
  EXPECT_EQ(p.GetTotalTimedBonus(BonusType::SpeedBoost), 0.1f);
  // An entry whose time has run out gives no bonus even while it is still in the map.
  p.timed_bonus_effects.at(BonusType::SpeedBoost).time = 0.f;
  EXPECT_EQ(p.GetTotalTimedBonus(BonusType::SpeedBoost), 0.f);
  p.RemoveTimedBonus(BonusType::SpeedBoost);
  EXPECT_TRUE(p.timed_bonus_effects.empty());
}

TEST_F(PlayerDataTest, PlayerCharacterValues) {
  PlayerCharacterData p(2);
  EXPECT_EQ(p.player_id, 2);
  EXPECT_FALSE(p.HasAttribute(AttributeType::Health));
  // An absent attribute reads as 0, just like a drained one; HasAttribute tells them apart.
  EXPECT_EQ(p.GetAttributeValue(AttributeType::Health), 0.f);
  struct Case {
    float start, add, max, expected;
  };
  // One case stays in range, and one crosses each end: 90 + 30 = 120 is cut to 100, and 10 - 30 =
  // -20 is raised to 0. Each case sets its own start, so none depends on the one before.
  for (const Case& c : {Case{50, 30, 100, 80}, Case{90, 30, 100, 100}, Case{10, -30, 100, 0}}) {
    p.SetAttributeValue(AttributeType::Hunger, c.start, 100.f);
    p.AddAttributeValue(AttributeType::Hunger, c.add, c.max);
    EXPECT_EQ(p.GetAttributeValue(AttributeType::Hunger), c.expected) << c.start << " + " << c.add;
  }
  p.AddAttributeValue(AttributeType::Thirst, 150.f, 100.f);  // absent: stored, then clamped
  EXPECT_EQ(p.GetAttributeValue(AttributeType::Thirst), 100.f);
  p.SetAttributeValue(AttributeType::Heat, -5.f, 100.f);
  EXPECT_EQ(p.GetAttributeValue(AttributeType::Heat), 0.f);

  p.AddCraftCount("axe");
  p.AddCraftCount("axe", 2);
  p.AddCraftCount("");
  EXPECT_EQ(p.GetCraftCount("axe"), 3);
  // The count for the empty id was ignored, so "axe" is the only entry.
  EXPECT_EQ(p.crafted_count.size(), 1u);
  p.ResetCraftCount("axe");
  EXPECT_EQ(p.GetCraftCount("axe"), 0);
  p.AddKillCount("wolf", 4);
  p.ResetKillCount();
  EXPECT_TRUE(p.kill_count.empty());

  p.UnlockID("recipe");
  p.UnlockID("");
  EXPECT_TRUE(p.IsIDUnlocked("recipe"));
  EXPECT_FALSE(p.IsIDUnlocked("other"));
  p.RemoveUnlockedID("recipe");
  EXPECT_FALSE(p.IsIDUnlocked("recipe"));
  p.GainXP(7);
  p.GainXP(3);
  EXPECT_EQ(p.xp, 10);
  p.AddPet("pet1", "dog");
  // Pets are keyed by uid, so the second call turns pet1 into a cat instead of adding another pet.
  p.AddPet("pet1", "cat");
  EXPECT_EQ(p.pets.at("pet1").pet_id, "cat");
  EXPECT_EQ(p.pets.at("pet1").uid, "pet1");
  p.RemovePet("pet1");
  EXPECT_TRUE(p.pets.empty());
}

TEST_F(PlayerDataTest, PlayersAndInventories) {
  EXPECT_EQ(PlayerData::GetPlayerUID(0), "player_0");
  EXPECT_EQ(PlayerData::GetPlayerEquipUID(0), "player_equip_0");
  EXPECT_EQ(PlayerData::GetPlayerUID(12), "player_12");
  // The static getters work through the current state. Without one they return null and create
  // nothing, so these checks must come before NewGame.
  EXPECT_EQ(PlayerCharacterData::Get(0), nullptr);  // no current state
  EXPECT_EQ(InventoryData::Get(InventoryType::Inventory, 0), nullptr);
  EXPECT_FALSE(InventoryData::Exists("player_0"));

  PlayerData* d = PlayerData::NewGame("slot");
  PlayerCharacterData* p = PlayerCharacterData::Get(1);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->player_id, 1);
  EXPECT_EQ(d->GetPlayerCharacter(1), p);

  // HasInventory only looks, while Get creates what it does not find. Swapping these two steps
  // would make this check fail.
  EXPECT_FALSE(d->HasInventory(0));
  InventoryData* inv = InventoryData::Get(InventoryType::Inventory, 0);
  ASSERT_NE(inv, nullptr);
  EXPECT_EQ(inv->uid, "player_0");
  EXPECT_TRUE(d->HasInventory(0));
  EXPECT_TRUE(InventoryData::Exists("player_0"));
  // An existing inventory keeps its type.
  EXPECT_EQ(d->GetInventory(InventoryType::Storage, "player_0")->type, InventoryType::Inventory);
  EXPECT_EQ(InventoryData::GetEquip(InventoryType::Equipment, 0)->uid, "player_equip_0");
  EXPECT_TRUE(d->HasEquipInventory(0));
  EXPECT_EQ(d->GetInventory(InventoryType::Bag, ""), nullptr);
  EXPECT_FALSE(d->HasInventory(""));
  EXPECT_EQ(InventoryData::Get(InventoryType::Storage, "chest")->type, InventoryType::Storage);
}

TEST_F(PlayerDataTest, SwapBetweenInventoriesNeverPutsABagInABag) {
  ItemData* bag = AddItem("bag");
  // These fields are set on the registered definition itself, so they hold for every stack of
  // "bag" placed below.
  bag->type = ItemType::Equipment;
  bag->bag_size = 10;
  AddItem("log");
  PlayerData d("slot");
  InventoryData* main = d.GetInventory(InventoryType::Inventory, 0);
  InventoryData* in_bag = d.GetInventory(InventoryType::Bag, "bag_uid");
  InventoryData* chest = d.GetInventory(InventoryType::Storage, "chest");
  // The stack has the same uid as the in_bag inventory, so in_bag stands for the contents of this
  // very bag.
  main->AddItemAt("bag", 0, 1, 0.f, "bag_uid");
  main->AddItemAt("log", 1, 5, 0.f, "logs");

  d.SwapInventoryItems(main, 0, in_bag, 3);  // refused
  EXPECT_TRUE(main->IsItemIn("bag", 0));
  EXPECT_TRUE(in_bag->items.empty());
  in_bag->AddItemAt("log", 2, 1, 0.f, "l2");
  // Here the bag sits in the target slot and would come back in exchange for the log. Checking
  // only the item being moved would miss it, so both directions are tried.
  d.SwapInventoryItems(in_bag, 2, main, 0);  // the bag would land in the bag: refused
  EXPECT_TRUE(main->IsItemIn("bag", 0));

  d.SwapInventoryItems(main, 0, chest, 4);  // into a storage: fine, slot 0 becomes empty
  EXPECT_FALSE(main->HasItemIn(0));
  // The emptied slot must leave the map altogether, not stay behind as an entry without an item.
  EXPECT_EQ(main->items.count(0), 0u);
  EXPECT_TRUE(chest->IsItemIn("bag", 4));
  // The uid travels with the bag, so the inventory stored under "bag_uid" still belongs to it in
  // the chest.
  EXPECT_EQ(chest->GetItem(4)->uid, "bag_uid");

  d.SwapInventoryItems(main, 1, chest, 4);  // both full: exchanged
  EXPECT_TRUE(main->IsItemIn("bag", 1));
  EXPECT_TRUE(chest->IsItemIn("log", 4));
  EXPECT_EQ(chest->GetItem(4)->quantity, 5);
}

TEST_F(PlayerDataTest, CombineStacksOnlyTheSameItem) {
  AddItem("berry");
  AddItem("log");
  PlayerData d("slot");
  InventoryData* a = d.GetInventory(InventoryType::Inventory, 0);
  InventoryData* b = d.GetInventory(InventoryType::Storage, "chest");
  // Quantities and durabilities differ so that a weighted mean can be told from a plain one: (1 *
  // 10 + 3 * 2) / 4 = 4, where the plain mean would be 6.
  a->AddItemAt("berry", 0, 1, 10.f, "new");
  b->AddItemAt("berry", 3, 3, 2.f, "old");
  b->AddItemAt("log", 4, 2, 0.f, "logs");
  d.CombineInventoryItems(a, 0, b, 4);  // another item: nothing
  EXPECT_TRUE(a->IsItemIn("berry", 0));
  d.CombineInventoryItems(a, 5, b, 3);  // empty slot: nothing
  EXPECT_EQ(b->GetItem(3)->quantity, 3);
  d.CombineInventoryItems(a, 0, b, 3);
  EXPECT_FALSE(a->HasItemIn(0));
  ASSERT_NE(b->GetItem(3), nullptr);
  EXPECT_EQ(b->GetItem(3)->quantity, 4);
  EXPECT_EQ(b->GetItem(3)->durability, 4.f);  // quantity-weighted mean
  // The merged stack takes the uid of the stack that was moved in, and "old" is gone from it.
  EXPECT_EQ(b->GetItem(3)->uid, "new");
}

// ---- the current state and its files ----

TEST_F(PlayerDataTest, LoadOfAMissingFileLeavesNoStateAndAutoLoadMakesAFreshOne) {
  PlayerData* first = PlayerData::NewGame("one");
  first->day = 9;
  // Loading another name gives up the current state even when the file turns out to be missing.
  // The unsaved day 9 is lost, and first must not be used after this line.
  EXPECT_EQ(PlayerData::Load("two"), nullptr);
  EXPECT_EQ(PlayerData::Get(), nullptr);
  EXPECT_FALSE(PlayerData::IsLoaded());
  PlayerData* fresh = PlayerData::AutoLoad("two");
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->day, 1);
  EXPECT_EQ(fresh->filename, "two");
  EXPECT_EQ(PlayerData::file_loaded, "two");
  EXPECT_FALSE(engine::files::Exists(SaveSystem::GetPath("two")));  // a new game writes nothing
}

TEST_F(PlayerDataTest, LoadOfTheLoadedNameReadsNoFile) {
  PlayerData* d = PlayerData::NewGame("slot");
  ASSERT_TRUE(d->Save());
  d->day = 5;  // changed since the save
  // Whatever is on disk now is not looked at.
  test::WriteText(SaveSystem::GetPath("slot"), "garbage");
  engine::LogCapture log;
  // Loading the name that is already loaded does not go back to the saved state: the same object
  // returns with its unsaved day 5. To read the file again, call Unload first.
  EXPECT_EQ(PlayerData::Load("slot"), d);
  EXPECT_EQ(d->day, 5);
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(PlayerDataTest, SaveRecordsItselfAndLoadsBack) {
  PlayerData* d = PlayerData::NewGame("first");
  // Stand-out values that saving has to replace, which shows that the version and time are stamped
  // at save time.
  d->version = "old";
  d->last_save = "then";
  d->GetPlayerCharacter(0)->gold = 12;
  EXPECT_FALSE(PlayerData::HasLastSave());
  // Saving under another name moves the live state to it: filename, file_loaded and the last-save
  // record all become "second". Nothing is written under "first".
  ASSERT_TRUE(PlayerData::Save("second", d));
  EXPECT_EQ(d->filename, "second");
  EXPECT_EQ(d->version, ApplicationVersion());
  EXPECT_NE(d->last_save, "then");
  EXPECT_EQ(PlayerData::file_loaded, "second");
  EXPECT_EQ(PlayerData::Get(), d);
  EXPECT_EQ(PlayerData::GetLastSave(), "second");
  EXPECT_TRUE(PlayerData::HasLastSave());
  EXPECT_TRUE(PlayerData::HasSave("second"));
  EXPECT_FALSE(PlayerData::HasSave("first"));

  // Without this, LoadLast would find "second" already loaded and hand back the object in memory,
  // and the gold would prove nothing about the file.
  PlayerData::Unload();
  EXPECT_EQ(PlayerData::Get(), nullptr);
  EXPECT_EQ(PlayerData::file_loaded, "");
  PlayerData* back = PlayerData::LoadLast();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetPlayerCharacter(0)->gold, 12);
  EXPECT_TRUE(PlayerData::IsLoaded());

  // Saving a state that is not current makes (a copy of) it current.
  PlayerData other("x");
  other.day = 4;
  ASSERT_TRUE(PlayerData::Save("third", &other));
  EXPECT_EQ(PlayerData::Get()->day, 4);
  // An empty name or a null state is refused with false.
  EXPECT_FALSE(PlayerData::Save("", PlayerData::Get()));
  EXPECT_FALSE(PlayerData::Save("fourth", nullptr));
}

TEST_F(PlayerDataTest, DefaultSaveNameAndDeletingTheLoadedFile) {
  // With no save recorded, the name falls back to "player". There is no such file either, so
  // LoadLast starts a fresh game under it.
  EXPECT_EQ(PlayerData::GetLastSave(), "player");
  PlayerData* d = PlayerData::LoadLast();
  EXPECT_EQ(d->filename, "player");
  d->day = 7;
  ASSERT_TRUE(d->Save());
  ASSERT_TRUE(d->Save());  // leaves a backup behind too
  // Deleting the loaded file also resets the state in memory, so day 7 is gone and d must not be
  // used afterwards.
  PlayerData::Delete("player");
  EXPECT_NE(PlayerData::Get(), nullptr);
  EXPECT_EQ(PlayerData::Get()->day, 1);  // a fresh state under the same name
  EXPECT_EQ(PlayerData::file_loaded, "player");
  EXPECT_FALSE(PlayerData::HasSave("player"));
  EXPECT_FALSE(engine::files::Exists(SaveSystem::GetBackupPath("player")));
  EXPECT_EQ(engine::StoredSettings::GetString("last_save_kestrin"), "player");  // the record stays
}

TEST_F(PlayerDataTest, SummaryListsClockRecordsAndStacks) {
  PlayerData* d = PlayerData::NewGame("slot");
  d->world_seed = 42;
  d->RemoveObject("tree1");
  d->AddDroppedItem("log", "island", Vec3(0), 1, 0.f);
  d->GetInventory(InventoryType::Inventory, 0)->AddItemAt("log", 2, 3, 0.5f, "u1");
  nlohmann::json j = d->Summary();
  EXPECT_EQ(j["filename"], "slot");
  EXPECT_EQ(j["day"], 1);
  EXPECT_EQ(j["day_time"], 6.0);
  EXPECT_EQ(j["world_seed"], 42);
  EXPECT_EQ(j["records"]["dropped_items"], 1);
  EXPECT_EQ(j["records"]["inventories"], 1);
  // Kinds without any records are counted too, so a new kind in the summary means raising this
  // number.
  EXPECT_EQ(j["records"].size(), 14u);
  EXPECT_EQ(j["removed_objects"], nlohmann::json::array({"tree1"}));
  // Stacks are a list of the filled slots, not indexed by slot: the first entry is the one in slot
  // 2.
  const nlohmann::json& stack = j["inventories"]["player_0"]["stacks"][0];
  EXPECT_EQ(stack["slot"], 2);
  EXPECT_EQ(stack["item_id"], "log");
  EXPECT_EQ(stack["quantity"], 3);
  // 0.5 is exact in both float and double, so comparing for equality works here; a value such as
  // 0.1 would differ once widened.
  EXPECT_EQ(stack["durability"], 0.5);
  EXPECT_EQ(stack["uid"], "u1");
}
