/*
 * Follows items lying in the world through creation, spawning from a save, spoiling, taking,
 * eating, removal, automatic collection and settling on the ground. Two kinds behave differently
 * in the save. A dropped item owns a DroppedItemData record under its uid, which must vanish with
 * it, while an item authored in a scene has no record and is marked as removed instead. The tests
 * act on an item, then compare the object, the registry behind the static queries and the save,
 * since the three have to agree.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/PlayerData.h"
#include "core/TheGame.h"
#include "core/UniqueID.h"
#include "data/AssetData.h"
#include "data/GroupData.h"
#include "data/InventoryData.h"
#include "data/ItemData.h"
#include "data/TheData.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/Template.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterInventory.h"
#include "render/ItemTakeFX.h"
#include "world/GoldCoin.h"
#include "world/Item.h"
#include "world/Selectable.h"
#include "world/WorldTest.h"

using namespace Kestrin;
using engine::Vec3;

namespace {

// loose_item stays where it is put, so positions can be compared exactly; settling_item keeps the
// default snapping for the ground test. idea has no template and broken names one without an Item,
// two ways for creation to fail on data. Only milk has a container, so spoiled milk leaves a
// bottle while spoiled meat leaves nothing. Durability of spoiling items is counted in game hours.
const char* kContent = R"([
  {"kind": "GroupData", "name": "wood"},
  {"kind": "GroupData", "name": "shiny"},
  {"kind": "Template", "name": "loose_item", "rotation": [0, 45, 0], "components": [
    {"type": "Selectable"}, {"type": "UniqueID"}, {"type": "Item", "snap_to_ground": false, "take_fx": "sparkle"},
    {"type": "BoxCollider", "is_trigger": true, "size": [0.5, 0.5, 0.5]}]},
  {"kind": "Template", "name": "settling_item", "components": [
    {"type": "Selectable"}, {"type": "UniqueID"}, {"type": "Item"},
    {"type": "BoxCollider", "is_trigger": true, "size": [0.5, 0.5, 0.5]}]},
  {"kind": "Template", "name": "coin_item", "components": [
    {"type": "Selectable"}, {"type": "UniqueID"}, {"type": "Item", "snap_to_ground": false}, {"type": "GoldCoin"}]},
  {"kind": "Template", "name": "no_item", "components": [{"type": "Selectable"}]},
  {"kind": "Template", "name": "sparkle"},
  {"kind": "ItemData", "name": "stick", "id": "stick", "groups": ["wood"], "item_template": "loose_item"},
  {"kind": "ItemData", "name": "pebble", "id": "pebble", "item_template": "settling_item"},
  {"kind": "ItemData", "name": "bottle", "id": "bottle", "item_template": "loose_item"},
  {"kind": "ItemData", "name": "milk", "id": "milk", "durability_type": "Spoilage", "durability": 2,
   "container_data": "bottle", "item_template": "loose_item"},
  {"kind": "ItemData", "name": "meat", "id": "meat", "durability_type": "Spoilage", "durability": 1,
   "item_template": "loose_item"},
  {"kind": "ItemData", "name": "coin", "id": "coin", "item_template": "coin_item"},
  {"kind": "ItemData", "name": "idea", "id": "idea"},
  {"kind": "ItemData", "name": "broken", "id": "broken", "item_template": "no_item"},
  {"kind": "Template", "name": "fx_take", "components": [{"type": "ItemTakeFX"}]},
  {"kind": "AssetData", "name": "assets", "item_take_fx": "fx_take"}
])";

class ItemTest : public test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Load({{"content.json", kContent}});
  }
  static ItemData* Def(const char* id) { return ItemData::Get(id); }
  // An item placed in the scene, with a uid of its own.
  Item* SceneItem(const std::string& uid, const Vec3& pos, ItemData* data) {
    Item* item = nullptr;
    Make(uid, pos, [&](engine::GameObject* o) {
      o->AddComponent<Selectable>();
      o->AddComponent<UniqueID>()->unique_id = uid;
      item = o->AddComponent<Item>();
      item->data = data;
      item->snap_to_ground = false;
    });
    return item;
  }
  // The box is 1 high and centred at -0.5, so its top lies at y = 0; it reaches 10 units out from
  // the origin in x and z.
  void Ground() {
    Make("Ground", Vec3(0, -0.5f, 0), [](engine::GameObject* o) {
      o->AddComponent<engine::BoxCollider>()->SetSize(Vec3(20, 1, 20));
    });
  }
};

// Create writes the record and builds the object in one go; Spawn goes from an existing record to
// an object. Both return nullptr on failure, and then a Create must have added no record and a
// Spawn no object.
TEST_F(ItemTest, CreateWritesARecordAndSpawnRebuildsItInItsOwnScene) {
  OpenScene();
  Item* item = Item::Create(Def("stick"), Vec3(1, 2, 3), 4);
  ASSERT_NE(item, nullptr);
  const std::string uid = item->GetUID();
  EXPECT_GE(uid.size(), 11u);
  const DroppedItemData* record = item->SaveData();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->item_id, "stick");
  EXPECT_EQ(record->scene, "island");
  EXPECT_EQ(Vec3(record->pos), Vec3(1, 2, 3));
  EXPECT_EQ(record->quantity, 4);
  EXPECT_TRUE(item->was_spawned);
  EXPECT_EQ(item->quantity, 4);
  EXPECT_EQ(item->data, Def("stick"));
  EXPECT_EQ(UniqueID::GetByID(uid), item->gameObject());
  EXPECT_NEAR(engine::Angle(item->transform()->rotation(), engine::Euler(0, 45, 0)), 0.f, 0.01f);
  // With no durability passed the record starts at the item's own full value, 2 for milk.
  EXPECT_FLOAT_EQ(Item::Create(Def("milk"), Vec3(0), 1)->SaveData()->durability, 2.f);

  // A stack going back into the world keeps its identity.
  Item* kept = Item::Create(Def("milk"), Vec3(0), 2, 0.75f, "stack7");
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->GetUID(), "stack7");
  EXPECT_FLOAT_EQ(Data().GetDroppedItem("stack7")->durability, 0.75f);
  Item* fresh = Item::Create(Def("milk"), Vec3(0), 2, 0.5f, "");
  EXPECT_GE(fresh->GetUID().size(), 11u);
  EXPECT_FLOAT_EQ(fresh->SaveData()->durability, 0.5f);

  const size_t records = Data().dropped_items.size();
  EXPECT_EQ(Item::Create(Def("idea"), Vec3(0), 1), nullptr);    // nothing to show it with
  EXPECT_EQ(Item::Create(Def("broken"), Vec3(0), 1), nullptr);  // its template has no Item
  EXPECT_EQ(Item::Create(nullptr, Vec3(0), 1), nullptr);
  EXPECT_EQ(Data().dropped_items.size(), records);

  // Records written by hand, as a loaded save would hold them. Only the first can be spawned: the
  // second belongs to another scene, and the third names an item with no definition.
  Data().AddDroppedItem("stick", "island", Vec3(5, 0, 5), 3, 0.f, "saved1");
  Data().AddDroppedItem("stick", "cave", Vec3(5, 0, 5), 3, 0.f, "elsewhere");
  Data().AddDroppedItem("ghost", "island", Vec3(5, 0, 5), 3, 0.f, "unknown");
  engine::GameObject* parent = scene()->CreateObject("SaveFileSpawns");
  Item* spawned = Item::Spawn("saved1", parent->transform());
  ASSERT_NE(spawned, nullptr);
  EXPECT_EQ(spawned->gameObject()->parent(), parent);
  EXPECT_EQ(spawned->transform()->position(), Vec3(5, 0, 5));
  EXPECT_EQ(spawned->quantity, 3);
  EXPECT_EQ(spawned->GetUID(), "saved1");
  EXPECT_TRUE(spawned->was_spawned);
  const size_t objects = scene()->object_count();
  for (const char* missing : {"elsewhere", "unknown", "nothing", ""}) EXPECT_EQ(Item::Spawn(missing), nullptr);
  EXPECT_EQ(scene()->object_count(), objects);
}

// Plays one scene twice around a save. The authored stick is remembered by being marked as
// removed, the dropped milk by its record, and the untouched authored item needs neither.
TEST_F(ItemTest, TakenSceneItemsStayGoneAndDroppedItemsComeBackAfterSaveAndReload) {
  AddScenes({R"({"kind": "Scene", "name": "island", "objects": [
    {"name": "Game", "components": [{"type": "TheGame"}]},
    {"name": "Stick", "position": [2, 0, 2], "components": [
      {"type": "Selectable"}, {"type": "UniqueID", "unique_id": "scene_stick"},
      {"type": "Item", "data": "stick", "snap_to_ground": false}]},
    {"name": "Other", "position": [3, 0, 2], "components": [
      {"type": "Selectable"}, {"type": "UniqueID", "unique_id": "scene_other"},
      {"type": "Item", "data": "stick", "snap_to_ground": false}]}]})"});
  engine::SceneManager::LoadNow("island");
  StepFrames(1);
  Item* dropped = Item::Create(Def("milk"), Vec3(4, 0, 4), 3, 1.5f, "dropped1");
  ASSERT_NE(dropped, nullptr);
  Item::GetByUID("scene_stick")->TakeItem();
  StepFrames(1);
  EXPECT_TRUE(Data().IsObjectRemoved("scene_stick"));
  ASSERT_TRUE(TheGame::Get()->Save());
  // Read right after saving, so it stands for what was written; after the reload and one frame the
  // value may be only a little lower.
  const float durability = Data().GetDroppedItem("dropped1")->durability;  // decayed a little since

  // Drops the save held in memory, so what the next load brings back has to come from what Save
  // wrote.
  PlayerData::Unload();
  engine::SceneManager::LoadNow("island");
  StepFrames(1);
  EXPECT_EQ(Item::GetByUID("scene_stick"), nullptr);
  EXPECT_NE(Item::GetByUID("scene_other"), nullptr);
  Item* back = Item::GetByUID("dropped1");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->quantity, 3);
  EXPECT_EQ(back->data, Def("milk"));
  EXPECT_EQ(back->transform()->position(), Vec3(4, 0, 4));
  EXPECT_EQ(back->gameObject()->parent()->name, "SaveFileSpawns");
  EXPECT_LE(Data().GetDroppedItem("dropped1")->durability, durability);
  EXPECT_GT(Data().GetDroppedItem("dropped1")->durability, durability - 0.01f);
  EXPECT_EQ(Item::GetAll().size(), 2u);
}

// Spoilage runs on the game clock at one hour per second. Milk becomes as many bottles as there
// were units, at the same place; meat has no container and simply goes.
TEST_F(ItemTest, SpoiledDroppedItemsLeaveTheirContainerOrVanish) {
  OpenScene();
  AddGame(1.f);
  StepFrames(1);
  Item* milk = Item::Create(Def("milk"), Vec3(1, 0, 1), 3);
  Item* meat = Item::Create(Def("meat"), Vec3(2, 0, 1), 2);
  Item* stick = Item::Create(Def("stick"), Vec3(3, 0, 1), 1);
  const std::string milk_uid = milk->GetUID(), meat_uid = meat->GetUID();
  // A Ref turns false once its object is destroyed, where the raw pointers would dangle.
  engine::Ref<Item> milk_ref(milk), meat_ref(meat);
  // 70 frames are 1.17 hours, past the 1 of meat but short of the 2 of milk; the 60 after that
  // make 2.17.
  StepFrames(70);  // more than one game hour: the meat is spent
  EXPECT_FALSE(meat_ref);
  EXPECT_EQ(Data().GetDroppedItem(meat_uid), nullptr);
  EXPECT_TRUE(milk_ref);
  StepFrames(60);  // and the milk
  EXPECT_FALSE(milk_ref);
  EXPECT_EQ(Data().GetDroppedItem(milk_uid), nullptr);
  std::vector<Item*> bottles = Item::GetAllOf(Def("bottle"));
  ASSERT_EQ(bottles.size(), 1u);
  EXPECT_EQ(bottles[0]->quantity, 3);
  EXPECT_EQ(bottles[0]->SaveData()->quantity, 3);
  EXPECT_EQ(bottles[0]->transform()->position(), Vec3(1, 0, 1));
  EXPECT_EQ(Item::GetAll().size(), 2u);  // the bottle and the stick
  EXPECT_NE(stick->SaveData(), nullptr);
}

// The check for a spent item reads the record rather than the passing of time, so it acts at a
// clock speed of 0 as well; a pause holds it back.
TEST_F(ItemTest, AnItemWhoseRecordRanOutGoesEvenWithoutTheClockButNotWhilePaused) {
  OpenScene();
  TheGame* game = AddGame(0.f);
  StepFrames(1);
  Item* meat = Item::Create(Def("meat"), Vec3(0), 1);
  Item* stick = Item::Create(Def("stick"), Vec3(1, 0, 0), 1);
  engine::Ref<Item> meat_ref(meat), stick_ref(stick);
  meat->SaveData()->durability = 0.f;
  stick->SaveData()->durability = -1.f;  // no durability: not its concern
  game->Pause();
  StepFrames(2);
  EXPECT_TRUE(meat_ref);
  game->Unpause();
  StepFrames(2);
  EXPECT_FALSE(meat_ref);
  EXPECT_TRUE(stick_ref);
}

// Taking, eating the last unit and destroying all end in a removal, and calls records the order in
// which listeners hear of it. No frame is stepped before the very end, so everything checked up to
// then happens within the calls themselves.
TEST_F(ItemTest, TakingEatingAndDestroying) {
  OpenScene();
  PlayerCharacter* bare = MakePlayer(0, Vec3(0));
  PlayerCharacter* player = MakePlayer(1, Vec3(0), true);
  std::vector<std::string> calls;
  Item* stick = Item::Create(Def("stick"), Vec3(1, 0, 0), 1);
  EXPECT_TRUE(stick->GetSelectable()->CanAutoInteract());  // taking is what using it does
  bare->onTriggerAnim.Subscribe([&](const std::string&, float) { calls.push_back("bare acts"); });
  stick->GetSelectable()->Use(bare, Vec3(1, 0, 0));  // no inventory: nothing
  EXPECT_FALSE(bare->IsDoingAction());
  player->Inventory()->onTakeItem.Subscribe([&](Item* item) { calls.push_back("take " + item->GetUID()); });
  stick->onTake.Subscribe([&] { calls.push_back("taken"); });
  stick->onDestroy.Subscribe([&] { calls.push_back("item gone"); });
  stick->GetSelectable()->onDestroy.Subscribe([&] { calls.push_back("object gone"); });
  const std::string uid = stick->GetUID();
  stick->GetSelectable()->Use(player, Vec3(1, 0, 0));
  EXPECT_EQ(calls, (std::vector<std::string>{"take " + uid}));
  EXPECT_TRUE(player->IsDoingAction()) << "the inventory takes it after a short action";
  // The action has not finished, so this direct call is what takes the item. Repeating it, or
  // destroying afterwards, must do nothing: each listener is heard once, in the order taken, item,
  // object.
  stick->TakeItem();
  stick->TakeItem();
  stick->DestroyItem();
  EXPECT_EQ(calls, (std::vector<std::string>{"take " + uid, "taken", "item gone", "object gone"}));
  EXPECT_EQ(Data().GetDroppedItem(uid), nullptr);
  EXPECT_EQ(Item::GetByUID(uid), nullptr);
  // One effect at the item's spot shows that the repeated calls did not start it again; sparkle
  // comes from take_fx of the template.
  int sparkles = 0;
  scene()->ForEachObject([&](engine::GameObject* o) {
    if (o->name != "sparkle") return;
    ++sparkles;
    EXPECT_EQ(o->transform()->position(), Vec3(1, 0, 0));
  });
  EXPECT_EQ(sparkles, 1);

  // A stack of 2 loses one unit per meal, in the object and in the record alike; after the last
  // one both disappear.
  Item* berries = Item::Create(Def("stick"), Vec3(0), 2);
  berries->EatItem();
  EXPECT_EQ(berries->quantity, 1);
  EXPECT_EQ(berries->SaveData()->quantity, 1);
  const std::string berries_uid = berries->GetUID();
  berries->EatItem();
  EXPECT_EQ(Data().GetDroppedItem(berries_uid), nullptr);
  EXPECT_EQ(Item::GetByUID(berries_uid), nullptr);

  Item* placed = SceneItem("placed1", Vec3(0), Def("stick"));
  placed->DestroyItem();
  EXPECT_TRUE(Data().IsObjectRemoved("placed1"));
  StepFrames(1);
  EXPECT_TRUE(Item::GetAll().empty());
}

// Removal that starts at the Selectable has to end as DestroyItem does, or a reload would bring
// the item back. Destroying it once more through the item stays silent.
TEST_F(ItemTest, AnItemRemovedThroughItsSelectableLeavesTheSaveToo) {
  OpenScene();
  Item* dropped = Item::Create(Def("stick"), Vec3(0), 1);
  Item* placed = SceneItem("placed1", Vec3(1, 0, 0), Def("stick"));
  const std::string uid = dropped->GetUID();
  int gone = 0;
  dropped->onDestroy.Subscribe([&] { ++gone; });
  dropped->GetSelectable()->Destroy();
  // Even with an argument of 1 the removed mark and the registry change at once, as no frame runs
  // before they are checked.
  placed->GetSelectable()->Destroy(1.f);
  EXPECT_EQ(gone, 1);
  EXPECT_EQ(Data().GetDroppedItem(uid), nullptr);
  EXPECT_TRUE(Data().IsObjectRemoved("placed1"));
  EXPECT_TRUE(Item::GetAll().empty());
  dropped->DestroyItem();
  EXPECT_EQ(gone, 1);

  // Unloading the scene is no removal.
  Item* kept = Item::Create(Def("stick"), Vec3(0), 1);
  // The uid is copied because the object goes with the scene; its record must stay, or dropped
  // items would be lost on leaving.
  const std::string kept_uid = kept->GetUID();
  engine::SceneManager::Unload();
  EXPECT_NE(Data().GetDroppedItem(kept_uid), nullptr);
}

// Player 0 stands 3 units from the first item, outside its range of 2; players 2 and 3 stand at
// 1.5 and 1.9, and the nearer one gets it. Player 1 is only 0.05 from the second item, yet its
// range of 0.1 counts as switched off.
TEST_F(ItemTest, TheNearestPlayerInRangeCollectsAutomatically) {
  OpenScene();
  TheGame* game = AddGame(0.f);
  StepFrames(1);  // the game has restored the saved items
  Item* item = Item::Create(Def("stick"), Vec3(0), 1);
  item->auto_collect_range = 2.f;
  Item* near_only = Item::Create(Def("stick"), Vec3(10, 0, 0), 1);
  near_only->auto_collect_range = 0.1f;  // too small to count
  const std::string uid = item->GetUID();
  std::vector<PlayerCharacter*> players;
  // Each player's sticks, in player order.
  auto takes = [&] {
    std::vector<int> out;
    for (PlayerCharacter* p : players) out.push_back(p->Inventory()->GetInventoryData()->CountItem("stick"));
    return out;
  };
  players.push_back(MakePlayer(0, Vec3(3, 0, 0), true));
  players.push_back(MakePlayer(1, Vec3(10, 0, 0.05f), true));
  StepFrames(1);
  EXPECT_EQ(takes(), (std::vector<int>{0, 0}));
  game->Pause();
  players.push_back(MakePlayer(2, Vec3(1.5f, 0, 0), true));
  players.push_back(MakePlayer(3, Vec3(0, 0, -1.9f), true));
  StepFrames(1);
  EXPECT_EQ(takes(), (std::vector<int>{0, 0, 0, 0})) << "nothing is collected while paused";
  game->Unpause();
  StepFrames(1);
  EXPECT_EQ(takes(), (std::vector<int>{0, 0, 1, 0}));
  EXPECT_EQ(Item::GetByUID(uid), nullptr);
  EXPECT_EQ(Item::GetAll(), (std::vector<Item*>{near_only}));
}

// An item resting on the ground or 0.05 above it counts as grounded and is not moved. Higher or
// buried ones snap to y = 0 within one frame, even 19.5 units down or 2 units up. The one at x =
// 40 is beyond the ground's edge at 10, finds nothing to stand on and stays at 3.
TEST_F(ItemTest, DetectGroundedLeavesARestingItemAndSettlesFloatingAndBuriedOnes) {
  OpenScene();
  Ground();
  struct Case {
    Vec3 start;
    bool grounded;
    float expected_y;
  };
  const std::vector<Case> cases = {{Vec3(0, 0, 0), true, 0.f},   {Vec3(1, 0.05f, 0), true, 0.05f},
                                   {Vec3(2, 3, 0), false, 0.f},  {Vec3(3, 19.5f, 0), false, 0.f},
                                   {Vec3(4, -2, 0), false, 0.f}, {Vec3(40, 3, 0), false, 3.f}};
  std::vector<Item*> items;
  for (const Case& c : cases) {
    Item* item = Item::Create(Def("pebble"), c.start, 1);
    float d = 99.f;
    EXPECT_EQ(item->DetectGrounded(d), c.grounded) << engine::ToString(c.start);
    items.push_back(item);
  }
  StepFrames(1);
  for (size_t i = 0; i < cases.size(); ++i) {
    const Vec3 at = items[i]->transform()->position();
    EXPECT_NEAR(at.y, cases[i].expected_y, 1e-4f) << engine::ToString(cases[i].start);
    EXPECT_EQ(at.x, cases[i].start.x);
  }
  float d = 99.f;
  EXPECT_TRUE(items[2]->DetectGrounded(d));
  EXPECT_NEAR(d, 0.f, 1e-4f);
}

// a and b are both 2 units from the origin, c is 5. Range limits are exclusive: 2 finds none of
// them and 2.1 finds two. The list of sticks comes in the order of creation.
TEST_F(ItemTest, RegistryQueriesAndGroups) {
  OpenScene();
  Item* a = Item::Create(Def("stick"), Vec3(2, 0, 0), 1);
  Item* b = Item::Create(Def("bottle"), Vec3(-2, 0, 0), 1);
  Item* c = Item::Create(Def("stick"), Vec3(0, 0, 5), 1);
  EXPECT_EQ(Item::GetNearest(Vec3(0)), a);  // ties: the first met
  EXPECT_EQ(Item::GetNearest(Vec3(0), 2.f), nullptr);
  EXPECT_EQ(Item::CountInRange(Vec3(0), 2.f), 0);
  EXPECT_EQ(Item::CountInRange(Vec3(0), 2.1f), 2);
  EXPECT_EQ(Item::CountInRange(Def("stick"), Vec3(0), 6.f), 2);
  EXPECT_EQ(Item::GetAllOf(Def("stick")), (std::vector<Item*>{a, c}));
  EXPECT_EQ(Item::GetByUID(b->GetUID()), b);
  EXPECT_EQ(Item::GetByUID(""), nullptr);
  EXPECT_EQ(Item::GetAll().size(), 3u);
  EXPECT_EQ(a->GetData(), Def("stick"));

  auto* wood = engine::AssetDatabase::Main().Find<GroupData>("wood");
  auto* shiny = engine::AssetDatabase::Main().Find<GroupData>("shiny");
  // A group counts whether it comes from the item's data, as wood does, or was added to its
  // Selectable at run time, as shiny is below.
  EXPECT_TRUE(a->HasGroup(wood));
  EXPECT_FALSE(b->HasGroup(wood));
  EXPECT_FALSE(b->HasGroup(shiny));
  b->GetSelectable()->AddGroup(shiny);
  EXPECT_TRUE(b->HasGroup(shiny));
}

// Taking a coin stack turns it into gold of the player closest to it: near is 1 unit away, far 3.
// The 5 coins leave that player's inventory, 7 - 5 = 2, and become 5 gold, while the other's 3
// coins are untouched.
TEST_F(ItemTest, ATakenCoinBecomesGoldOfTheNearestPlayer) {
  OpenScene();
  Make("Data", Vec3(0), [](engine::GameObject* o) {
    o->AddComponent<TheData>()->assets = engine::AssetDatabase::Main().Find<AssetData>("assets");
  });
  PlayerCharacter* far = MakePlayer(0, Vec3(3, 0, 0), true);
  PlayerCharacter* near = MakePlayer(1, Vec3(0, 0, 1), true);
  StepFrames(1);
  // As the inventories hold them just after a take: the coins are gold instead.
  far->Inventory()->GetInventoryData()->AddItem("coin", 3, 0.f, "");
  near->Inventory()->GetInventoryData()->AddItem("coin", 7, 0.f, "");
  Item* coin = Item::Create(Def("coin"), Vec3(0), 5);
  ASSERT_NE(coin->GetComponent<GoldCoin>(), nullptr);
  coin->TakeItem();
  EXPECT_EQ(near->Inventory()->GetInventoryData()->CountItem("coin"), 2);
  EXPECT_EQ(far->Inventory()->GetInventoryData()->CountItem("coin"), 3);
  EXPECT_EQ(Data().GetPlayerCharacter(1)->gold, 5);
  EXPECT_EQ(Data().GetPlayerCharacter(0)->gold, 0);
  // Its icon flies from the player to that player's gold counter.
  const std::vector<ItemTakeFX*> fx = scene()->FindObjectsOfType<ItemTakeFX>();
  ASSERT_EQ(fx.size(), 1u);
  EXPECT_TRUE(fx[0]->is_coin);
  EXPECT_EQ(fx[0]->target_player, 1);
  EXPECT_EQ(fx[0]->transform()->position(), near->GetPosition());
}

}  // namespace
