// Slot gestures from raw pointer events (click and double click on press,
// long press, drag start/end/onto), digit-key shortcuts, and the panels'
// fade and refresh timing.

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "ui/ItemSlot.h"
#include "player/PlayerControls.h"
#include "ui/KeyControlsUI.h"
#include "engine/ui/Image.h"
#include "ui/PanelTestUtil.h"
#include "ui/UISlot.h"
#include "ui/UISlotPanel.h"

using namespace engine;
using namespace Kestrin;
using Strings = std::vector<std::string>;

namespace {

class UISlotTest : public test::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    panel = Panel<UISlotPanel>("Panel", 3, Vec2(0.f));
    panel->Show(true);
    Frame();
    for (const auto& s : panel->slots) Record(s.get());
  }
  Vec2 At(int i) const { return SlotPos(3, Vec2(0.f), i); }
  UISlotPanel* panel = nullptr;
};

TEST_F(UISlotTest, PressesWithinAThirdOfASecondMakeADoubleClickAndTheNextPressIsAClickAgain) {
  ClickAt(At(0));        // press at t, release
  Frames(5);             // 0.14 s after the press
  ClickAt(At(0));        // a double
  ClickAt(At(0));        // right after a double: a plain click
  Frames(20);            // well past 0.3 s
  ClickAt(At(0));
  EXPECT_EQ(gestures, (Strings{"click:0", "double:0", "click:0", "click:0"}));

  gestures.clear();
  ClickAt(At(1), 1);
  EXPECT_EQ(gestures, (Strings{"right:1"}));
}

TEST_F(UISlotTest, HoldingHalfASecondIsOneLongPressAndLeavingAfterItStartsNoDrag) {
  Press(At(0));
  Frames(30);  // 0.6 s held
  Move(At(2));
  Release(At(2));
  EXPECT_EQ(gestures, (Strings{"click:0", "long:0"}));
}

TEST_F(UISlotTest, LeavingAPressedSlotDragsItAndTheDropFindsASlotWithinFiftyUnits) {
  struct Case {
    Vec2 offset;  // from slot 2's centre
    bool onto;
  };
  for (const Case& c : {Case{{0.f, 0.f}, true}, Case{{0.f, 45.f}, true}, Case{{30.f, -30.f}, true},
                        Case{{0.f, 55.f}, false}, Case{{0.f, 120.f}, false}}) {
    gestures.clear();
    DragTo(At(0), At(2) + c.offset);
    Frames(20);  // no double click with the next case
    Strings expected{"click:0", "start:0", "end:0"};
    if (c.onto) expected.push_back("to:0>2");
    EXPECT_EQ(gestures, expected) << c.offset.x << "," << c.offset.y;
    EXPECT_EQ(UISlot::GetDrag(), nullptr);
  }
  // Released back over itself: no drag-to.
  gestures.clear();
  Press(At(1));
  Move(At(1) + Vec2(0.f, 40.f));
  Release(At(1));
  EXPECT_EQ(gestures, (Strings{"click:1", "start:1", "end:1"}));
}

TEST_F(UISlotTest, DraggingSlotIsKnownUntilTheRelease) {
  Press(At(0));
  Move(At(1));
  EXPECT_EQ(UISlot::GetDrag(), panel->slots[0].get());
  EXPECT_EQ(panel->GetDragSlot(), dynamic_cast<ItemSlot*>(panel->slots[0].get()));
  Release(At(1));
  EXPECT_EQ(UISlot::GetDrag(), nullptr);
}

TEST_F(UISlotTest, DigitKeysPressTheFirstTenSlots) {
  struct Case {
    int index;
    KeyCode key;
    bool pressed;
  };
  UISlot* slot = panel->slots[0].get();
  for (const Case& c : {Case{0, KeyCode::Alpha1, true}, Case{8, KeyCode::Alpha9, true}, Case{9, KeyCode::Alpha0, true},
                        Case{9, KeyCode::Alpha1, false}, Case{10, KeyCode::Alpha0, false},
                        Case{-1, KeyCode::Alpha0, false}}) {
    gestures.clear();
    slot->index = c.index;
    Frame([&] { Input::InjectKeyDown(c.key); });
    Frame([&] { Input::InjectKeyUp(c.key); });
    EXPECT_EQ(gestures, c.pressed ? Strings{"key:" + std::to_string(c.index)} : Strings{}) << c.index;
  }
}

