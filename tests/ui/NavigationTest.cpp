// Keyboard and gamepad navigation: vertical menus of MenuButtons (order by
// height, starting buttons, clamped steps, accept, the selection arrow) and
// the per-player cursor over slot panels (default panels, authored
// neighbours, rows, hidden slots, leaving a panel, the attack press), and
// the hover it gives the cursor's slot.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/PlayerData.h"
#include "data/DataTestUtil.h"
#include "data/InventoryData.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/Template.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "player/PlayerControls.h"
#include "ui/InventoryPanel.h"
#include "ui/ItemSlot.h"
#include "ui/ItemSlotPanel.h"
#include "ui/KeyControlsUI.h"
#include "ui/MenuButton.h"
#include "ui/PanelTestUtil.h"
#include "ui/UISlotPanel.h"

using namespace engine;
using namespace Kestrin;

namespace {

// The 30-unit width matters: the arrow offset expected in the ordering test is derived from it.
const char* kArrow = R"([
  {"kind": "Template", "name": "test_arrow", "components": [
    {"type": "RectTransform", "size_delta": [30, 30]}, {"type": "Image"}]}
])";

// Gives each test a player's controls, a way to build button groups at chosen heights, and a log
// of the clicked buttons' names. Buttons are named by group and creation index, so "m2" is the
// third one created, wherever it stands in the menu.
class NavigationTest : public test::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    // The arrow template has to be loaded before Menu runs, since Menu looks it up for each
    // button.
    ASSERT_TRUE(test::LoadDefinitions({{"arrow.json", kArrow}}).ok());
    controls = PlayerControls::Get(0);
  }
  // Buttons of one group at these heights, created in this order.
  std::vector<MenuButton*> Menu(const std::string& group, const std::vector<float>& heights,
                                const std::vector<bool>& starting = {}) {
    std::vector<MenuButton*> out;
    scene()->BeginBuild();
    GameObject* root = scene()->CreateObject("Menu_" + group, canvas_object);
    // The root stays at the canvas centre, so the heights given for the buttons are offsets from
    // there.
    root->AddComponent<RectTransform>()->size_delta = Vec2(400.f);
    for (size_t i = 0; i < heights.size(); ++i) {
      GameObject* go = scene()->CreateObject(group + std::to_string(i), root);
      auto* rt = go->AddComponent<RectTransform>();
      rt->anchored_position = Vec2(0.f, heights[i]);
      rt->size_delta = Vec2(200.f, 40.f);
      go->AddComponent<Image>();
      auto* button = go->AddComponent<engine::Button>();
      // The handler keeps its own copy of the name, so it does not depend on this loop's variables
      // when the click comes.
      const std::string name = go->name;
      button->onClick.Subscribe([this, name] { clicks.push_back(name); });
      auto* b = go->AddComponent<MenuButton>();
      b->group = group;
      // `starting` may be shorter than `heights`, or left out; buttons past its end are not
      // starting ones.
      b->starting = i < starting.size() && starting[i];
      b->menu_arrow = AssetDatabase::Main().Find<Template>("test_arrow");
      out.push_back(b);
    }
    scene()->EndBuild();
    // One frame runs before the buttons are returned, so tests find the group already ordered.
    Frame();
    return out;
  }
  // Press and release take a frame each, so two calls with the same key count as two presses.
  void Key(KeyCode k) {
    Frame([&] { Input::InjectKeyDown(k); });
    Frame([&] { Input::InjectKeyUp(k); });
  }
  // Runs no frame of its own: callers set the default panels first, then step a frame.
  KeyControlsUI* Navigator() {
    scene()->BeginBuild();
    auto* k = scene()->CreateObject("Navigator", canvas_object)->AddComponent<KeyControlsUI>();
    scene()->EndBuild();
    return k;
  }
  // `selection` is an index into the leader's ordered list, not into the creation order that Menu
  // returns.
  std::string Selected(const MenuButton* leader) const {
    return leader->group_list[static_cast<size_t>(leader->selection)]->gameObject()->name;
  }

  PlayerControls* controls = nullptr;
  std::vector<std::string> clicks;
};

