/*
 * Covers the life of a construction on small made-up definitions: preview, building, record, wear,
 * death, saving and taking back. Building adds a record to the player data under a uid, and that
 * uid links the scene object, the record and the lookups. The tests change one side, such as
 * killing the object or editing the record, and check the other. Frames are stepped where removal,
 * wear or the nav mesh needs the game loop to run. Creation, counting and listing are also checked
 * for items, plants, spawned objects and loot.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/PlayerCharacterData.h"
#include "core/PlayerData.h"
#include "core/TheGame.h"
#include "core/UniqueID.h"
#include "data/CharacterData.h"
#include "data/ConstructionData.h"
#include "data/ItemData.h"
#include "data/LootData.h"
#include "data/PlantData.h"
#include "data/SpawnData.h"
#include "engine/content/AssetDatabase.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "player/PlayerCharacter.h"
#include "world/Buildable.h"
#include "world/Construction.h"
#include "world/ConstructionTestUtil.h"
#include "world/Craftable.h"
#include "world/Destructible.h"
#include "world/Item.h"
#include "world/Plant.h"
#include "world/SObject.h"
#include "world/Selectable.h"
#include "world/Spawnable.h"
#include "world/actions/ActionTake.h"
#include "data/InventoryData.h"

using namespace Kestrin;
using engine::Vec3;

namespace {

// Shares its name with the base fixture in namespace test, but TEST_F in this namespace picks this
// one. Def, Ground, MakePlayer and the loaded content come from the base classes.
class ConstructionTest : public test::ConstructionTest {
 protected:
  // A construction placed in the scene with a uid of its own.
  Construction* SceneConstruction(const std::string& uid, const Vec3& pos, const char* id) {
    // Filled in by the callback, which Make runs before it returns. The hp of 10 is lower than the
    // 20 of the wall template, and such an object has a uid but no record in built_constructions.
    Construction* c = nullptr;
    Make(uid, pos, [&](engine::GameObject* o) {
      o->AddComponent<Selectable>();
      o->AddComponent<UniqueID>()->unique_id = uid;
      o->AddComponent<Destructible>()->hp = 10;
      o->AddComponent<Buildable>();
      c = o->AddComponent<Construction>();
      c->data = Def(id);
    });
    return c;
  }
  // Looks an asset up by type and asset name, for the kinds that Def does not cover.
  template <class T>
  static T* Find(const char* name) {
    return engine::AssetDatabase::Main().Find<T>(name);
  }
};

TEST_F(ConstructionTest, BuildingMakesTheRecordAndGivesTheObjectItsUid) {
  Construction* preview = Construction::CreateBuildMode(Def("wall"), Vec3(1, 0, 2));
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(preview->was_spawned);
  EXPECT_EQ(preview->data, Def("wall"));
  // The 90 degrees come from the rotation of the wall_piece template, since CreateBuildMode is
  // given none.
  EXPECT_NEAR(engine::Angle(preview->transform()->rotation(), engine::Euler(0, 90, 0)), 0.f, 0.01f);
  EXPECT_FALSE(preview->HasUID());
  EXPECT_TRUE(Data().built_constructions.empty()) << "no record before it is built";
  int built = 0;
  // Counts the onBuild calls, so that the check after FinishBuild sees exactly one.
  preview->buildable->onBuild.Subscribe(preview, [&] { ++built; });

  preview->buildable->FinishBuild();
  EXPECT_EQ(built, 1);
  ASSERT_TRUE(preview->HasUID());
  const BuiltConstructionData* record = preview->SaveData();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->uid, preview->GetUID());
  EXPECT_EQ(record->construction_id, "wall");
  EXPECT_EQ(record->scene, "island");
  EXPECT_EQ(Vec3(record->pos), Vec3(1, 0, 2));
  EXPECT_NEAR(engine::Angle(engine::Quat(record->rot), engine::Euler(0, 90, 0)), 0.f, 0.01f);
  // A new record starts with the durability of its definition, 48 for the wall.
  EXPECT_FLOAT_EQ(record->durability, 48.f);
  EXPECT_EQ(UniqueID::GetByID(record->uid), preview->gameObject());
  EXPECT_EQ(Construction::GetByUID(record->uid), preview);

  // Finishing again must not leave a second record behind.
  preview->buildable->FinishBuild();
  EXPECT_EQ(Data().built_constructions.size(), 1u);

  // Create builds at once, with or without a rotation of its own.
  Construction* turned = Construction::Create(Def("post"), Vec3(5, 0, 5), engine::Euler(0, 30, 0));
  ASSERT_NE(turned, nullptr);
  EXPECT_NEAR(engine::Angle(engine::Quat(turned->SaveData()->rot), engine::Euler(0, 30, 0)), 0.f, 0.01f);
  EXPECT_FLOAT_EQ(turned->SaveData()->durability, 2.f);
  // A template without placement or uid is still built and saved under a uid it is given.
  Construction* bare = Construction::Create(Def("bare_post"), Vec3(7, 0, 7));
  ASSERT_NE(bare, nullptr);
  ASSERT_TRUE(bare->HasUID());
  EXPECT_NE(bare->SaveData(), nullptr);
  // One record each for the wall, the post and the bare post.
  EXPECT_EQ(Data().built_constructions.size(), 3u);

  // "idea" names no template, and the template of "broken" has no Construction component. Neither
  // may return an object or leave a record, so the count stays at 3.
  for (const char* id : {"idea", "broken"}) EXPECT_EQ(Construction::Create(Def(id), Vec3(0)), nullptr) << id;
  EXPECT_EQ(Construction::Create(nullptr, Vec3(0)), nullptr);
  EXPECT_EQ(Data().built_constructions.size(), 3u);
  EXPECT_EQ(Construction::GetByUID(""), nullptr);
}

TEST_F(ConstructionTest, ABuiltConstructionCutsTheWalkableGroundUntilItGoes) {
  Ground();
  // The nav mesh is built while the ground is still empty, so the first query gives a walkable
  // centre to compare with.
  engine::NavMesh* nav = scene()->GetOrAddSystem<engine::NavMesh>();
  ASSERT_TRUE(nav->Build(scene()));
  auto walkable_at_centre = [&] {
    // The pass limit keeps a rebuild that never finishes from hanging the test. The sleep gives
    // the worker time, and the frame lets the scene go on between checks.
    for (int i = 0; i < 5000 && nav->HasDirtyTiles(); ++i) {  // rebuilt on a worker thread
      StepFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Vec3 out;
    return nav->SamplePosition(Vec3(0.f), 0.3f, -1, out);
  };
  EXPECT_TRUE(walkable_at_centre());
  Construction* wall = Construction::Create(Def("wall"), Vec3(0));
  ASSERT_NE(wall, nullptr);
  // Creating the wall marks tiles at once, without a frame in between. The query that follows
  // relies on this, because it waits only while tiles are dirty.
  EXPECT_TRUE(nav->HasDirtyTiles());
  EXPECT_FALSE(walkable_at_centre());
  EXPECT_GT(nav->tile_rebuilds(), 0);
  wall->Kill();
  // The dead wall leaves the scene during this frame. Without it the query could find no dirty
  // tiles yet and sample the old mesh, which still has the hole.
  StepFrames(1);
  EXPECT_TRUE(walkable_at_centre());
  // A preview is not ground yet, and a cancelled one leaves none behind.
  const int rebuilds = nav->tile_rebuilds();
  Construction* preview = Construction::CreateBuildMode(Def("wall"), Vec3(0));
  preview->buildable->StartBuild(nullptr);
  preview->GetSelectable()->Destroy();
  StepFrames(2);
  EXPECT_FALSE(nav->HasDirtyTiles());
  EXPECT_EQ(nav->tile_rebuilds(), rebuilds);
}

TEST_F(ConstructionTest, DeathDeletesTheRecordCountsTheKillAndMarksSceneConstructionsRemoved) {
  // Two players are needed to show that a death is counted for both of them, wherever they stand.
  MakePlayer(0, Vec3(20, 0, 20));
  MakePlayer(1, Vec3(-20, 0, 20));
  Construction* built = Construction::Create(Def("wall"), Vec3(0));
  Construction* placed = SceneConstruction("scene_wall", Vec3(5, 0, 0), "wall");
  Construction* bare = Construction::Create(Def("bare_post"), Vec3(9, 0, 0));
  StepFrames(1);
  // The uids are copied while the objects are alive, because the records are looked up by them
  // after the deaths.
  const std::string built_uid = built->GetUID();
  const std::string bare_uid = bare->GetUID();

  built->Kill();
  EXPECT_TRUE(built->IsDead());
  EXPECT_EQ(Data().GetConstructed(built_uid), nullptr);
  for (int id : {0, 1}) EXPECT_EQ(PlayerCharacterData::Get(id)->GetKillCount("wall"), 1) << "player " << id;
  // The wall template lists a single loot, "wood", so one death leaves one item.
  EXPECT_EQ(Item::GetAll().size(), 1u) << "its loot";

  // The damage of 50 is well over the hp of 10. A construction placed in the scene has no record
  // to delete, so its uid is marked as removed instead, which keeps it from returning when the
  // scene is loaded again.
  placed->GetDestructible()->TakeDamage(50);
  EXPECT_TRUE(Data().IsObjectRemoved("scene_wall"));
  // Both walls share one definition, so the second death raises the same counter from 1 to 2.
  EXPECT_EQ(PlayerCharacterData::Get(0)->GetKillCount("wall"), 2);

  // Without a destructible it goes through its selectable; the kill counts once.
  Craftable* as_craftable = bare;
  // Destroy is called through the craftable and then through the selectable within the same frame,
  // so the second call meets an object that is already dead. The count must still be 1.
  as_craftable->Destroy();
  bare->GetSelectable()->Destroy();
  EXPECT_EQ(Data().GetConstructed(bare_uid), nullptr);
  EXPECT_EQ(PlayerCharacterData::Get(1)->GetKillCount("bare_post"), 1);
  StepFrames(1);
  EXPECT_TRUE(Construction::GetAll().empty());

  // A cancelled preview is no kill.
  Construction* preview = Construction::CreateBuildMode(Def("wall"), Vec3(0));
  preview->buildable->StartBuild(nullptr);
  preview->GetSelectable()->Destroy();
  // Still 2 from the two real walls: destroying a preview goes through the same selectable call
  // but adds nothing.
  EXPECT_EQ(PlayerCharacterData::Get(0)->GetKillCount("wall"), 2);
  StepFrames(1);
}

TEST_F(ConstructionTest, SpawnRestoresOnlyKnownRecordsOfThisScene) {
  PlayerData& d = Data();
  d.AddConstruction("wall", "island", Vec3(3, 0, 4), engine::Euler(0, 180, 0), 10.f);
  // Read while the map holds this single record. Once the others are added, begin() may point to
  // one of them.
  const std::string uid = d.built_constructions.begin()->first;
  // Each of these three records breaks one condition: a scene other than "island", an id with no
  // definition, and a definition without a template.
  d.built_constructions["elsewhere"] = {"elsewhere", "wall", "cave", Vec3(0), engine::QuatIdentity(), 1.f};
  d.built_constructions["unknown"] = {"unknown", "tower", "island", Vec3(0), engine::QuatIdentity(), 1.f};
  d.built_constructions["no_model"] = {"no_model", "idea", "island", Vec3(0), engine::QuatIdentity(), 1.f};
  const size_t objects = scene()->object_count();
  // The last two names have no record at all, so they test the failed lookup.
  for (const char* missing : {"elsewhere", "unknown", "no_model", "nothing", ""})
    EXPECT_EQ(Construction::Spawn(missing), nullptr) << missing;
  // A refused spawn must not leave a half-made object in the scene.
  EXPECT_EQ(scene()->object_count(), objects);

  engine::GameObject* parent = scene()->CreateObject("SaveFileSpawns");
  Construction* back = Construction::Spawn(uid, parent->transform());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->gameObject()->parent(), parent);
  EXPECT_EQ(back->GetUID(), uid);
  EXPECT_TRUE(back->was_spawned);
  EXPECT_EQ(back->data, Def("wall"));
  EXPECT_EQ(back->transform()->position(), Vec3(3, 0, 4));
  // The record's 180 degrees win over the 90 of the template.
  EXPECT_NEAR(engine::Angle(back->transform()->rotation(), engine::Euler(0, 180, 0)), 0.f, 0.01f);
  EXPECT_TRUE(back->IsBuilt());
  // A restored construction has to block movement, so its collider must not be a trigger.
  EXPECT_FALSE(back->buildable->colliders[0]->is_trigger());
  EXPECT_EQ(d.built_constructions.size(), 4u) << "it keeps its record";
  // The 10 written in the record is kept and not reset to the definition's 48.
  EXPECT_FLOAT_EQ(back->SaveData()->durability, 10.f);
}

TEST_F(ConstructionTest, ABuiltConstructionComesBackAfterSaveAndReloadAndADestroyedOneStaysGone) {
  // The scene carries its own TheGame, which the test needs for saving, and two walls with fixed
  // uids. One of them is killed and the other left alone, so the reload can tell them apart.
  AddScenes({R"({"kind": "Scene", "name": "island", "objects": [
    {"name": "Game", "components": [{"type": "TheGame"}]},
    {"name": "Ground", "layer": 9, "position": [0, -0.5, 0], "components": [
      {"type": "BoxCollider", "size": [40, 1, 40]}]},
    {"template": "wall_piece", "name": "WallA", "position": [-3, 0, 0], "overrides": {
      "": {"UniqueID": {"unique_id": "scene_wall_a"}, "Construction": {"data": "wall"}}}},
    {"template": "wall_piece", "name": "WallB", "position": [-6, 0, 0], "overrides": {
      "": {"UniqueID": {"unique_id": "scene_wall_b"}, "Construction": {"data": "wall"}}}}]})"});
  engine::SceneManager::LoadNow("island");
  StepFrames(1);
  ASSERT_EQ(Construction::GetAll().size(), 2u);
  Construction* built = Construction::Create(Def("wall"), Vec3(4, 0, 4), engine::Euler(0, 270, 0));
  ASSERT_NE(built, nullptr);
  const std::string uid = built->GetUID();
  // This wall has no record in built_constructions, so its absence after the reload has to come
  // from the removed mark in the save.
  Construction::GetByUID("scene_wall_a")->Kill();
  StepFrames(1);
  ASSERT_TRUE(TheGame::Get()->Save());

  // Unloading first makes the reload read the save file and not the data still in memory.
  PlayerData::Unload();
  engine::SceneManager::LoadNow("island");
  StepFrames(1);
  EXPECT_EQ(Construction::GetByUID("scene_wall_a"), nullptr);
  EXPECT_NE(Construction::GetByUID("scene_wall_b"), nullptr);
  Construction* back = Construction::GetByUID(uid);
  ASSERT_NE(back, nullptr);
  // The parent shows that the wall was spawned from its record, since the walls of the scene file
  // are not placed under this object.
  EXPECT_EQ(back->gameObject()->parent()->name, "SaveFileSpawns");
  EXPECT_EQ(back->transform()->position(), Vec3(4, 0, 4));
  EXPECT_NEAR(engine::Angle(back->transform()->rotation(), engine::Euler(0, 270, 0)), 0.f, 0.01f);
  EXPECT_TRUE(back->IsBuilt());
  // Two objects remain, scene_wall_b and the restored wall, but only the restored one has a
  // record.
  EXPECT_EQ(Construction::GetAll().size(), 2u);
  EXPECT_EQ(Data().built_constructions.size(), 1u);
}

TEST_F(ConstructionTest, OnlyBuiltConstructionsAreFoundAndCounted) {
  // At 1 m from the origin the preview lies within every range used below, so it is left out for
  // not being built and not for its distance.
  Construction* preview = Construction::CreateBuildMode(Def("wall"), Vec3(1, 0, 0));
  preview->buildable->StartBuild(nullptr);
  Item* log = Item::Create(ItemData::Get("wood"), Vec3(2, 0, 0), 3);
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(Construction::GetNearest(Vec3(0)), nullptr);
  EXPECT_EQ(Construction::CountInRange(Vec3(0), 10.f), 0);
  EXPECT_EQ(Craftable::CountSceneObjects(Def("wall")), 0);
  EXPECT_EQ(Craftable::GetAllObjectsOf(Def("wall")).size(), 1u) << "listing takes every one";

  preview->buildable->FinishBuild();
  Construction* other = Construction::Create(Def("wall"), Vec3(8, 0, 0));
  Construction::Create(Def("post"), Vec3(0, 0, 1));
  EXPECT_EQ(Construction::GetNearest(Vec3(9, 0, 0)), other);
  // The wall at x = 8 is 1 m from x = 9, too far for a range of 0.5.
  EXPECT_EQ(Construction::GetNearest(Vec3(9, 0, 0), 0.5f), nullptr);
  // The finished preview and the post are both 1 m from the origin, while the other wall is 8 m
  // away. Asking for walls alone then leaves 1.
  EXPECT_EQ(Construction::CountInRange(Vec3(0), 5.f), 2);
  EXPECT_EQ(Construction::CountInRange(Def("wall"), Vec3(0), 5.f), 1);
  EXPECT_EQ(Craftable::CountSceneObjects(Def("wall")), 2);
  EXPECT_EQ(Craftable::CountObjectInRadius(Def("wall"), Vec3(0), 5.f), 1);
  EXPECT_EQ(SObject::CountSceneObjects(Def("wall"), Vec3(8, 0, 0), 1.f), 1);
  // The log is a stack of 3 but counts as one object. This check comes before the wall is killed,
  // because its loot is wood as well.
  EXPECT_EQ(Craftable::CountSceneObjects(ItemData::Get("wood")), 1);
  EXPECT_EQ(Construction::GetAllOf(Def("wall")).size(), 2u);
  const std::vector<engine::GameObject*> logs = Craftable::GetAllObjectsOf(ItemData::Get("wood"));
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0], log->gameObject());

  // A dead one no longer counts, even before it is removed.
  other->GetDestructible()->destroy_delay = 1.f;
  other->Kill();
  EXPECT_EQ(Craftable::CountSceneObjects(Def("wall")), 1);
  // From x = 9 the first wall is 8 m away and the post about 9.06 m, so the wall is next in line.
  EXPECT_EQ(Construction::GetNearest(Vec3(9, 0, 0)), preview);

  // Plants and spawned objects are counted by their own classes; a preview is no plant yet.
  auto* sapling = Find<PlantData>("sapling");
  auto* boulder = Find<SpawnData>("boulder");
  EXPECT_EQ(Craftable::CountSceneObjects(sapling), 0);
  for (const Vec3& at : {Vec3(1, 0, 0), Vec3(0, 0, 2), Vec3(60, 0, 0)}) ASSERT_NE(Plant::Create(sapling, at, 0), nullptr);
  Plant* preview_plant = Plant::CreateBuildMode(sapling, Vec3(0, 0, 1), 0);
  ASSERT_NE(preview_plant, nullptr);
  preview_plant->buildable->StartBuild(nullptr);
  for (const Vec3& at : {Vec3(1, 0, 0), Vec3(0, 0, 3), Vec3(2, 0, 0)}) ASSERT_NE(Spawnable::Create(boulder, at), nullptr);
  EXPECT_EQ(SObject::CountSceneObjects(sapling), 3);
  // The saplings at 1 m and 2 m count. The one at 60 m is out of range, and the preview at 1 m is
  // not built.
  EXPECT_EQ(SObject::CountSceneObjects(sapling, Vec3(0), 3.f), 2);
  // The boulders lie at 1, 3 and 2 m, and the one at exactly 3 m is left out.
  EXPECT_EQ(SObject::CountSceneObjects(boulder, Vec3(0), 3.f), 2) << "strictly closer than the range";
  EXPECT_EQ(SObject::CountSceneObjects(nullptr), 0);
}

TEST_F(ConstructionTest, CreationByDefinitionMakesEachKindOrNone) {
  engine::GameObject* log = Craftable::Create(ItemData::Get("wood"), Vec3(1, 0, 0));
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(log->GetComponent<Item>()->quantity, 1);
  engine::GameObject* wall = Craftable::Create(Def("wall"), Vec3(2, 0, 0));
  ASSERT_NE(wall, nullptr);
  EXPECT_TRUE(wall->GetComponent<Construction>()->IsBuilt());
  EXPECT_NE(wall->GetComponent<Construction>()->SaveData(), nullptr);

  // Plants and spawned objects are made by their own classes; a creature's
  // definition without a template makes nothing (creatures are tested with them).
  auto* sapling = Find<PlantData>("sapling");
  auto* wolf = Find<CharacterData>("wolf");
  auto* boulder = Find<SpawnData>("boulder");
  engine::GameObject* plant = Craftable::Create(sapling, Vec3(0));
  ASSERT_NE(plant, nullptr);
  ASSERT_NE(plant->GetComponent<Plant>(), nullptr);
  EXPECT_EQ(plant->GetComponent<Plant>()->growth_stage, 1) << "the template's own stage";
  EXPECT_TRUE(plant->GetComponent<Plant>()->IsBuilt());
  engine::GameObject* rock = SObject::Create(boulder, Vec3(0));
  ASSERT_NE(rock, nullptr);
  EXPECT_EQ(rock->GetComponent<Spawnable>()->data, boulder);
  EXPECT_NE(Data().GetSpawnedObject(rock->GetComponent<Spawnable>()->GetUID()), nullptr);
  // Both entry points are tried, since Craftable and SObject each have a Create of their own.
  EXPECT_EQ(Craftable::Create(wolf, Vec3(0)), nullptr);
  EXPECT_EQ(SObject::Create(wolf, Vec3(0)), nullptr);
  EXPECT_EQ(Craftable::Create(Find<PlantData>("seedless"), Vec3(0)), nullptr);
  EXPECT_EQ(SObject::Create(Find<SpawnData>("nothing"), Vec3(0)), nullptr);
  EXPECT_EQ(Craftable::Create(nullptr, Vec3(0)), nullptr);

  // A loot roll drops its item when it comes up.
  engine::GameObject* rolled = SObject::Create(Find<LootData>("roll_always"), Vec3(3, 0, 0));
  // A probability of 1 has to succeed and one of 0 has to fail, so the test does not depend on
  // chance. The quantity of 2 comes from the loot definition, not from the default of 1.
  ASSERT_NE(rolled, nullptr);
  EXPECT_EQ(rolled->GetComponent<Item>()->quantity, 2);
  EXPECT_EQ(SObject::Create(Find<LootData>("roll_never"), Vec3(3, 0, 0)), nullptr);

  // Destroying by the craftable goes the way of its kind.
  Item* item = log->GetComponent<Item>();
  const std::string item_uid = item->GetUID();
  item->Destroy();
  // The uid was copied before Destroy, so the dropped item's record can still be looked up here.
  EXPECT_EQ(Data().GetDroppedItem(item_uid), nullptr);
  Construction* c = wall->GetComponent<Construction>();
  c->Destroy();
  EXPECT_TRUE(c->IsDead());
  StepFrames(1);
}

TEST_F(ConstructionTest, TheGameLoopWearsConstructionsOutAndLootBuildsThem) {
  AddGame(1.f);  // one game hour per second
  Ground();
  StepFrames(1);

  Construction* post = Construction::Create(Def("post"), Vec3(0));  // 2 game hours of use
  Construction* wall = Construction::Create(Def("wall"), Vec3(5, 0, 0));  // 48 hours
  // A Ref turns false once its object is destroyed, whereas the raw post pointer must not be used
  // after that.
  engine::Ref<engine::GameObject> post_obj(post->gameObject());
  const std::string post_uid = post->GetUID();
  // Sixty frames make about one second, so one of the post's 2 game hours is used up.
  StepFrames(60);
  ASSERT_TRUE(post_obj);
  EXPECT_NEAR(post->SaveData()->durability, 1.f, 0.05f);
  // That makes 130 frames, or about 2.17 game hours, past the post's 2 but far short of the wall's
  // 48.
  StepFrames(70);
  EXPECT_FALSE(post_obj);
  EXPECT_EQ(Data().GetConstructed(post_uid), nullptr);
  EXPECT_NE(wall->SaveData(), nullptr);

  // A tree whose loot is a construction leaves it built.
  Destructible* tree = nullptr;
  Make("Tree", Vec3(20, 0, 0), [&](engine::GameObject* o) {
    o->AddComponent<Selectable>();
    tree = o->AddComponent<Destructible>();
    tree->loots = {Def("bare_post")};
  });
  tree->Kill();
  ASSERT_EQ(Construction::GetAllOf(Def("bare_post")).size(), 1u);
  Construction* dropped = Construction::GetAllOf(Def("bare_post"))[0];
  EXPECT_TRUE(dropped->IsBuilt());
  EXPECT_NE(dropped->SaveData(), nullptr);
  // Loot lands up to about 1 m from its source, and the extra 0.01 allows for rounding.
  EXPECT_LT(engine::Distance(dropped->transform()->position(), Vec3(20, 0, 0)), 1.01f);
}

}  // namespace

namespace {

// Taking a construction back: its item with the record's durability (a
// worn-out record gives a new one) and the object's uid; without room it stays.
TEST_F(ConstructionTest, TakingBackGivesTheItemWithTheRecordsDurabilityOrANewOneWhenWornOut) {
  PlayerCharacter* player = MakePlayer(0, Vec3(1, 0, 0), true);
  // Changes the loaded definition itself, which the walls created below share.
  Def("wall")->take_item_data = ItemData::Get("wood");
  ItemData::Get("wood")->durability = 48.f;
  ActionTake take;
  // 30 must be carried over to the item, while 0 stands for a worn-out record and must give the
  // item's full 48.
  for (const float recorded : {30.f, 0.f}) {
    Construction* wall = Construction::Create(Def("wall"), Vec3(0));
    StepFrames(1);
    const std::string uid = wall->GetUID();
    wall->SaveData()->durability = recorded;
    take.DoAction(player, wall->GetSelectable());
    StepFrames(1);
    EXPECT_EQ(Data().GetConstructed(uid), nullptr) << recorded;
    InventoryData* inventory = player->GetInventoryData();
    const int slot = inventory->GetFirstItemSlot("wood", 99);
    ASSERT_GE(slot, 0) << recorded;
    EXPECT_FLOAT_EQ(inventory->GetItem(slot)->durability, recorded > 0.f ? recorded : 48.f);
    // The item takes over the uid of the wall it came from.
    EXPECT_EQ(inventory->GetItem(slot)->uid, uid);
    // Emptied so that the second pass cannot find the item of the first.
    player->GetInventoryData()->items.clear();
  }
  // A full inventory leaves it in the world.
  InventoryData* inventory = player->GetInventoryData();
  for (int i = 0; i < inventory->size; ++i) inventory->AddItemAt("wood", i, 1, 1.f, "w" + std::to_string(i));
  // With a stack limit of 1 the wood in the slots cannot take one more, so the inventory is full
  // even for the same item.
  ItemData::Get("wood")->inventory_max = 1;
  Construction* wall = Construction::Create(Def("wall"), Vec3(0));
  StepFrames(1);
  take.DoAction(player, wall->GetSelectable());
  StepFrames(1);
  EXPECT_NE(Data().GetConstructed(wall->GetUID()), nullptr);
}

}  // namespace
