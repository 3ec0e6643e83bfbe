/*
 * Checks how an item picks one of its listed actions, and what auto and merge actions allow by
 * default. Two action kinds made for the tests are registered first, then a small set of groups,
 * actions and items is loaded that refers to them by name. Selection walks an item's action list
 * in order, so the order in the content decides the expected results. The later tests call the
 * actions directly with slots and scene objects, ending with the search for the nearest object
 * around a player.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/GroupData.h"
#include "data/ItemData.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/Serialize.h"
#include "player/PlayerCharacter.h"
#include "ui/ItemSlot.h"
#include "world/AAction.h"
#include "world/MAction.h"
#include "world/Selectable.h"
#include "world/WorldTest.h"

using namespace Kestrin;

namespace actiontest {

// An auto action whose answer comes from content, so the same class serves as one that refuses
// (auto_no) and one that accepts (auto_yes).
class TestAutoAction : public AAction {
  KESTRIN_REFLECT(TestAutoAction)

 public:
  // True unless content says otherwise; auto_yes relies on this by leaving the field out.
  bool can = true;
  template <class V>
  void Fields(V& v) {
    // The base fields are visited too, so what AAction reads from content still loads.
    AAction::Fields(v);
    v("can", can);
  }
  using AAction::CanDoAction;
  // Overriding one overload would hide the inherited ones from callers of this class, which is why
  // the using line above is needed.
  bool CanDoAction(PlayerCharacter*, ItemSlot*) const override { return can; }
};
KESTRIN_REFLECT_IMPL(TestAutoAction)

// Records the object it was merged with.
class TestMergeAction : public MAction {
  KESTRIN_REFLECT(TestMergeAction)

 public:
  template <class V>
  void Fields(V& v) {
    // No fields of its own, but title and merge_target in the content below are read through this
    // call.
    MAction::Fields(v);
  }
  using MAction::DoAction;
  void DoAction(PlayerCharacter*, ItemSlot*, Selectable* select) const override { merged_with = select; }
  // Mutable because DoAction is const and the tests hold const pointers to the loaded action. Null
  // until a merge runs; the object is not owned.
  mutable Selectable* merged_with = nullptr;
};
KESTRIN_REFLECT_IMPL(TestMergeAction)

}  // namespace actiontest

namespace {

using actiontest::TestAutoAction;
using actiontest::TestMergeAction;

// The order inside "actions" matters: flint lists merge_stone before merge_any, glue the other way
// round. merge_any has no merge_target, and leaf has neither groups nor actions.
const char* kContent = R"([
  {"kind": "GroupData", "name": "stone"},
  {"kind": "GroupData", "name": "wood"},
  {"kind": "TestMergeAction", "name": "merge_stone", "title": "Sharpen", "merge_target": "stone"},
  {"kind": "TestMergeAction", "name": "merge_any", "title": "Combine"},
  {"kind": "TestMergeAction", "name": "merge_wood", "merge_target": "wood"},
  {"kind": "TestAutoAction", "name": "auto_no", "can": false},
  {"kind": "TestAutoAction", "name": "auto_yes"},
  {"kind": "ItemData", "name": "rock", "id": "rock", "groups": ["stone"]},
  {"kind": "ItemData", "name": "leaf", "id": "leaf"},
  {"kind": "ItemData", "name": "flint", "id": "flint", "actions": ["auto_no", "merge_stone", "merge_any", "auto_yes"]},
  {"kind": "ItemData", "name": "glue", "id": "glue", "actions": ["merge_any", "merge_stone"]},
  {"kind": "ItemData", "name": "rope", "id": "rope", "actions": ["auto_no", "merge_wood"]}
])";

// A slot showing an item, or nothing.
class TestSlot : public ItemSlot {
 public:
  // Keeps the pointer without copying the text, so the id must outlive the slot; string literals
  // do.
  explicit TestSlot(const char* item_id = nullptr) : item_id_(item_id) {}
  // Looks the item up at each call. The fixture's slots are constructed before SetUp loads the
  // content, so a lookup in the constructor would come too early.
  ItemData* GetItem() const override { return item_id_ ? ItemData::Get(item_id_) : nullptr; }
  InventoryData* GetInventory() const override { return nullptr; }

 private:
  const char* item_id_;
};

class ActionTest : public test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // Has to come before Load, which can only create kinds the registry already knows.
    engine::TypeRegistry::RegisterAll<actiontest::TestAutoAction, actiontest::TestMergeAction>();  // named by the tests' content
    Load({{"actions.json", kContent}});
    OpenScene();
  }
  template <class T>
  static T* Find(const char* name) {
    return engine::AssetDatabase::Main().Find<T>(name);
  }
  // A stone object at the origin, and a player `distance` away.
  Selectable* Stone() {
    return MakeSelectable("Stone", engine::vec3::zero,
                          [](Selectable* s) { s->groups = {Find<GroupData>("stone")}; });
  }

  // slot and empty_slot hold no item: the first stands for the slot being used, the second for an
  // empty merge target.
  TestSlot slot, rock_slot{"rock"}, leaf_slot{"leaf"}, empty_slot;
};

TEST_F(ActionTest, KindsAndDefaults) {
  EXPECT_TRUE(Find<SAction>("auto_yes")->IsAuto());
  EXPECT_FALSE(Find<SAction>("auto_yes")->IsMerge());
  EXPECT_TRUE(Find<SAction>("merge_any")->IsMerge());
  EXPECT_FALSE(Find<SAction>("merge_any")->IsAuto());
  EXPECT_EQ(Find<SAction>("merge_stone")->title, "Sharpen");
  // What a concrete action does not override can be done and does nothing.
  const SAction* a = Find<SAction>("auto_no");
  // This is the overload taking a Selectable, which TestAutoAction leaves alone, so "can": false
  // has no say here.
  EXPECT_TRUE(a->CanDoAction(nullptr, Stone()));

  // The abstract kinds must be refused by name. The pieces join into one definition, for instance
  // {"kind": "AAction", "name": "x"}.
  for (const char* kind : {"SAction", "AAction", "MAction"}) {
    engine::LoadReport report =
        test::LoadDefinitions({{"x.json", std::string(R"({"kind": ")") + kind + R"(", "name": "x"})"}});
    EXPECT_TRUE(report.HasProblemContaining("is not a kind of content")) << kind;
  }
}

TEST_F(ActionTest, FindMergeActionTakesTheFirstThatMergesWithTheOtherItem) {
  const ItemData* flint = ItemData::Get("flint");
  const ItemData* rope = ItemData::Get("rope");
  // The search passes auto_no, which is not a merge, and stops at merge_stone because rock is in
  // the stone group.
  EXPECT_EQ(flint->FindMergeAction(ItemData::Get("rock")), Find<MAction>("merge_stone"));
  // leaf has no group, so merge_stone is passed over and merge_any, which names no target, is
  // taken.
  EXPECT_EQ(flint->FindMergeAction(ItemData::Get("leaf")), Find<MAction>("merge_any"));
  // The cast chooses between the item and object overloads. Null finds nothing, even though flint
  // carries merge_any.
  EXPECT_EQ(flint->FindMergeAction(static_cast<const ItemData*>(nullptr)), nullptr);
  EXPECT_EQ(rope->FindMergeAction(ItemData::Get("rock")), nullptr);
  // A later, more specific action is never reached.
  EXPECT_EQ(ItemData::Get("glue")->FindMergeAction(ItemData::Get("rock")), Find<MAction>("merge_any"));
  EXPECT_EQ(ItemData::Get("leaf")->FindMergeAction(ItemData::Get("rock")), nullptr);
}

TEST_F(ActionTest, FindMergeActionForAnObjectTestsItsCurrentGroups) {
  const ItemData* flint = ItemData::Get("flint");
  const ItemData* rope = ItemData::Get("rope");
  Selectable* stone = Stone();
  Selectable* plain = MakeSelectable("Plain", engine::vec3::zero);
  EXPECT_EQ(flint->FindMergeAction(stone), Find<MAction>("merge_stone"));
  EXPECT_EQ(flint->FindMergeAction(plain), Find<MAction>("merge_any"));
  EXPECT_EQ(flint->FindMergeAction(static_cast<const Selectable*>(nullptr)), nullptr);
  EXPECT_EQ(rope->FindMergeAction(stone), nullptr);
  // Groups changed at run time count at the next search, so the result must not be remembered per
  // object.
  plain->AddGroup(Find<GroupData>("wood"));
  EXPECT_EQ(rope->FindMergeAction(plain), Find<MAction>("merge_wood"));
  stone->RemoveGroup(Find<GroupData>("stone"));
  EXPECT_EQ(flint->FindMergeAction(stone), Find<MAction>("merge_any"));
}

TEST_F(ActionTest, FindAutoActionTakesTheFirstThatCanBeDone) {
  // auto_no refuses, the two merge actions are not auto actions, and the search ends at the last
  // entry, auto_yes.
  EXPECT_EQ(ItemData::Get("flint")->FindAutoAction(nullptr, &slot), Find<AAction>("auto_yes"));
  EXPECT_EQ(ItemData::Get("rope")->FindAutoAction(nullptr, &slot), nullptr);
  EXPECT_EQ(ItemData::Get("leaf")->FindAutoAction(nullptr, &slot), nullptr);
}

TEST_F(ActionTest, MergeDefaultsOnItemsAndObjects) {
  const MAction* stone = Find<MAction>("merge_stone");
  const MAction* any = Find<MAction>("merge_any");
  Selectable* stone_object = Stone();
  Selectable* plain = MakeSelectable("Plain", engine::vec3::zero);

  EXPECT_TRUE(stone->CanDoAction(nullptr, &slot, &rock_slot));
  EXPECT_FALSE(stone->CanDoAction(nullptr, &slot, &leaf_slot));
  // Having no target group still requires an item in the target slot.
  EXPECT_FALSE(any->CanDoAction(nullptr, &slot, &empty_slot));
  EXPECT_FALSE(any->CanDoAction(nullptr, &slot, static_cast<ItemSlot*>(nullptr)));
  EXPECT_TRUE(stone->CanDoAction(nullptr, &slot, stone_object));
  EXPECT_FALSE(stone->CanDoAction(nullptr, &slot, plain));
  EXPECT_FALSE(Find<MAction>("merge_wood")->CanDoAction(nullptr, &slot, stone_object));
  EXPECT_FALSE(any->CanDoAction(nullptr, &slot, static_cast<Selectable*>(nullptr)));
  // Without a target group: any item, any object.
  for (ItemSlot* target : std::initializer_list<ItemSlot*>{&rock_slot, &leaf_slot})
    EXPECT_TRUE(any->CanDoAction(nullptr, &slot, target));
  for (Selectable* target : {stone_object, plain}) EXPECT_TRUE(any->CanDoAction(nullptr, &slot, target));
}

TEST_F(ActionTest, MergeFromTheItemMenuUsesTheNearestObjectOfTheTarget) {
  const auto* stone = Find<TestMergeAction>("merge_stone");
  const auto* wood = Find<TestMergeAction>("merge_wood");

  // No character: no position to look from.
  EXPECT_FALSE(stone->CanDoAction(nullptr, &slot));
  // The player made here stays in the scene and is fetched again below through Get(0).
  EXPECT_FALSE(stone->CanDoAction(MakePlayer(0, engine::Vec3(1, 0, 0)), &slot));  // no stone yet

  // Created before the near stone, so taking the first match instead of the nearest would give the
  // wrong one.
  Selectable* far_stone = MakeSelectable("Far", engine::Vec3(30, 0, 0),
                                         [](Selectable* s) { s->groups = {Find<GroupData>("stone")}; });
  Selectable* near_stone = Stone();
  PlayerCharacter* player = PlayerCharacter::Get(0);
  // use_range 2 + interact_range 0 from the character's position.
  EXPECT_TRUE(stone->CanDoAction(player, &slot));
  EXPECT_FALSE(wood->CanDoAction(player, &slot));  // no object of that group near
  // At 2.5 units the reach of 2 falls short; adding 0.5 gives exactly 2.5, which still counts, and
  // 2.6 is outside again.
  player->transform()->SetPosition(engine::Vec3(2.5f, 0, 0));
  EXPECT_FALSE(stone->CanDoAction(player, &slot));
  player->interact_range = 0.5f;
  EXPECT_TRUE(stone->CanDoAction(player, &slot));
  player->transform()->SetPosition(engine::Vec3(2.6f, 0, 0));
  EXPECT_FALSE(stone->CanDoAction(player, &slot));
  stone->DoAction(player, &slot);  // the range is the menu's test, not the action's
  EXPECT_EQ(stone->merged_with, near_stone);
  // From x 25 the far stone is 5 units away and the one at the origin 25, so the choice switches.
  player->transform()->SetPosition(engine::Vec3(25, 0, 0));
  stone->DoAction(player, &slot);
  EXPECT_EQ(stone->merged_with, far_stone);
  wood->DoAction(player, &slot);
  EXPECT_EQ(wood->merged_with, nullptr);
}

}  // namespace
