// The shipped island's actions: what a direct use of its items and objects
// does, with the player's HUD absent.

#include <gtest/gtest.h>

#include "TestUtil.h"
#include "core/PlayerData.h"
#include "data/GroupData.h"
#include "data/ItemData.h"
#include "engine/content/AssetDatabase.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "world/AAction.h"
#include "world/MAction.h"
#include "world/Selectable.h"
#include "world/actions/ActionAddFuel.h"
#include "world/actions/ActionCook.h"
#include "world/actions/ActionDrinkAuto.h"
#include "world/actions/ActionEatAuto.h"
#include "world/actions/ActionFill.h"
#include "world/actions/ActionStorage.h"

using namespace Kestrin;

namespace {

// Each test runs against the real content folder and the loaded island scene, so a change to the
// authored data can fail it. Tear-down goes backwards: the scene first, then the player data, then
// the base fixture.
class ActionContentTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::LoadReport report;
    engine::AssetDatabase::Main().LoadFolder(KESTRIN_SOURCE_CONTENT_DIR, report);
    // ADD_FAILURE records a problem and carries on, so one run lists every content problem instead
    // of stopping at the first.
    for (const auto& p : report.problems()) ADD_FAILURE() << p.ToString();
    engine::SceneManager::LoadNow("island");
    StepFrames(2);
  }
  void TearDown() override {
    engine::SceneManager::Unload();
    PlayerData::Unload();
    EngineTest::TearDown();
  }
  // Gives null both when no object has the name and when it has no Selectable, so callers assert
  // the result before using it.
  static Selectable* Object(const char* name) {
    engine::GameObject* go = engine::SceneManager::GetCurrentScene()->Find(name);
    return go ? go->GetComponent<Selectable>() : nullptr;
  }
};

TEST_F(ActionContentTest, FoodIsEatenOnADirectUseAndTheWaterAndFireAnswerTheirItems) {
  for (const char* id : {"berry", "water_bottle", "raw_meat", "cooked_meat", "berry_jar"}) {
    const ItemData* item = ItemData::Get(id);
    ASSERT_NE(item, nullptr) << id;
    bool eats = false;
    // Gathers over the whole list, so the eat action may stand anywhere among the item's actions.
    for (const SAction* a : item->actions) eats |= dynamic_cast<const ActionEatAuto*>(a) != nullptr;
    EXPECT_TRUE(eats) << id;
  }

  Selectable* lake = Object("Lake");
  ASSERT_NE(lake, nullptr);
  EXPECT_NE(dynamic_cast<ActionDrinkAuto*>(lake->FindAutoAction(nullptr)), nullptr);
  EXPECT_NE(dynamic_cast<ActionFill*>(ItemData::Get("empty_bottle")->FindMergeAction(lake)), nullptr);

  Selectable* fire = Object("Camp/Campfire01");
  ASSERT_NE(fire, nullptr);
  EXPECT_NE(dynamic_cast<ActionAddFuel*>(ItemData::Get("wood")->FindMergeAction(fire)), nullptr);
  const MAction* cook = ItemData::Get("raw_meat")->FindMergeAction(fire);
  // This assert also guards the static_cast on the next line, which would be undefined for another
  // action type.
  ASSERT_NE(dynamic_cast<const ActionCook*>(cook), nullptr) << "the camp fire starts lit";
  EXPECT_EQ(static_cast<const ActionCook*>(cook)->cooked_item, ItemData::Get("cooked_meat"));
  // The counter-case: meat meets the fire but has no action for the lake, so a merge is not found
  // for just any target.
  EXPECT_EQ(ItemData::Get("raw_meat")->FindMergeAction(lake), nullptr);

  Selectable* chest = Object("Camp/SupplyChest");
  ASSERT_NE(chest, nullptr);
  EXPECT_NE(dynamic_cast<ActionStorage*>(chest->FindAutoAction(nullptr)), nullptr);
}

}  // namespace
