// Storage chests: filled from their starting items on the first visit only,
// contents kept per uid through saves, opening and the lid.

#include <gtest/gtest.h>

#include "core/PlayerData.h"
#include "core/UniqueID.h"
#include "data/InventoryData.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "player/PlayerCharacter.h"
#include "ui/BareHudUtil.h"
#include "ui/MixingPanel.h"
#include "ui/StoragePanel.h"
#include "world/ChestAnim.h"
#include "world/MixingPot.h"
#include "world/Selectable.h"
#include "world/StationTestUtil.h"
#include "world/Storage.h"

using namespace Kestrin;

namespace {

// Two chests of one template, 3 apart, with fixed uids so that each finds its own inventory again
// after a reload. The text is a bare list of items, as LoadIsland expects.
constexpr const char* kChests = R"({"template": "chest", "name": "ChestA", "position": [0, 0, 0],
  "overrides": {"": {"UniqueID": {"unique_id": "chest_a"}}}},
 {"template": "chest", "name": "ChestB", "position": [3, 0, 0],
  "overrides": {"": {"UniqueID": {"unique_id": "chest_b"}}}})";

class StorageTest : public test::StationTest {
 protected:
  // Looks the chest up afresh in the current scene on each call, so it stays valid after a reload.
  // The name must exist, as the result of Find is used unchecked.
  Storage* Chest(const char* name) { return scene()->Find(name)->GetComponent<Storage>(); }
};

// Fills both chests by loading them, changes each in a different way, then reloads. A chest that
// was refilled, or two chests sharing one inventory, would show up in the counts at the end.
TEST_F(StorageTest, FilledOnceFromItsStartingItemsAndKeptPerUidThroughSaves) {
  LoadIsland(kChests);
  StepFrames(1);
  InventoryData* a = Chest("ChestA")->GetInventory();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->type, InventoryType::Storage);
  EXPECT_EQ(a->CountItem("knife"), 1);
  EXPECT_EQ(a->CountItem("wood"), 3) << "the loot roll that always drops";
  EXPECT_EQ(a->CountItem("ore"), 0) << "the roll that never drops";
  const int knife_slot = a->GetFirstItemSlot("knife", 99);
  // Stops the test when no slot was found, before the index is passed to GetItem.
  ASSERT_GE(knife_slot, 0);
  // The knife starts with the full durability of 30 from its definition.
  EXPECT_FLOAT_EQ(a->GetItem(knife_slot)->durability, 30.f);
  EXPECT_GE(a->GetItem(knife_slot)->uid.size(), 11u);
  // Items filled in together still get uids of their own.
  EXPECT_NE(a->GetItem(knife_slot)->uid, a->GetItem(a->GetFirstItemSlot("wood", 99))->uid);

  // Empty A, put an ore into B.
  a->RemoveItem("knife", 1);
  // Together with the knife this takes out everything the chest was given, so a reload has to tell
  // an emptied chest from one that was never filled.
  a->RemoveItem("wood", 3);
  InventoryData* b = Chest("ChestB")->GetInventory();
  // B keeps its starting items and gains an ore, which its starting items can never supply.
  // Finding both later shows that the saved contents came back whole.
  b->AddItem("ore", 1, 0.f, "ore_uid_0000");

  SaveAndReload();
  StepFrames(1);
  // Both pointers belong to the state that SaveAndReload discarded, so they are fetched again
  // before use.
  a = Chest("ChestA")->GetInventory();
  b = Chest("ChestB")->GetInventory();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->CountItem("knife") + a->CountItem("wood"), 0) << "an emptied chest stays empty";
  EXPECT_EQ(b->CountItem("ore"), 1);
  EXPECT_EQ(b->CountItem("knife"), 1);
  // From x = 2, ChestA is 2 away and ChestB is 1 away.
  EXPECT_EQ(Storage::GetNearest({2, 0, 0}), Chest("ChestB"));
  EXPECT_EQ(Storage::GetAll().size(), 2u);
}