TEST_F(UISlotTest, NearestActiveSlotSkipsInactiveOnes) {
  EXPECT_EQ(UISlot::GetNearestActive(At(1) + Vec2(10.f, 0.f), 50.f), panel->slots[1].get());
  panel->slots[1]->Hide();
  EXPECT_EQ(UISlot::GetNearestActive(At(1) + Vec2(10.f, 0.f), 50.f), nullptr);
  EXPECT_EQ(UISlot::GetNearestActive(At(1) + Vec2(10.f, 0.f)), panel->slots[2].get());
}

TEST_F(UISlotTest, PanelFadesInAndOutAndSwitchesOffOnceFaded) {
  panel->Hide();
  EXPECT_FALSE(panel->IsVisible());
  Frames(10);  // 0.2 s at 4 alpha per second: 0.2 left
  EXPECT_NEAR(panel->GetAlpha(), 0.2f, 1e-4f);
  EXPECT_TRUE(panel->gameObject()->active_self());
  Frames(3);
  EXPECT_TRUE(panel->IsFullyHidden());

  int shown = 0;
  panel->onShow.Subscribe([&] { ++shown; });
  panel->SetVisible(true);
  panel->SetVisible(true);  // already asked: no second show
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(panel->gameObject()->active_self());
  Frames(5);
  EXPECT_NEAR(panel->GetAlpha(), 0.4f, 1e-4f);
  EXPECT_FALSE(panel->IsFullyVisible());
  Frames(10);
  EXPECT_TRUE(panel->IsFullyVisible());

  panel->display_speed = 0.f;  // switches at once
  panel->Toggle();
  EXPECT_EQ(panel->GetAlpha(), 0.f);
  Frame();
  EXPECT_TRUE(panel->IsFullyHidden());
}

TEST_F(UISlotTest, FocusMovesBetweenPanelsAndKeyboardHoverHighlightsTheCursorSlot) {
  auto* other = Panel<UISlotPanel>("Other", 2, Vec2(0.f, 200.f));
  other->Show(true);
  Frame();
  other->selection_index = 7;  // no such slot: focusing puts the cursor on the first
  other->Focus();
  EXPECT_TRUE(other->focused);
  EXPECT_EQ(other->selection_index, 0);
  EXPECT_TRUE(other->IsSelectedValid());
  panel->Focus();
  EXPECT_FALSE(other->focused);
  EXPECT_EQ(UISlotPanel::GetFocusedPanel(), panel);
  panel->slots[0]->Hide();
  EXPECT_TRUE(panel->IsSelectedInvisible());
  EXPECT_EQ(panel->CountActiveSlots(), 2);
  UISlotPanel::UnfocusAll();
  EXPECT_EQ(UISlotPanel::GetFocusedPanel(), nullptr);

  // The keyboard/gamepad cursor hovers its slot of the focused panel,
  // dimmer than a selection, and only while the pointer is not in use; a
  // selected slot is highlighted at its full opacity.
  auto* hovered = dynamic_cast<ItemSlot*>(panel->slots[1].get());
  auto* plain = dynamic_cast<ItemSlot*>(panel->slots[2].get());
  Frame();
  EXPECT_FALSE(hovered->key_hover);
  scene()->BeginBuild();
  scene()->CreateObject("Navigator")->AddComponent<KeyControlsUI>();
  scene()->EndBuild();
  PlayerControls::Get(0)->gamepad_controls = true;
  panel->Focus();
  panel->selection_index = 1;
  Frame();
  EXPECT_TRUE(hovered->key_hover);
  EXPECT_TRUE(hovered->highlight->enabled());
  EXPECT_LT(hovered->highlight->color.a, 1.f);
  EXPECT_FALSE(plain->highlight->enabled());
  UISlotPanel::UnfocusAll();
  Frame();
  EXPECT_FALSE(hovered->key_hover);
  EXPECT_FALSE(hovered->highlight->enabled());
  plain->Select();
  Frame();
  EXPECT_TRUE(plain->highlight->enabled());
  EXPECT_FLOAT_EQ(plain->highlight->color.a, 1.f);
}

class CountingPanel : public UISlotPanel {
 public:
  int refreshes = 0;
  void RefreshPanel() override { ++refreshes; }
};

TEST_F(UISlotTest, RefreshRunsEveryRefreshRateOnlyWhileVisible) {
  auto* counting = Panel<CountingPanel>("Counting", 1, Vec2(0.f, 200.f));
  counting->Show(true);
  // 0.03 s frames: the timer passes 0.1 s on every fourth frame.
  auto step = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      Input::BeginFrame();
      StepFrames(1, 0.03f);
    }
  };
  step(60);
  EXPECT_EQ(counting->refreshes, 15);
  counting->Hide(true);
  step(40);
  EXPECT_EQ(counting->refreshes, 15);
}

}  // namespace
