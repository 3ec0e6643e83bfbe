// The icon and caption following the pointer: they follow the HUD's
// selection on the refresh timer, hide without one and under gamepad
// control, and stand at the pointer facing the camera.

#include <gtest/gtest.h>

#include "data/DataTestUtil.h"
#include "data/InventoryData.h"
#include "data/ItemData.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerControls.h"
#include "player/PlayerControlsMouse.h"
#include "player/TheCamera.h"
#include "render/ItemSelectedFX.h"
#include "ui/ItemSlotPanel.h"
#include "ui/PanelTestUtil.h"

using namespace engine;
using namespace Kestrin;

namespace {

const char* kContent = R"([
  {"kind": "Sprite", "name": "icon_flint"},
  {"kind": "ItemData", "name": "flint", "id": "flint", "icon": "icon_flint"}
])";

class ItemPointerFXTest : public test::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    auto report = test::LoadDefinitions({{"fx.json", kContent}});
    ASSERT_TRUE(report.problems().empty()) << report.problems().front().ToString();
    player->GetInventoryData()->AddItemAt("flint", 0, 1, 0.f, "");
    camera = CameraRig({0.f, 10.f, -10.f}, {0.f, 0.f, 0.f});
    bar = Panel<ItemSlotPanel>("Bar", 4, Vec2(0.f, -300.f));
    bar->SetInventory(InventoryType::Inventory, player->GetInventoryData()->uid, 4);
    bar->Show(true);
    // Components added between BeginBuild and EndBuild wake at EndBuild, so the effect already has
    // its group, icon and title by then.
    scene()->BeginBuild();
    GameObject* go = scene()->CreateObject("Pointer");
    GameObject* group = scene()->CreateObject("Group", go);
    fx = go->AddComponent<ItemSelectedFX>();
    // The group is a child of the object with the effect. Hiding it leaves the effect itself
    // active, so it can show the group again later.
    fx->icon_group = group;
    fx->icon = scene()->CreateObject("Icon", group)->AddComponent<Image>();
    fx->title = scene()->CreateObject("Title", group)->AddComponent<Text>();
    scene()->EndBuild();
    Frames(8);
  }
  // Reads the group's own switch, which covers icon and caption together; either can still be
  // disabled separately inside a visible group.
  bool Shown() const { return fx->icon_group->active_self(); }

  TheCamera* camera = nullptr;
  ItemSlotPanel* bar = nullptr;
  ItemSelectedFX* fx = nullptr;
};

TEST_F(ItemPointerFXTest, IconFollowsTheSelectionAtThePointerAndHidesWithoutOneOrWithAGamepad) {
  EXPECT_EQ(ItemSelectedFX::Get(), fx);
  EXPECT_FALSE(Shown());

  // The slot is selected by writing the field, without a click, so the effect has to read the
  // panel's state for itself.
  bar->selected_slot = 0;
  Frames(8);  // past the refresh
  ASSERT_TRUE(Shown());
  EXPECT_TRUE(fx->icon->enabled());
  EXPECT_EQ(fx->icon->sprite, ItemData::Get("flint")->icon);
  // Nothing hovered: no caption.
  EXPECT_FALSE(fx->title->enabled());
  EXPECT_EQ(fx->title->text, "");
  EXPECT_EQ(fx->transform()->position(), Mouse()->GetPointingPos());
  // Between unit vectors a dot product of 1 means the same direction, here within 1e-4.
  EXPECT_NEAR(glm::dot(fx->transform()->forward(), camera->GetFacingFront()), 1.f, 1e-4f);

  // Gamepad control is noticed within a single frame, while a changed selection is given eight
  // frames to pass the refresh timer.
  PlayerControls::GetFirst()->gamepad_controls = true;
  Frame();
  EXPECT_FALSE(Shown());
  // The selection was kept meanwhile, so the icon returns without selecting the slot again.
  PlayerControls::GetFirst()->gamepad_controls = false;
  Frame();
  EXPECT_TRUE(Shown());

  bar->CancelSelection();
  Frames(8);
  EXPECT_FALSE(Shown());
}

}  // namespace
