/*
 * Tests spawners that refill an area on game time, and dig spots that give up their loot when dug.
 * The fixture runs the clock at one game hour per second over a flat floor, so 60 frames are one
 * hour and a spawner with an interval of 2 is due after 120. A spawner keeps its progress in the
 * player data under its unique id and counts nearby items to tell whether it is full. Results are
 * read from the item registry and the saved records.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/PlayerData.h"
#include "core/UniqueID.h"
#include "data/ItemData.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "world/Destructible.h"
#include "world/DigSpot.h"
#include "world/Item.h"
#include "world/Selectable.h"
#include "world/Spawner.h"
#include "world/WorldTest.h"

using namespace Kestrin;
using engine::Vec3;

namespace {

// The templates turn ground snapping off, so the height checked in the tests is the one the
// spawner chose.
const char* kContent = R"([
  {"kind": "Template", "name": "stick_item", "components": [
    {"type": "Selectable"}, {"type": "UniqueID"}, {"type": "Item", "snap_to_ground": false}]},
  {"kind": "ItemData", "name": "stick", "id": "stick", "item_template": "stick_item"},
  {"kind": "Template", "name": "stone_item", "components": [
    {"type": "Selectable"}, {"type": "UniqueID"}, {"type": "Item", "snap_to_ground": false}]},
  {"kind": "ItemData", "name": "stone", "id": "stone", "item_template": "stone_item"}
])";

class SpawnerTest : public test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Load({{"spawner.json", kContent}});
    OpenScene();
    AddGame(1.f);  // one game hour per second
    // The box is 1 high and centred at -0.5, so its top is at y = 0. It reaches 20 each way, which
    // leaves no floor under a spawner at x = 100.
    Make("Ground", Vec3(0, -0.5f, 0), [&](engine::GameObject* o) {
      o->SetLayer(9);
      o->AddComponent<engine::BoxCollider>()->SetSize(Vec3(40, 1, 40));
    });
    StepFrames(1);
  }
  // Items land within 3 and are counted within 6, so a spawner's own drops fall inside its count.
  Spawner* MakeSpawner(const std::string& uid, const Vec3& pos, int max, std::vector<CraftData*> data) {
    Spawner* spawner = nullptr;
    Make("Spawner", pos, [&](engine::GameObject* o) {
      o->AddComponent<UniqueID>()->unique_id = uid;
      spawner = o->AddComponent<Spawner>();
      spawner->spawn_interval = 2.f;
      spawner->spawn_radius = 3.f;
      spawner->spawn_max = max;
      spawner->spawn_max_radius = 6.f;
      spawner->spawn_data = std::move(data);
    });
    return spawner;
  }
  static int Near(const Vec3& pos, float range) { return Item::CountInRange(pos, range); }
};

TEST_F(SpawnerTest, RefillsUpToItsLimitOnTheFloorAndNoFurther) {
  ItemData* stick = ItemData::Get("stick");
  Spawner* one = MakeSpawner("one_spawner", Vec3(-10, 0, 0), 1, {stick});
  Spawner* three = MakeSpawner("three_spawner", Vec3(10, 0, 0), 3, {stick, ItemData::Get("stone")});
  StepFrames(60);  // 1 game hour
  EXPECT_EQ(Near(Vec3(-10, 0, 0), 6.f), 0) << "not before the interval";
  // The key is the unique id followed by "_timer", and the value is in game hours.
  EXPECT_NEAR(Data().GetCustomFloat("one_spawner_timer"), 1.f, 0.05f);
  // 140 frames in all make 2.33 hours, just past the interval of 2.
  StepFrames(80);
  ASSERT_EQ(Near(Vec3(-10, 0, 0), 6.f), 1);
  Item* first = Item::GetNearest(Vec3(-10, 0, 0), 6.f);
  EXPECT_LT(engine::Distance(first->transform()->position(), Vec3(-10, 0, 0)), 3.f);
  EXPECT_NEAR(first->transform()->position().y, 0.f, 1e-4f) << "on the floor";
  EXPECT_NE(first->SaveData(), nullptr) << "a dropped item with its record";

  StepFrames(60 * 12);  // six more intervals
  EXPECT_EQ(Near(Vec3(-10, 0, 0), 6.f), 1) << "full while the first one lies there";
  EXPECT_EQ(Near(Vec3(10, 0, 0), 6.f), 3);
  EXPECT_TRUE(three->IsFull());

  // Taken away, it is made again at the next interval.
  first->DestroyItem();
  // Allows a full interval and a little more, whatever the timer stood at.
  StepFrames(60 * 2 + 10);
  EXPECT_EQ(Near(Vec3(-10, 0, 0), 6.f), 1);
  EXPECT_EQ(one->CountObjectsInRange(), 1);
  // The destroyed item's record is gone with it: one here and three at the other spawner.
  EXPECT_EQ(Data().dropped_items.size(), 4u);
}

TEST_F(SpawnerTest, TheTimerIsSavedAndNoFloorSpawnsNothing) {
  // Written before the spawner exists, so it must be picked up at the start: 1.5 hours plus 41
  // frames comes to about 2.2, past the interval.
  Data().SetCustomFloat("saved_spawner_timer", 1.5f);
  Spawner* saved = MakeSpawner("saved_spawner", Vec3(0), 1, {ItemData::Get("stick")});
  StepFrames(1);
  EXPECT_NEAR(saved->spawn_timer, 1.5f, 0.05f);
  StepFrames(40);
  EXPECT_EQ(Near(Vec3(0), 6.f), 1) << "half an hour was left";

  Spawner* void_spawner = MakeSpawner("void_spawner", Vec3(100, 0, 0), 1, {ItemData::Get("stick")});
  // Without an id there is no key to save under; a bare "_timer" would be shared by every such
  // spawner.
  Spawner* empty = MakeSpawner("", Vec3(-5, 0, 5), 1, {});
  StepFrames(60 * 5);
  EXPECT_EQ(Near(Vec3(100, 0, 0), 6.f), 0);
  EXPECT_FALSE(void_spawner->IsFull());
  EXPECT_EQ(empty->GetTimerUID(), "");
  EXPECT_FALSE(Data().HasCustomFloat("_timer"));
  EXPECT_EQ(Item::GetAll().size(), 1u);
}

TEST_F(SpawnerTest, DiggingASpotDropsItsLootAndTheNearestSkipsDugSpots) {
  auto spot = [&](const Vec3& pos) {
    DigSpot* dig = nullptr;
    Make("Spot", pos, [&](engine::GameObject* o) {
      o->AddComponent<Selectable>();
      o->AddComponent<Destructible>()->loots = {ItemData::Get("stone")};
      dig = o->AddComponent<DigSpot>();
    });
    return dig;
  };
  DigSpot* near = spot(Vec3(1, 0, 0));
  DigSpot* far = spot(Vec3(4, 0, 0));
  EXPECT_EQ(DigSpot::GetAll().size(), 2u);
  EXPECT_EQ(DigSpot::GetNearest(Vec3(0)), near);
  EXPECT_EQ(DigSpot::GetNearest(Vec3(0), 1.f), nullptr) << "strictly nearer than range";
  // The loot is there as soon as Dig returns, and before any frame has run the query already
  // answers with the farther spot.
  near->Dig();
  EXPECT_EQ(Item::GetAll().size(), 1u) << "the buried loot";
  EXPECT_EQ(DigSpot::GetNearest(Vec3(0)), far);
  StepFrames(1);
  EXPECT_EQ(DigSpot::GetAll().size(), 1u);
  far->Dig();
  StepFrames(1);
  EXPECT_TRUE(DigSpot::GetAll().empty());
}

}  // namespace
