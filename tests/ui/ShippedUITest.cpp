// The shipped interface: the canvas TheData places holds the main inventory
// bar and the equipment panel, both binding themselves to player 0 and
// drawing its items with their icons.

#include <gtest/gtest.h>

#include "data/InventoryData.h"
#include "data/ItemData.h"
#include "data/TheData.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/Template.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerTestUtil.h"
#include "ui/EquipPanel.h"
#include "ui/EquipSlotUI.h"
#include "ui/InventoryPanel.h"
#include "ui/ItemSlot.h"
#include "ui/TheUI.h"

using namespace engine;
using namespace Kestrin;

namespace {

// SetUp depends on its order: content is loaded before the registries, the player exists before
// the canvas is instantiated, and the panels are looked up after some frames have run. The
// pointers are borrowed; nothing here frees them.
class ShippedUITest : public test::PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    LoadReport report;
    AssetDatabase::Main().LoadFolder(KESTRIN_SOURCE_CONTENT_DIR, report);
    // ADD_FAILURE does not stop the setup, so one run reports the whole list of content problems.
    for (const auto& p : report.problems()) ADD_FAILURE() << p.ToString();
    TheData::LoadRegistries();
    player = Player({0.f, 0.f, 0.f});
    const Template* ui = AssetDatabase::Main().Find<Template>("ui_canvas");
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use these pointers
    // without checking for null.
    ASSERT_NE(ui, nullptr);
    ui->Instantiate(*scene());
    Frames(10);
    bar = InventoryPanel::Get(0);
    equip = EquipPanel::Get(0);
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(equip, nullptr);
  }
  PlayerCharacter* player = nullptr;
  InventoryPanel* bar = nullptr;
  EquipPanel* equip = nullptr;
};

TEST_F(ShippedUITest, EveryItemHasAnIcon) {
  for (const ItemData* item : ItemData::GetAll()) EXPECT_NE(item->icon, nullptr) << item->id;
}

TEST_F(ShippedUITest, TheBarShowsThePlayersInventoryAlongTheBottomAndSelectsByClick) {
  InventoryData* main = player->GetInventoryData();
  EXPECT_TRUE(bar->IsFullyVisible());
  EXPECT_EQ(bar->GetInventory(), main);
  // The sizes must agree before slots 0 and 4 are indexed below; a mismatch ends the test here.
  ASSERT_EQ(bar->slots.size(), static_cast<size_t>(main->size));
  main->AddItemAt("wood", 0, 3, 0.f, "");
  main->AddItemAt("berry", 4, 1, ItemData::Get("berry")->durability, "");
  // The items went straight into the inventory data, so the bar gets a few frames to redraw before
  // its slots are read.
  Frames(6);
  auto* wood = dynamic_cast<ItemSlot*>(bar->slots[0].get());
  ASSERT_NE(wood, nullptr);
  ASSERT_NE(wood->icon.get(), nullptr);
  EXPECT_EQ(wood->icon->sprite, ItemData::Get("wood")->icon);
  EXPECT_EQ(wood->value->text, "3");
  EXPECT_TRUE(wood->value->enabled());
  for (const auto& s : bar->slots) {
    EXPECT_TRUE(s->gameObject()->active_self());
    // Along the bottom edge, all inside the screen.
    const Vec2 p = s->GetRect()->GetScreenPosition();
    // Screen y counts up from the bottom edge, so a small value means low on the screen.
    EXPECT_LT(p.y, 80.f);
    EXPECT_GT(p.x, 0.f);
    EXPECT_LT(p.x, 1280.f);
  }

  const Vec2 at = bar->slots[4]->GetRect()->GetScreenPosition();
  // Press and release fall in separate frames, so the slot sees the press first and the release
  // after it.
  Frame([&] {
    Input::InjectPointerMove(at);
    Input::InjectMouseButton(0, true);
  });
  Frame([&] { Input::InjectMouseButton(0, false); });
  EXPECT_EQ(bar->selected_slot, 4);
}

TEST_F(ShippedUITest, TheEquipmentPanelShowsWornItemsByTheirSlotAndTheIKeyTogglesIt) {
  EXPECT_TRUE(equip->IsVisible());
  ASSERT_EQ(equip->slots.size(), 5u);
  auto* hand = dynamic_cast<EquipSlotUI*>(equip->slots[0].get());
  ASSERT_NE(hand, nullptr);
  EXPECT_EQ(hand->equip_slot, EquipSlot::Hand);
  EXPECT_EQ(hand->index, static_cast<int>(EquipSlot::Hand));
  player->GetEquipData()->EquipItem(EquipSlot::Hand, "axe", 100.f, "axe_1");
  Frames(6);
  EXPECT_EQ(hand->GetItem(), ItemData::Get("axe"));

  // The key is let go in a later frame so that the press further down counts as a new one.
  Frame([] { Input::InjectKeyDown(KeyCode::I); });
  Frame([] { Input::InjectKeyUp(KeyCode::I); });
  // The asked-for state flips at once, while the fade still has to run before the panel is fully
  // hidden.
  EXPECT_FALSE(equip->IsVisible());
  Frames(10);
  EXPECT_TRUE(equip->IsFullyHidden());
  Frame([] { Input::InjectKeyDown(KeyCode::I); });
  Frame([] { Input::InjectKeyUp(KeyCode::I); });
  EXPECT_TRUE(equip->IsVisible());
}

}  // namespace
