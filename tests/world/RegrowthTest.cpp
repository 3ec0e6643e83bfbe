/*
 * Checks how a destroyed or taken object returns to the world later. Its death writes a record
 * into the player data under its unique id, the game loop runs the record's time down, and
 * SpawnRegrowth then makes a new object with an id of its own. The new object is saved as a
 * spawned object or a dropped item, which is what lets it outlive a reload. The first test follows
 * that whole path through two saves, the second tries the conditions for writing a record, and the
 * third those for spawning from one.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/PlayerData.h"
#include "core/TheGame.h"
#include "core/UniqueID.h"
#include "data/ItemData.h"
#include "data/SpawnData.h"
#include "engine/content/AssetDatabase.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "world/Destructible.h"
#include "world/Item.h"
#include "world/Plant.h"
#include "world/Regrowth.h"
#include "world/SObject.h"
#include "world/Spawnable.h"
#include "world/WorldTest.h"

using namespace Kestrin;
using engine::Vec3;

namespace {

// A boulder that comes back 10 game hours after it is broken, within 4
// units; a stick that comes back when taken.
const char* kContent = R"([
  {"kind": "Template", "name": "boulder", "components": [
    {"type": "Selectable"}, {"type": "UniqueID"}, {"type": "Spawnable", "data": "boulder"},
    {"type": "Destructible", "hp": 5},
    {"type": "Regrowth", "range": 4, "max": 5, "probability": 1, "duration": 10},
    {"type": "BoxCollider", "center": [0, 0.25, 0], "size": [0.5, 0.5, 0.5]}]},
  {"kind": "SpawnData", "name": "boulder", "id": "boulder", "object_template": "boulder"},
  {"kind": "SpawnData", "name": "nothing", "id": "nothing"},
  {"kind": "Template", "name": "stick_item", "components": [
    {"type": "Selectable"}, {"type": "UniqueID"}, {"type": "Item", "snap_to_ground": false},
    {"type": "Regrowth", "range": 3, "probability": 1, "duration": 5, "random_rotation": true,
     "random_scale": true}]},
  {"kind": "ItemData", "name": "stick", "id": "stick", "item_template": "stick_item"}
])";

class RegrowthTest : public test::WorldTest {
 protected:
  // The restorers are registered before a test loads a scene, because the reload test relies on
  // them to rebuild saved spawns.
  void SetUp() override {
    WorldTest::SetUp();
    Plant::RegisterRestorer();
    Spawnable::RegisterRestorer();
    Load({{"regrowth.json", kContent}});
    OpenScene();
  }
  void TearDown() override {
    WorldTest::TearDown();
    // Checked after the base teardown because the registry is static: an entry left here would
    // leak into the counts of the next test.
    EXPECT_TRUE(Spawnable::GetAll().empty()) << "spawnables left registered after the scene went";
  }
  static SpawnData* Boulder() { return SpawnData::Get("boulder"); }
  // The box is one unit high and centred at -0.5, so its top lies at y = 0, where the tests place
  // objects. Layer 9 matters as well, since records store the floor as a layer mask.
  engine::GameObject* Ground(float half = 20.f) {
    return Make("Ground", Vec3(0, -0.5f, 0), [&](engine::GameObject* o) {
      o->SetLayer(9);
      o->AddComponent<engine::BoxCollider>()->SetSize(Vec3(2 * half, 1, 2 * half));
    });
  }
  // Finds a spawnable by place, for regrown objects whose new id the test can't know beforehand.
  // Gives null if none lies within 0.01 units.
  static Spawnable* At(const Vec3& pos) {
    for (Spawnable* s : Spawnable::GetAll())
      if (engine::Distance(s->transform()->position(), pos) < 0.01f) return s;
    return nullptr;
  }
};

TEST_F(RegrowthTest, ABrokenBoulderComesBackAfterItsTimeAndARegrownOneBrokenAgainStaysGone) {
  AddScenes({R"({"kind": "Scene", "name": "island", "objects": [
    {"name": "Game", "components": [{"type": "TheGame"}]},
    {"name": "Ground", "layer": 9, "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [60, 1, 60]}]},
    {"template": "boulder", "name": "SceneBoulder", "overrides": {"": {"UniqueID": {"unique_id": "scene_boulder"}}}},
    {"template": "boulder", "name": "FarBoulder", "position": [20, 0, 0], "overrides": {
      "": {"UniqueID": {"unique_id": "far_boulder"}}}}]})"});
  engine::SceneManager::LoadNow("island");
  TheGame::Get()->SetGameSpeedMultiplier(150.f);  // one game hour per second
  StepFrames(1);
  // Both authored boulders are registered. The far one stands 20 units off, outside the regrowth
  // range of 4, and stays untouched as the control for the later counts.
  ASSERT_EQ(Spawnable::GetAll().size(), 2u);
  engine::GameObject* scene_boulder = UniqueID::GetByID("scene_boulder");
  ASSERT_NE(scene_boulder, nullptr);
  Regrowth* regrowth = scene_boulder->GetComponent<Regrowth>();
  scene_boulder->GetComponent<Destructible>()->Kill();

  // Read without stepping a frame, so the record has to be written during Kill itself.
  RegrowthData* record = Data().GetWorldRegrowth("scene_boulder");
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->data_id, "boulder") << "its own definition";
  EXPECT_EQ(record->scene, "island");
  EXPECT_LT(engine::Distance(Vec3(record->pos), Vec3(0)), 4.f);
  EXPECT_NEAR(record->pos.y, 0.f, 1e-4f) << "on the floor";
  // A bit mask, not a layer index: the floor is on layer 9, and 1 << 9 = 512.
  EXPECT_EQ(record->layer, 512);
  EXPECT_FLOAT_EQ(record->time, 10.f);
  EXPECT_FLOAT_EQ(record->probability, 1.f);
  EXPECT_FLOAT_EQ(record->scale, 1.f);
  // Copied now, because the record is erased once it fires.
  const Vec3 regrow_at = record->pos;
  // Another death before it fires keeps the first record.
  record->time = 9.f;
  // Writing the record afresh would put its time back to the full 10 hours, so the 9 set above
  // shows whether the first one was kept.
  regrowth->CreateRegrowth();
  EXPECT_FLOAT_EQ(Data().GetWorldRegrowth("scene_boulder")->time, 9.f);

  // At 60 frames a second this is 8 seconds, or 8 game hours: 9 - 8 leaves 1, which the next 120
  // frames use up with an hour to spare.
  StepFrames(60 * 8);  // 8 game hours: 1 left
  EXPECT_EQ(Spawnable::GetAll().size(), 1u) << "not before its time";
  ASSERT_NE(Data().GetWorldRegrowth("scene_boulder"), nullptr);
  StepFrames(60 * 2);
  EXPECT_EQ(Data().GetWorldRegrowth("scene_boulder"), nullptr) << "used up";
  Spawnable* regrown = At(regrow_at);
  ASSERT_NE(regrown, nullptr);
  EXPECT_EQ(regrown->data, Boulder());
  const std::string regrown_uid = regrown->GetUID();
  ASSERT_FALSE(regrown_uid.empty());
  EXPECT_NE(regrown_uid, "scene_boulder");
  ASSERT_NE(Data().GetSpawnedObject(regrown_uid), nullptr);
  EXPECT_EQ(Vec3(Data().GetSpawnedObject(regrown_uid)->pos), regrow_at);
  EXPECT_TRUE(Data().IsObjectRemoved("scene_boulder")) << "the authored one stays gone";

  // A regrown boulder that survives a reload comes back; one broken again does not.
  ASSERT_TRUE(TheGame::Get()->Save());
  // Drops the data held in memory, so that the next load depends on what was saved.
  PlayerData::Unload();
  engine::SceneManager::LoadNow("island");
  StepFrames(1);
  ASSERT_NE(Spawnable::GetByUID(regrown_uid), nullptr);
  EXPECT_EQ(Spawnable::GetByUID(regrown_uid)->gameObject()->parent()->name, "SaveFileSpawns");
  EXPECT_EQ(Spawnable::GetByUID("scene_boulder"), nullptr);
  EXPECT_EQ(Spawnable::GetAll().size(), 2u);
  Spawnable::GetByUID(regrown_uid)->GetComponent<Destructible>()->Kill();
  // Losing its spawned record is what keeps it from being restored at the next load.
  EXPECT_EQ(Data().GetSpawnedObject(regrown_uid), nullptr);
  EXPECT_NE(Data().GetWorldRegrowth(regrown_uid), nullptr) << "and it will regrow in its turn";
  // Records of another scene and of unknown definitions make nothing here.
  Data().AddSpawnedObject("boulder", "cave", Vec3(1, 0, 1), engine::QuatIdentity(), 1.f);
  // No SpawnData is named pebble, so this record has the right scene but no definition, while the
  // one before has a definition but the wrong scene.
  Data().AddSpawnedObject("pebble", "island", Vec3(2, 0, 2), engine::QuatIdentity(), 1.f);
  StepFrames(1);
  ASSERT_TRUE(TheGame::Get()->Save());
  PlayerData::Unload();
  engine::SceneManager::LoadNow("island");
  StepFrames(1);
  EXPECT_EQ(Spawnable::GetByUID(regrown_uid), nullptr);
  // Only the untouched boulder is left. The regrown one's own record still has nearly 10 hours to
  // run, so it can't add to the count yet.
  ASSERT_EQ(Spawnable::GetAll().size(), 1u);
  EXPECT_EQ(Spawnable::GetAll()[0]->GetUID(), "far_boulder");
}

TEST_F(RegrowthTest, NoRecordWhenEnoughOfItsKindAreNearOrThereIsNoFloorOrNoUid) {
  Ground();
  StepFrames(1);
  struct Case {
    const char* what;
    int neighbours;
    Vec3 pos;
    bool uid;
    bool expect_record;
  };
  const Case cases[] = {
      {"four others near", 4, Vec3(0), true, true},
      {"five others near", 5, Vec3(0), true, false},
      {"no floor around", 0, Vec3(100, 0, 0), true, false},
      {"no uid", 0, Vec3(0), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenScene();
    Ground();
    // Neighbours stand at x = -3, -1.5, 0, 1.5 and 3 with z = 2. The farthest are about 3.6 units
    // from the origin, so all count within the range of 4. The maximum is 5: four still allow a
    // record, which shows that the dying boulder isn't counted itself, and five refuse it.
    for (int i = 0; i < c.neighbours; ++i)
      Spawnable::Create(Boulder(), Vec3(-3.f + 1.5f * static_cast<float>(i), 0, 2.f), engine::QuatIdentity(), 1.f);
    engine::GameObject* obj = Spawnable::Create(Boulder(), c.pos);
    ASSERT_NE(obj, nullptr);
    StepFrames(1);
    const std::string uid = obj->GetComponent<UniqueID>()->unique_id;
    // Cleared just before the kill, since a created boulder gets an id and the record is keyed by
    // it.
    if (!c.uid) obj->GetComponent<UniqueID>()->SetUID("");
    obj->GetComponent<Destructible>()->Kill();
    EXPECT_EQ(Data().world_regrowth.size(), c.expect_record ? 1u : 0u);
    StepFrames(1);
  }

  // A taken item counts as gone too; the record keeps a random upright turn and a scale.
  OpenScene();
  Ground();
  Item* stick = Item::Create(ItemData::Get("stick"), Vec3(1, 0, 1), 1);
  ASSERT_NE(stick, nullptr);
  const std::string uid = stick->GetUID();
  stick->DestroyItem();
  const RegrowthData* record = Data().GetWorldRegrowth(uid);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->data_id, "stick");
  EXPECT_GE(record->scale, 0.75f);
  EXPECT_LE(record->scale, 1.25f);
  // Turning the up vector leaves it pointing up only if the rotation is purely about the vertical
  // axis.
  const Vec3 up = engine::Quat(record->rot) * engine::vec3::up;
  EXPECT_NEAR(up.y, 1.f, 1e-4f);
  StepFrames(1);
}

TEST_F(RegrowthTest, SpawningARecordNeedsFloorTheRollAndItsSceneAndMakesEitherKind) {
  AddGame(1.f);
  Ground();
  StepFrames(1);
  // Builds a record that would spawn over the floor; each failing case below then spoils one
  // condition. The turn and the scale of 1.2 differ from the defaults, so a spawn that ignored
  // them would show.
  auto make = [](const std::string& id, const Vec3& pos) {
    RegrowthData r;
    r.data_id = id;
    r.uid = "gone";
    r.scene = "island";
    r.pos = pos;
    r.rot = engine::Euler(0, 90, 0);
    r.layer = 1 << 9;
    r.scale = 1.2f;
    r.probability = 1.f;
    return r;
  };
  RegrowthData no_floor = make("boulder", Vec3(100, 0, 0));
  RegrowthData wrong_layer = make("boulder", Vec3(0));
  // The floor is there, but on layer 9, which a mask holding only layer 4 misses.
  wrong_layer.layer = 1 << 4;
  RegrowthData never = make("boulder", Vec3(0));
  never.probability = 0.f;
  RegrowthData elsewhere = make("boulder", Vec3(0));
  elsewhere.scene = "cave";
  // The scene is tried for an item too, because items are saved in a different list from
  // spawnables.
  RegrowthData elsewhere_item = make("stick", Vec3(0));
  elsewhere_item.scene = "cave";
  for (const RegrowthData* r : {&no_floor, &wrong_layer, &never, &elsewhere, &elsewhere_item})
    EXPECT_EQ(Regrowth::SpawnRegrowth(*r), nullptr) << r->data_id << " " << Vec3(r->pos).x << " " << r->scene;
  EXPECT_EQ(Regrowth::SpawnRegrowth(make("nothing", Vec3(0))), nullptr) << "a definition without template";
  EXPECT_EQ(Regrowth::SpawnRegrowth(make("unknown", Vec3(0))), nullptr);
  // A leftover entry would be saved with the game although no object was made for it.
  EXPECT_TRUE(Data().spawned_objects.empty()) << "no record left behind";
  EXPECT_TRUE(Data().dropped_items.empty());

  engine::GameObject* boulder = Regrowth::SpawnRegrowth(make("boulder", Vec3(2, 0, 0)));
  ASSERT_NE(boulder, nullptr);
  EXPECT_NEAR(boulder->transform()->local_scale().x, 1.2f, 1e-5f);
  EXPECT_NEAR(engine::Angle(boulder->transform()->rotation(), engine::Euler(0, 90, 0)), 0.f, 0.01f);
  const SpawnedData* saved = Data().GetSpawnedObject(boulder->GetComponent<UniqueID>()->unique_id);
  ASSERT_NE(saved, nullptr);
  EXPECT_FLOAT_EQ(saved->scale, 1.2f);

  engine::GameObject* stick = Regrowth::SpawnRegrowth(make("stick", Vec3(-2, 0, 0)));
  ASSERT_NE(stick, nullptr);
  EXPECT_NE(stick->GetComponent<Item>(), nullptr);
  EXPECT_NEAR(stick->transform()->local_scale().x, 1.2f, 1e-5f);
  EXPECT_NEAR(engine::Angle(stick->transform()->rotation(), engine::Euler(0, 90, 0)), 0.f, 0.01f);
  // Exactly one, which also shows that the refused stick added nothing.
  EXPECT_EQ(Data().dropped_items.size(), 1u);

  // The game loop hands an expired record of the active scene over and drops it.
  RegrowthData due = make("boulder", Vec3(-4, 0, -4));
  due.time = 0.5f;
  // The calls above passed records straight to SpawnRegrowth and stored none, so this is the only
  // one the game loop can find. Its half hour has to pass within the 60 frames that follow.
  Data().AddWorldRegrowth("due", due);
  StepFrames(60);
  EXPECT_TRUE(Data().world_regrowth.empty());
  EXPECT_NE(At(Vec3(-4, 0, -4)), nullptr);
}

}  // namespace