TEST_F(StorageTest, OpeningSizesTheInventoryShowsThePanelAndTheLidFollowsIt) {
  LoadIsland(kChests);
  const test::BareHud ui = test::MakeBareHud(scene());
  PlayerCharacter* player = MakePlayer(0, {1, 0, 0});
  StepFrames(1);
  EXPECT_FALSE(ui.storage->IsVisible());
  Storage* chest = Chest("ChestA");
  engine::Transform* lid = scene()->Find("ChestA")->FindChild("Lid")->transform();
  // Taken before opening, as the reference for both lids: the chests share a template, so their
  // closed poses are equal.
  const engine::Quat closed = lid->local_rotation();

  chest->OpenStorage(player);
  EXPECT_TRUE(ui.storage->IsVisible());
  EXPECT_EQ(ui.storage->GetPlayer(), player);
  EXPECT_EQ(ui.storage->GetStorageUID(), "chest_a");
  // The template's storage_size of 4 must reach both the panel and the inventory itself.
  EXPECT_EQ(ui.storage->inventory_size, 4);
  EXPECT_EQ(chest->GetInventory()->size, 4);
  StepSeconds(1.f);
  EXPECT_NEAR(engine::Angle(lid->local_rotation(), engine::Euler(-90, 0, 0) * closed), 0.f, 0.5f);
  // The tolerance is much tighter than for the moving lid, because this one must not have turned
  // at all.
  EXPECT_NEAR(engine::Angle(scene()->Find("ChestB")->FindChild("Lid")->transform()->local_rotation(), closed), 0.f,
              0.01f)
      << "the other chest stays shut";

  ui.storage->Hide();
  StepSeconds(1.f);
  EXPECT_NEAR(engine::Angle(lid->local_rotation(), closed), 0.f, 0.5f);
}

// The open clip turns the lid to -60, while a chest without an Animator turns it to -90, so the
// angle tells which of the two moved it. Each clip has a single key and the transitions take no
// time, so two frames are enough.
TEST_F(StorageTest, AChestWithAnAnimatorPlaysItsOpenAndTheOutlineLidFollowsTheAnimatedLid) {
  Load({{"animated_chest.json", R"([
    {"kind": "AnimationClip", "name": "lid_shut",
     "curves": [{"path": "Lid", "property": "rotation", "times": [0], "values": [[0, 0, 0]]}]},
    {"kind": "AnimationClip", "name": "lid_up",
     "curves": [{"path": "Lid", "property": "rotation", "times": [0], "values": [[-60, 0, 0]]}]},
    {"kind": "AnimatorController", "name": "lid", "parameters": [{"name": "Open", "type": "Bool"}],
     "layers": [{"name": "Lid", "states": [{"name": "Shut", "clip": "lid_shut"}, {"name": "Up", "clip": "lid_up"}],
       "transitions": [
         {"from": "Shut", "to": "Up", "conditions": [{"parameter": "Open", "mode": "If"}], "duration": 0},
         {"from": "Up", "to": "Shut", "conditions": [{"parameter": "Open", "mode": "IfNot"}], "duration": 0}]}]},
    {"kind": "Template", "name": "animated_chest", "components": [
      {"type": "Selectable"}, {"type": "UniqueID"}, {"type": "Storage", "storage_size": 4},
      {"type": "ChestAnim", "chest_lid": "Lid", "chest_lid_outline": "Outline/Lid"},
      {"type": "Animator", "controller": "lid"}],
     "children": [{"name": "Lid", "position": [0, 0.5, 0]}, {"name": "Outline", "children": [{"name": "Lid"}]}]}
  ])"}});
  LoadIsland(R"({"template": "animated_chest", "name": "ChestA",
    "overrides": {"": {"UniqueID": {"unique_id": "chest_a"}}}})");
  const test::BareHud ui = test::MakeBareHud(scene());
  PlayerCharacter* player = MakePlayer(0, {1, 0, 0});
  StepFrames(1);
  engine::GameObject* chest = scene()->Find("ChestA");
  // Euler angles may be reported from 0 to 360, so anything above 180 is shifted down by a full
  // turn: 300 becomes -60, while 0 stays 0. Without this the comparison with -60 would fail.
  auto swing = [&](const char* path) {
    const float x = chest->FindChild(path)->transform()->local_euler_angles().x;
    return x > 180.f ? x - 360.f : x;
  };

  chest->GetComponent<Storage>()->OpenStorage(player);
  StepFrames(2);
  EXPECT_NEAR(swing("Lid"), -60.f, 0.1f) << "the clip's pose, not the lid turned by hand";
  // The clips have a curve for the path "Lid" only. The outline's lid is a different object, so it
  // can reach this angle only by being made to follow the animated one.
  EXPECT_NEAR(swing("Outline/Lid"), -60.f, 0.1f);
  ui.storage->Hide();
  StepFrames(2);
  EXPECT_NEAR(swing("Lid"), 0.f, 0.1f);
  EXPECT_NEAR(swing("Outline/Lid"), 0.f, 0.1f);
}

