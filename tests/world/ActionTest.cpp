#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestUtil.h"
#include "data/DataTestUtil.h"
#include "data/GroupData.h"
#include "data/ItemData.h"
#include "engine/content/AssetDatabase.h"
#include "world/AAction.h"
#include "world/MAction.h"

using namespace Kestrin;

namespace actiontest {

class TestAutoAction : public AAction {
  KESTRIN_REFLECT(TestAutoAction)

 public:
  bool can = true;
  template <class V>
  void Fields(V& v) {
    AAction::Fields(v);
    v("can", can);
  }
  using AAction::CanDoAction;
  bool CanDoAction(PlayerCharacter*, ItemSlot*) const override { return can; }
};
KESTRIN_REFLECT_IMPL(TestAutoAction)

// Records the object it was merged with.
class TestMergeAction : public MAction {
  KESTRIN_REFLECT(TestMergeAction)

 public:
  template <class V>
  void Fields(V& v) {
    MAction::Fields(v);
  }
  using MAction::DoAction;
  void DoAction(PlayerCharacter*, ItemSlot*, Selectable* select) const override { merged_with = select; }
  mutable Selectable* merged_with = nullptr;
};
KESTRIN_REFLECT_IMPL(TestMergeAction)

}  // namespace actiontest

namespace {

using actiontest::TestAutoAction;
using actiontest::TestMergeAction;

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

// Stand-ins for slots and selectables: only their addresses are used.
int slot_token, rock_slot_token, leaf_slot_token, empty_slot_token, select_token;
ItemSlot* Slot(int& t) { return reinterpret_cast<ItemSlot*>(&t); }
Selectable* Select() { return reinterpret_cast<Selectable*>(&select_token); }
bool in_range = true;

class ActionTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::LoadReport report = test::LoadDefinitions({{"actions.json", kContent}});
    ASSERT_TRUE(report.ok()) << report.problems().front().ToString();
  }
  void TearDown() override {
    MAction::links = {};
    EngineTest::TearDown();
  }
  static void Link() {
    MAction::links.slot_item = [](const ItemSlot* s) -> ItemData* {
      if (s == Slot(rock_slot_token)) return ItemData::Get("rock");
      if (s == Slot(leaf_slot_token)) return ItemData::Get("leaf");
      return nullptr;
    };
    MAction::links.selectable_has_group = [](const Selectable* s, const GroupData* g) {
      return s == Select() && g == engine::AssetDatabase::Main().Find<GroupData>("stone");
    };
    MAction::links.nearest_in_group = [](const GroupData* g, const PlayerCharacter*) -> Selectable* {
      return g == engine::AssetDatabase::Main().Find<GroupData>("stone") ? Select() : nullptr;
    };
    MAction::links.is_in_use_range = [](const Selectable*, const PlayerCharacter*) { return in_range; };
  }
  template <class T>
  static T* Find(const char* name) {
    return engine::AssetDatabase::Main().Find<T>(name);
  }
  static std::vector<GroupData*> Groups(std::initializer_list<const char*> names) {
    std::vector<GroupData*> out;
    for (const char* n : names) out.push_back(Find<GroupData>(n));
    return out;
  }
};

