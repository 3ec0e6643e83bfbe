/*
 * Follows pick-up icons from creation to removal, on a test panel with eight slots bound to the
 * player's main inventory. The fixture loads an effect template and makes it reachable through
 * TheData's assets, where DoTakeFX and DoCoinTakeFX depend on it. The tests then step frames and
 * watch each icon through a Ref, which turns null once the effect is destroyed. Items go into the
 * inventory before the effect is made, because an icon whose slot lacks its item removes itself.
 */
#include "engine/ui/RectTransform.h"
// The pick-up icon: it flies from the world point to the slot the item went
// into, shrinking and facing the camera, and removes itself on arrival, when
// the stack leaves the slot, without a slot, or after two seconds.

#include <gtest/gtest.h>

#include "data/AssetData.h"
#include "data/DataTestUtil.h"
#include "data/InventoryData.h"
#include "data/ItemData.h"
#include "data/TheData.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/Template.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterInventory.h"
#include "player/TheCamera.h"
#include "render/ItemTakeFX.h"
#include "ui/ItemSlotPanel.h"
#include "ui/PanelTestUtil.h"
#include "ui/UISlot.h"

using namespace engine;
using namespace Kestrin;

namespace {

const char* kContent = R"([
  {"kind": "Sprite", "name": "icon_log"},
  {"kind": "ItemData", "name": "log", "id": "log", "icon": "icon_log", "inventory_max": 20},
  {"kind": "Template", "name": "fx_take", "scale": 0.01,
   "components": [
     {"type": "Canvas", "render_mode": "WorldSpace", "size": [64, 64]},
     {"type": "ItemTakeFX", "icon": "Icon", "fx_speed": 10, "target_depth": 1}
   ],
   "children": [
     {"name": "Icon", "components": [{"type": "RectTransform"}, {"type": "Image"}]}
   ]},
  {"kind": "AssetData", "name": "assets", "item_take_fx": "fx_take"}
])";

class ItemTakeFXTest : public test::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    auto report = test::LoadDefinitions({{"fx.json", kContent}});
    ASSERT_TRUE(report.problems().empty()) << report.problems().front().ToString();
    log = ItemData::Get("log");
    ASSERT_NE(log, nullptr);
    main = player->GetInventoryData();
    ASSERT_NE(main, nullptr);
    camera = CameraRig({0.f, 10.f, -10.f}, {0.f, 0.f, 0.f});
    scene()->BeginBuild();
    // The effects find their template through this object's assets; the last test clears the
    // pointer to show that nothing is made without it.
    the_data = scene()->CreateObject("Game")->AddComponent<TheData>();
    the_data->assets = AssetDatabase::Main().Find<AssetData>("assets");
    scene()->EndBuild();
    bar = Panel<ItemSlotPanel>("Bar", 8, Vec2(0.f, -300.f));
    bar->SetInventory(InventoryType::Inventory, main->uid, 8);
    bar->Show(true);
    Frame();
  }
  // Works out the slot's world position with the effect's own conversion. EXPECT is used because a
  // fatal assertion cannot stand in a function that returns a value.
  Vec3 SlotTarget(int slot) const {
    Vec3 target(0.f);
    EXPECT_TRUE(ItemTakeFX::UIWorldPosition(bar->GetSlot(slot)->GetComponent<RectTransform>(), 1.f, target));
    return target;
  }

  ItemData* log = nullptr;
  InventoryData* main = nullptr;
  TheCamera* camera = nullptr;
  TheData* the_data = nullptr;
  ItemSlotPanel* bar = nullptr;
};

TEST_F(ItemTakeFXTest, IconFliesToItsSlotShrinkingAndFacingTheCameraThenRemovesItself) {
  main->AddItemAt("log", 3, 2, 0.f, "");
  const Vec3 from(4.f, 1.f, 3.f);
  ItemTakeFX* fx = ItemTakeFX::DoTakeFX(from, log, InventoryType::Inventory, 3);
  ASSERT_NE(fx, nullptr);
  Ref<ItemTakeFX> ref(fx);
  ASSERT_NE(fx->icon.get(), nullptr);
  EXPECT_EQ(fx->icon->sprite, log->icon);
  const Vec3 target = SlotTarget(3);
  const float start_distance = glm::length(target - from);
  // Distance and scale are taken before the first frame, while the icon is still at its starting
  // point and size.
  const float start_scale = fx->transform()->local_scale().x;

  Frame();
  ASSERT_TRUE(ref.get());
  float last = glm::length(target - fx->transform()->position());
  // One step of fx_speed x frame time straight at the slot.
  EXPECT_NEAR(last, start_distance - 10.f * kDt, 1e-3f);
  const Vec3 forward = fx->transform()->forward();
  EXPECT_NEAR(glm::dot(forward, camera->GetFacingFront()), 1.f, 1e-4f);
  // Starts at 1 for the frame already stepped above. The limit of 200 ends the loop even if the
  // icon never arrives.
  int frames = 1;
  while (ref.get() && frames < 200) {
    const float scale = fx->transform()->local_scale().x;
    Frame();
    ++frames;
    // The frame may have destroyed the effect, and fx is a plain pointer, so the Ref is checked
    // before fx is used again.
    if (!ref.get()) break;
    const float now = glm::length(target - fx->transform()->position());
    EXPECT_LT(now, last);
    EXPECT_LT(fx->transform()->local_scale().x, scale + 1e-6f);
    last = now;
  }
  EXPECT_FALSE(ref.get());
  // The last distance was measured a frame before the removal, so it may exceed 0.1 by up to one
  // step.
  EXPECT_LT(last, 0.1f + 10.f * kDt);  // it went because it arrived
  // Staying under two seconds rules out the timeout as the cause of the removal.
  EXPECT_LT(frames * kDt, 2.f);
  EXPECT_LT(last / start_distance * start_scale, start_scale * 0.1f);
}