// Neither object gets a UniqueID component. Both must still wake and run without one, and refuse
// only when somebody tries to open them.
TEST_F(StorageTest, WithoutUidItLogsAndNeitherOpensNorFills) {
  LoadIsland("");
  const test::BareHud ui = test::MakeBareHud(scene());
  PlayerCharacter* player = MakePlayer(0, {0, 0, 0});
  Storage* chest = nullptr;
  MixingPot* pot = nullptr;
  Make("Chest", {0, 0, 0}, [&](engine::GameObject* o) { chest = o->AddComponent<Storage>(); });
  Make("Pot", {2, 0, 0}, [&](engine::GameObject* o) {
    o->AddComponent<Selectable>();
    pot = o->AddComponent<MixingPot>();
  });
  StepFrames(1);
  EXPECT_EQ(chest->GetInventory(), nullptr);
  // Capturing starts after the frame above, so the messages found can only come from the two
  // attempts to open.
  engine::LogCapture log;
  chest->OpenStorage(player);
  pot->OnUse(player);
  EXPECT_TRUE(log.Contains("You must generate the UID to use the storage feature."));
  EXPECT_TRUE(log.Contains("You must generate the UID to use the mixing pot feature."));
  EXPECT_FALSE(ui.storage->IsVisible());
  EXPECT_FALSE(ui.mixing->IsVisible());
  // Looks at the saved state directly: a refused opening must not leave a storage inventory behind
  // under any uid. Inventories of other types are no concern here.
  for (const auto& [uid, inventory] : Data().inventories) EXPECT_NE(inventory.type, InventoryType::Storage) << uid;
}

TEST_F(StorageTest, AMixingPotOpensItsPanelOnUseWithItsOwnSize) {
  LoadIsland("");
  const test::BareHud ui = test::MakeBareHud(scene());
  PlayerCharacter* player = MakePlayer(0, {0, 0, 0});
  MixingPot* pot = nullptr;
  Make("Pot", {1, 0, 0}, [&](engine::GameObject* o) {
    o->AddComponent<Selectable>();
    // The uid and max_items are set inside the build function, before the components wake, as
    // content would do it.
    o->AddComponent<UniqueID>()->unique_id = "pot_one";
    pot = o->AddComponent<MixingPot>();
    pot->max_items = 3;
  });
  StepFrames(1);
  // Raises the selectable's event instead of calling OnUse, so the pot's subscription to that
  // event is covered as well.
  pot->GetSelectable()->onUse.Raise(player);
  EXPECT_TRUE(ui.mixing->IsVisible());
  EXPECT_EQ(ui.mixing->mixing_pot.get(), pot);
  EXPECT_EQ(ui.mixing->player.get(), player);
  EXPECT_EQ(ui.mixing->GetStorageUID(), "pot_one");
  // Existence is asserted before Get, so the size below is known to belong to an inventory that
  // was there already.
  ASSERT_TRUE(InventoryData::Exists("pot_one"));
  // The size is the pot's max_items, carried through the panel's opening.
  EXPECT_EQ(InventoryData::Get(InventoryType::Storage, "pot_one")->size, 3);
}

}  // namespace