// Heights -50, -25, 50 and 0 sort to m2, m3, m1, m0, so the indices run opposite to the creation
// order for most buttons. The leader is still m0, the first created, though it stands lowest.
TEST_F(NavigationTest, AMenuOrdersItsButtonsTopToBottomWhateverTheirCreationOrder) {
  // Created bottom first; the two starting ones are m1 (lower) and m2.
  std::vector<MenuButton*> m = Menu("m", {-50.f, -25.f, 50.f, 0.f}, {false, true, true, false});
  MenuButton* leader = m[0];
  EXPECT_TRUE(leader->is_leader);
  EXPECT_FALSE(m[1]->is_leader);
  EXPECT_EQ(m[2]->index, 0);
  EXPECT_EQ(m[3]->index, 1);
  EXPECT_EQ(m[1]->index, 2);
  EXPECT_EQ(m[0]->index, 3);
  EXPECT_EQ(leader->selection, 2) << "the lower starting button";
  EXPECT_EQ(leader->start_index, 2) << "the first registered starting button, m1";
  EXPECT_EQ(MenuButton::GetGroupStart("m"), m[1]);
  // The group list returned here keeps the creation order; only `index` and the leader's list
  // follow the height.
  EXPECT_EQ(MenuButton::GetGroup("m"), m);
  EXPECT_EQ(MenuButton::GetGroupStart("none"), nullptr);
  // The arrow sits at the button's left, half a button and half an arrow away.
  ASSERT_NE(m[0]->arrow, nullptr);
  // Half of the 200-unit button plus half of the 30-unit arrow is 115, to the left.
  EXPECT_EQ(m[0]->arrow->GetComponent<RectTransform>()->anchored_position, Vec2(-115.f, 0.f));
}

// Created top to bottom, so creation order and menu order agree here: m0 is both leader and first
// row, and m1, the starting button, is selected at first.
TEST_F(NavigationTest, APadStepsTheMenuWithinItsEndsAcceptsAndResetsWhenHidden) {
  std::vector<MenuButton*> m = Menu("m", {50.f, 0.f, -50.f}, {false, true, false});
  MenuButton* leader = m[0];
  // Without a pad or key navigation the menu ignores the keys and shows no arrow.
  Key(KeyCode::UpArrow);
  EXPECT_EQ(leader->selection, 1);
  EXPECT_FALSE(m[1]->arrow->active_self());

  // This flag alone makes the menu listen; the steps below still come from injected keyboard keys.
  controls->gamepad_controls = true;
  Frame();
  EXPECT_TRUE(m[1]->arrow->active_self());
  // From row 1, Up moves to row 0 and W, the other up key, is clamped there.
  Key(KeyCode::UpArrow);
  Key(KeyCode::W);
  EXPECT_EQ(Selected(leader), "m0") << "up on the first stays";
  EXPECT_TRUE(m[0]->arrow->active_self());
  EXPECT_FALSE(m[1]->arrow->active_self());
  // S goes from 0 to 1, the first Down to 2, and the second Down is clamped at the last row.
  Key(KeyCode::S);
  Key(KeyCode::DownArrow);
  Key(KeyCode::DownArrow);
  EXPECT_EQ(Selected(leader), "m2");
  Key(KeyCode::Return);
  EXPECT_EQ(clicks, std::vector<std::string>{"m2"});

  // A button that cannot be used is not clicked.
  m[2]->GetComponent<engine::Button>()->interactable = false;
  // The click log keeps its single entry, so the accept press did not reach the disabled button.
  Key(KeyCode::Return);
  EXPECT_EQ(clicks.size(), 1u);

  // A frame passes while the root is inactive, so the menu has a chance to notice it was hidden.
  // The selection was m2 before and returns to m1.
  leader->gameObject()->parent()->SetActive(false);
  Frame();
  leader->gameObject()->parent()->SetActive(true);
  Frame();
  EXPECT_EQ(Selected(leader), "m1") << "back to the starting button";
}

TEST_F(NavigationTest, TheKeyboardDrivesAShownMenuFromItsFirstMenuKeyUntilThePointerMoves) {
  std::vector<MenuButton*> m = Menu("m", {50.f, 0.f, -50.f});
  KeyControlsUI* nav = Navigator();
  Frame();
  EXPECT_FALSE(nav->IsNavigating());
  Key(KeyCode::DownArrow);  // the first press wakes the cursor
  EXPECT_TRUE(nav->IsNavigating());
  Key(KeyCode::DownArrow);
  // Two presses moved the selection by one row only, since the first was spent on waking the
  // cursor.
  EXPECT_EQ(Selected(m[0]), "m1");
  EXPECT_TRUE(m[1]->arrow->active_self());
  // The pointer moves in the first frame; the second lets the arrow catch up with the navigator's
  // new state before the checks.
  Frame([] { Input::InjectPointerMove(Vec2(100.f, 100.f)); });
  Frame();
  EXPECT_FALSE(nav->IsNavigating());
  EXPECT_FALSE(m[1]->arrow->active_self()) << "a pointer player sees no arrow";
}

// Places a row of four slots above a row of three and sets default panels for up and down only, so
// left and right have nowhere to start from. Gamepad controls are on from the start, so the first
// key press already moves the cursor.
class CursorTest : public NavigationTest {
 protected:
  void SetUp() override {
    NavigationTest::SetUp();
    top = Panel<UISlotPanel>("Top", 4, Vec2(0.f, 200.f));
    bottom = Panel<UISlotPanel>("Bottom", 3, Vec2(0.f, -200.f));
    top->Show(true);
    bottom->Show(true);
    nav = Navigator();
    nav->default_down = bottom;
    nav->default_top = top;
    controls->gamepad_controls = true;
    Frame();
  }
  UISlotPanel* top = nullptr;
  UISlotPanel* bottom = nullptr;
  KeyControlsUI* nav = nullptr;
};