TEST_F(ActionTest, KindsAndDefaults) {
  EXPECT_TRUE(Find<SAction>("auto_yes")->IsAuto());
  EXPECT_FALSE(Find<SAction>("auto_yes")->IsMerge());
  EXPECT_TRUE(Find<SAction>("merge_any")->IsMerge());
  EXPECT_FALSE(Find<SAction>("merge_any")->IsAuto());
  EXPECT_EQ(Find<SAction>("merge_stone")->title, "Sharpen");
  // What a concrete action does not override can be done and does nothing.
  const SAction* a = Find<SAction>("auto_no");
  EXPECT_TRUE(a->CanDoAction(nullptr, Select()));

  for (const char* kind : {"SAction", "AAction", "MAction"}) {
    engine::LoadReport report =
        test::LoadDefinitions({{"x.json", std::string(R"({"kind": ")") + kind + R"(", "name": "x"})"}});
    EXPECT_TRUE(report.HasProblemContaining("is not a kind of content")) << kind;
  }
}

TEST_F(ActionTest, FindMergeActionTakesTheFirstThatMergesWithTheOtherItem) {
  const ItemData* flint = ItemData::Get("flint");
  const ItemData* rope = ItemData::Get("rope");
  EXPECT_EQ(flint->FindMergeAction(ItemData::Get("rock")), Find<MAction>("merge_stone"));
  EXPECT_EQ(flint->FindMergeAction(ItemData::Get("leaf")), Find<MAction>("merge_any"));
  EXPECT_EQ(flint->FindMergeAction(static_cast<const ItemData*>(nullptr)), nullptr);
  EXPECT_EQ(rope->FindMergeAction(ItemData::Get("rock")), nullptr);
  // A later, more specific action is never reached.
  EXPECT_EQ(ItemData::Get("glue")->FindMergeAction(ItemData::Get("rock")), Find<MAction>("merge_any"));
  EXPECT_EQ(ItemData::Get("leaf")->FindMergeAction(ItemData::Get("rock")), nullptr);
}

TEST_F(ActionTest, FindMergeActionForAnObjectTestsItsGroups) {
  const ItemData* flint = ItemData::Get("flint");
  const ItemData* rope = ItemData::Get("rope");
  EXPECT_EQ(flint->FindMergeAction(Groups({"wood", "stone"})), Find<MAction>("merge_stone"));
  EXPECT_EQ(flint->FindMergeAction(Groups({})), Find<MAction>("merge_any"));
  EXPECT_EQ(rope->FindMergeAction(Groups({"wood"})), Find<MAction>("merge_wood"));
  EXPECT_EQ(rope->FindMergeAction(Groups({"stone"})), nullptr);
}

TEST_F(ActionTest, FindAutoActionTakesTheFirstThatCanBeDone) {
  EXPECT_EQ(ItemData::Get("flint")->FindAutoAction(nullptr, Slot(slot_token)), Find<AAction>("auto_yes"));
  EXPECT_EQ(ItemData::Get("rope")->FindAutoAction(nullptr, Slot(slot_token)), nullptr);
  EXPECT_EQ(ItemData::Get("leaf")->FindAutoAction(nullptr, Slot(slot_token)), nullptr);
}

TEST_F(ActionTest, MergeDefaultsOnItemsAndObjects) {
  const MAction* stone = Find<MAction>("merge_stone");
  const MAction* any = Find<MAction>("merge_any");
  ItemSlot* slot = Slot(slot_token);

  // Unlinked: no slot has an item, an object has no group.
  EXPECT_FALSE(any->CanDoAction(nullptr, slot, Slot(rock_slot_token)));
  EXPECT_TRUE(any->CanDoAction(nullptr, slot, Select()));
  EXPECT_FALSE(stone->CanDoAction(nullptr, slot, Select()));
  EXPECT_FALSE(any->CanDoAction(nullptr, slot, static_cast<Selectable*>(nullptr)));

  Link();
  EXPECT_TRUE(stone->CanDoAction(nullptr, slot, Slot(rock_slot_token)));
  EXPECT_FALSE(stone->CanDoAction(nullptr, slot, Slot(leaf_slot_token)));
  EXPECT_TRUE(any->CanDoAction(nullptr, slot, Slot(leaf_slot_token)));
  EXPECT_FALSE(any->CanDoAction(nullptr, slot, Slot(empty_slot_token)));
  EXPECT_FALSE(any->CanDoAction(nullptr, slot, static_cast<ItemSlot*>(nullptr)));
  EXPECT_TRUE(stone->CanDoAction(nullptr, slot, Select()));
  EXPECT_FALSE(Find<MAction>("merge_wood")->CanDoAction(nullptr, slot, Select()));
}

TEST_F(ActionTest, MergeFromTheItemMenuUsesTheNearestObjectOfTheTarget) {
  const auto* stone = Find<TestMergeAction>("merge_stone");
  const auto* wood = Find<TestMergeAction>("merge_wood");
  ItemSlot* slot = Slot(slot_token);

  EXPECT_FALSE(stone->CanDoAction(nullptr, slot));
  stone->DoAction(nullptr, slot);
  EXPECT_EQ(stone->merged_with, nullptr);

  Link();
  in_range = true;
  EXPECT_TRUE(stone->CanDoAction(nullptr, slot));
  EXPECT_FALSE(wood->CanDoAction(nullptr, slot));  // no object of that group near
  in_range = false;
  EXPECT_FALSE(stone->CanDoAction(nullptr, slot));
  stone->DoAction(nullptr, slot);  // the range is the menu's test, not the action's
  EXPECT_EQ(stone->merged_with, Select());
  wood->DoAction(nullptr, slot);
  EXPECT_EQ(wood->merged_with, nullptr);
}

}  // namespace