TEST_F(ItemTakeFXTest, IconGoesAtOnceWhenItsStackLeavesTheSlotOrItHasNoSlot) {
  main->AddItemAt("log", 1, 1, 0.f, "");
  Ref<ItemTakeFX> moved(ItemTakeFX::DoTakeFX(Vec3(4.f, 1.f, 3.f), log, InventoryType::Inventory, 1));
  Ref<ItemTakeFX> no_slot(ItemTakeFX::DoTakeFX(Vec3(4.f, 1.f, 3.f), log, InventoryType::Inventory, -1));
  ASSERT_TRUE(moved.get());
  ASSERT_TRUE(no_slot.get());
  // One frame separates the two cases: slot -1 removes its icon at once, while the icon for the
  // filled slot 1 survives until its only log is taken.
  Frame();
  EXPECT_FALSE(no_slot.get());
  ASSERT_TRUE(moved.get());
  main->RemoveItemAt(1, 1);
  Frame();
  EXPECT_FALSE(moved.get());
}

TEST_F(ItemTakeFXTest, CoinAndPanelessIconsWaitTwoSecondsWithoutATarget) {
  // No gold counter and no panel of that type: nothing to fly to.
  Ref<ItemTakeFX> coin(ItemTakeFX::DoCoinTakeFX(Vec3(1.f, 1.f, 1.f), log, 0));
  Ref<ItemTakeFX> storage(ItemTakeFX::DoTakeFX(Vec3(1.f, 1.f, 1.f), log, InventoryType::Storage, 0));
  ASSERT_TRUE(coin.get());
  ASSERT_TRUE(storage.get());
  EXPECT_TRUE(coin->is_coin);
  EXPECT_EQ(coin->target_player, 0);
  EXPECT_EQ(coin->icon->sprite, log->icon);
  // 1.9 seconds and then 0.2 more bracket the two-second limit. The position check in between
  // shows that an icon without a target stays where it was made.
  Seconds(1.9f);
  ASSERT_TRUE(coin.get());
  ASSERT_TRUE(storage.get());
  EXPECT_EQ(coin->transform()->position(), Vec3(1.f, 1.f, 1.f));
  Seconds(0.2f);
  EXPECT_FALSE(coin.get());
  EXPECT_FALSE(storage.get());
}

TEST_F(ItemTakeFXTest, TheInventoryMakesTheEffectAndNothingHappensWithoutTemplateOrItem) {
  // Counting first ties the one extra effect to GainItem.
  const size_t before = scene()->FindObjectsOfType<ItemTakeFX>().size();
  player->Inventory()->GainItem(log, 2, Vec3(2.f, 1.f, 2.f));
  const std::vector<ItemTakeFX*> made = scene()->FindObjectsOfType<ItemTakeFX>();
  ASSERT_EQ(made.size(), before + 1);
  EXPECT_EQ(made.back()->transform()->position(), Vec3(2.f, 1.f, 2.f));
  EXPECT_EQ(made.back()->inventory_target, InventoryType::Inventory);
  EXPECT_EQ(made.back()->slot_target, 0) << "the slot the logs went into";

  // The assets are still set here, so the missing item alone gives null. Below, the item is valid
  // and only the assets are gone.
  EXPECT_EQ(ItemTakeFX::DoTakeFX(Vec3(0.f), nullptr, InventoryType::Inventory, 0), nullptr);
  the_data->assets = nullptr;
  EXPECT_EQ(ItemTakeFX::DoTakeFX(Vec3(0.f), log, InventoryType::Inventory, 0), nullptr);
  EXPECT_EQ(ItemTakeFX::DoCoinTakeFX(Vec3(0.f), log, 0), nullptr);
}

}  // namespace