// Follows one cursor through a whole row: no focus, slot 0 of the bottom panel, its last slot,
// back over a hidden slot, and out of the panel.
TEST_F(CursorTest, ADirectionFocusesItsDefaultPanelThenMovesAlongTheRowAndStopsAtItsEnd) {
  Key(KeyCode::LeftArrow);  // no default to the left: nothing
  EXPECT_EQ(nav->GetFocusedPanel(), nullptr);
  EXPECT_EQ(nav->GetSelectedIndex(), -1);
  Key(KeyCode::DownArrow);
  EXPECT_EQ(nav->GetFocusedPanel(), bottom);
  EXPECT_EQ(nav->GetSelectedIndex(), 0);
  Key(KeyCode::RightArrow);
  Key(KeyCode::RightArrow);
  // From slot 0 three presses give 1, 2 and again 2.
  Key(KeyCode::RightArrow);  // past the last: a panel that keeps its focus stays on it
  EXPECT_EQ(nav->GetSelectedSlot(), bottom->slots[2].get());
  EXPECT_EQ(nav->GetFocusedPanel(), bottom);
  EXPECT_TRUE(bottom->slots[2]->key_hover);
  EXPECT_FALSE(bottom->slots[1]->key_hover);

  // A hidden slot is skipped; a panel that lets the cursor out loses the focus.
  bottom->slots[1]->Hide();
  // From slot 2 the cursor passes hidden slot 1 and lands on 0.
  Key(KeyCode::LeftArrow);
  EXPECT_EQ(nav->GetSelectedIndex(), 0);
  // At slot 0 nothing is left of the cursor, so this flag decides whether the panel keeps the
  // focus or, as here, drops it.
  bottom->unfocus_when_out = true;
  Key(KeyCode::LeftArrow);
  EXPECT_EQ(nav->GetFocusedPanel(), nullptr);
}

TEST_F(CursorTest, AuthoredNeighboursLeadToOtherPanelsAndAHiddenPanelDropsTheFocus) {
  // Links the first bottom slot to the last top slot, so arriving at index 3 shows that the link
  // was followed and not just the panel's first slot.
  bottom->slots[0]->top = top->slots[3].get();
  Key(KeyCode::DownArrow);
  Key(KeyCode::UpArrow);
  EXPECT_EQ(nav->GetFocusedPanel(), top);
  EXPECT_EQ(nav->GetSelectedIndex(), 3);
  EXPECT_FALSE(bottom->focused);

  // The presses reach the cursor's slot.
  std::vector<std::string> presses;
  // Every slot of the panel is logged, so a press delivered to a wrong slot would show up with its
  // own index. The handlers refer to the local list, which outlives the presses made below.
  for (const auto& s : top->slots) {
    s->onPressAccept.Subscribe([&](UISlot* slot) { presses.push_back("accept:" + std::to_string(slot->index)); });
    s->onPressUse.Subscribe([&](UISlot* slot) { presses.push_back("use:" + std::to_string(slot->index)); });
    s->onPressCancel.Subscribe([&](UISlot* slot) { presses.push_back("cancel:" + std::to_string(slot->index)); });
  }
  // Return accepts, right shift uses and backspace cancels; each reaches slot 3 once and leaves
  // the cursor there.
  Key(KeyCode::Return);
  Key(KeyCode::RightShift);
  Key(KeyCode::Backspace);
  EXPECT_EQ(presses, (std::vector<std::string>{"accept:3", "use:3", "cancel:3"}));

  top->Hide(true);
  // The navigator drops a hidden panel as it updates, so the focus is checked after a frame.
  Frame();
  EXPECT_EQ(nav->GetFocusedPanel(), nullptr);
}

// The same left shift press is tried on a plain slot panel, which keeps its focus, and then on the
// inventory bar, which loses both its selected slot and the focus.
TEST_F(CursorTest, TheAttackPressInTheInventoryDropsSelectionsAndFocusButNotInOtherPanels) {
  AddItem("stick");
  auto* bar = Panel<InventoryPanel>("Bar", 5, Vec2(0.f, 0.f));
  // Puts one stick in slot 1, the slot that is selected further down.
  PlayerData::Get()->GetInventory(InventoryType::Inventory, 0)->AddItemAt("stick", 1, 1, 0.f, "");
  // The bar is not shown by hand; it is given a few frames to appear, and the test stops here if
  // it did not.
  Frames(6);
  ASSERT_TRUE(bar->IsVisible());
  top->Focus();
  Key(KeyCode::LeftShift);
  EXPECT_EQ(nav->GetFocusedPanel(), top) << "not an item panel of the player";
  bar->Focus();
  bar->selected_slot = 1;
  Key(KeyCode::LeftShift);
  EXPECT_EQ(bar->selected_slot, -1);
  EXPECT_EQ(nav->GetFocusedPanel(), nullptr);
}

}  // namespace
