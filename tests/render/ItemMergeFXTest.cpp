// The merge hint over an object: it shows the selected item's icon and the
// action's title only while that item has an action some player can do on
// the object, stands at the object facing the camera, and goes with it.

#include <gtest/gtest.h>

#include "data/DataTestUtil.h"
#include "data/GroupData.h"
#include "data/InventoryData.h"
#include "data/ItemData.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/Serialize.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "player/PlayerCharacter.h"
#include "player/TheCamera.h"
#include "render/ItemMergeFX.h"
#include "ui/ItemSlotPanel.h"
#include "ui/PanelTestUtil.h"
#include "world/MAction.h"
#include "world/Selectable.h"

using namespace engine;
using namespace Kestrin;

namespace mergefxtest {

// Allowed while `can` says so.
class HintMerge : public MAction {
  KESTRIN_REFLECT(HintMerge)

 public:
  bool can = true;
  template <class V>
  void Fields(V& v) {
    MAction::Fields(v);
    v("can", can);
  }
  using MAction::CanDoAction;
  bool CanDoAction(PlayerCharacter* p, ItemSlot* slot, Selectable* target) const override {
    return can && MAction::CanDoAction(p, slot, target);
  }
};
KESTRIN_REFLECT_IMPL(HintMerge)

}  // namespace mergefxtest

namespace {

const char* kContent = R"([
  {"kind": "Sprite", "name": "icon_flint"},
  {"kind": "GroupData", "name": "group_fire"},
  {"kind": "GroupData", "name": "group_water"},
  {"kind": "HintMerge", "name": "light", "title": "Light", "merge_target": "group_fire"},
  {"kind": "ItemData", "name": "flint", "id": "flint", "icon": "icon_flint", "actions": ["light"]},
  {"kind": "ItemData", "name": "stick", "id": "stick"}
])";

class ItemMergeFXTest : public test::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    engine::TypeRegistry::RegisterAll<mergefxtest::HintMerge>();  // named by the tests' content
    auto report = test::LoadDefinitions({{"fx.json", kContent}});
    ASSERT_TRUE(report.problems().empty()) << report.problems().front().ToString();
    main = player->GetInventoryData();
    main->AddItemAt("flint", 0, 1, 0.f, "");
    main->AddItemAt("stick", 1, 1, 0.f, "");
    camera = CameraRig({0.f, 10.f, -10.f}, {0.f, 0.f, 0.f});
    bar = Panel<ItemSlotPanel>("Bar", 4, Vec2(0.f, -300.f));
    bar->SetInventory(InventoryType::Inventory, main->uid, 4);
    bar->Show(true);
    light = static_cast<mergefxtest::HintMerge*>(ItemData::Get("flint")->actions.front());
    fire = Target("Fire", "group_fire", Vec3(3.f, 0.f, 2.f));
    water = Target("Water", "group_water", Vec3(-3.f, 0.f, 2.f));
    Frames(6);
  }
  Selectable* Target(const std::string& name, const std::string& group, const Vec3& pos) {
    scene()->BeginBuild();
    GameObject* go = scene()->CreateObject(name);
    go->transform()->SetPosition(pos);
    auto* select = go->AddComponent<Selectable>();
    select->groups = {AssetDatabase::Main().Find<GroupData>(group)};
    scene()->EndBuild();
    return select;
  }
  // A hint object as a template would make it, handed its target as a selectable does.
  ItemMergeFX* Hint(Selectable* select) {
    scene()->BeginBuild();
    GameObject* go = scene()->CreateObject("Hint");
    GameObject* group = scene()->CreateObject("Group", go);
    auto* hint = go->AddComponent<ItemMergeFX>();
    hint->icon_group = group;
    hint->icon = group->AddComponent<Image>();
    hint->title = group->AddComponent<Text>();
    scene()->EndBuild();
    hint->target = select;
    return hint;
  }
  void Select(int slot) {
    bar->selected_slot = slot;
    Frames(2);
  }

  InventoryData* main = nullptr;
  TheCamera* camera = nullptr;
  ItemSlotPanel* bar = nullptr;
  mergefxtest::HintMerge* light = nullptr;
  Selectable* fire = nullptr;
  Selectable* water = nullptr;
};

TEST_F(ItemMergeFXTest, CaptionShowsOnlyForASelectedItemThatCanBeUsedOnTheTarget) {
  ItemMergeFX* on_fire = Hint(fire);
  ItemMergeFX* on_water = Hint(water);
  EXPECT_EQ(ItemMergeFX::Get(), on_water);
  Frames(2);
  EXPECT_FALSE(on_fire->icon_group->active_self());  // nothing selected

  Select(0);  // flint: lights fires only
  EXPECT_TRUE(on_fire->icon_group->active_self());
  EXPECT_EQ(on_fire->title->text, "Light");
  EXPECT_EQ(on_fire->icon->sprite, ItemData::Get("flint")->icon);
  EXPECT_FALSE(on_water->icon_group->active_self());
  // It stands at its object and faces the camera.
  EXPECT_EQ(on_fire->transform()->position(), fire->GetPosition());
  EXPECT_NEAR(glm::dot(on_fire->transform()->forward(), camera->GetFacingFront()), 1.f, 1e-4f);

  light->can = false;  // no player may do it now
  Frames(2);
  EXPECT_FALSE(on_fire->icon_group->active_self());
  light->can = true;

  Select(1);  // a stick has no action
  EXPECT_FALSE(on_fire->icon_group->active_self());
  Select(0);
  EXPECT_TRUE(on_fire->icon_group->active_self());
  bar->CancelSelection();
  Frames(2);
  EXPECT_FALSE(on_fire->icon_group->active_self());
}

TEST_F(ItemMergeFXTest, HintGoesWithItsTarget) {
  Ref<ItemMergeFX> hint(Hint(fire));
  Frames(2);
  ASSERT_TRUE(hint.get());
  engine::Destroy(fire->gameObject());
  Frames(2);
  EXPECT_FALSE(hint.get());
  EXPECT_EQ(ItemMergeFX::Get(), nullptr);
}

}  // namespace
