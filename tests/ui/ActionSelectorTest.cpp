// The action menus: the world menu over a used object (what it lists, what
// a choice does, what closes it) and the menu over an inventory slot with
// the shipped slot actions, and the hover tooltip.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/DataTestUtil.h"
#include "data/InventoryData.h"
#include "data/ItemData.h"
#include "engine/anim/Animator.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/Serialize.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Scene.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerControlsMouse.h"
#include "ui/ActionSelector.h"
#include "ui/ActionSelectorButton.h"
#include "ui/ActionSelectorUI.h"
#include "ui/ItemSlot.h"
#include "ui/ItemSlotPanel.h"
#include "ui/PanelTestUtil.h"
#include "ui/PlayerUI.h"
#include "ui/TooltipUI.h"
#include "world/AAction.h"
#include "world/SAction.h"
#include "world/Selectable.h"
#include "world/TooltipTarget.h"

using namespace engine;
using namespace Kestrin;

namespace menutest {

// Log shared by every MenuPlain in the tests. An entry is the action's title, a space and the
// object's name, such as "Inspect Crate". It outlives a single test, so the fixture empties it in
// SetUp.
std::vector<std::string> calls;

// A plain action that records what it was done on, when `can` allows it.
class MenuPlain : public SAction {
  KESTRIN_REFLECT(MenuPlain)

 public:
  // Reflected, so the content can switch an action off ("never"). The tests also flip it on a
  // loaded asset while a menu is open.
  bool can = true;
  template <class V>
  void Fields(V& v) {
    // The base fields must be visited too: "title" in the content reaches the action through them,
    // and both the buttons and the call log show it.
    SAction::Fields(v);
    v("can", can);
  }
  using SAction::CanDoAction;
  using SAction::DoAction;
  // An override hides the base's other overloads of the same name, which is why the
  // using-declarations above bring them back. Neither argument is looked at, so the answer is the
  // same for any player and object.
  bool CanDoAction(PlayerCharacter*, Selectable*) const override { return can; }
  // Reads the object's name through s, so it needs a real Selectable.
  void DoAction(PlayerCharacter*, Selectable* s) const override { calls.push_back(title + " " + s->gameObject()->name); }
};
KESTRIN_REFLECT_IMPL(MenuPlain)

// An automatic action that cannot be done, so that a use opens the menu.
class MenuAuto : public AAction {
  KESTRIN_REFLECT(MenuAuto)

 public:
  template <class V>
  void Fields(V& v) {
    AAction::Fields(v);
  }
  using AAction::CanDoAction;
  bool CanDoAction(PlayerCharacter*, Selectable*) const override { return false; }
};
KESTRIN_REFLECT_IMPL(MenuAuto)

}  // namespace menutest

namespace {

using menutest::calls;
using Strings = std::vector<std::string>;

// Entries refer to each other by "name". The berries and the axe list more actions than their
// menus should offer, which lets the slot test see the filtering: Equip must vanish for the
// berries and Split for the single axe. The animator has one state and no transitions, so it only
// carries the parameters that the tests read.
const char* kContent = R"([
  {"kind": "AnimatorController", "name": "menu",
   "parameters": [{"name": "Hide", "type": "Trigger"}, {"name": "Solo", "type": "Bool"}],
   "layers": [{"name": "Base", "default_state": "Shown", "states": [{"name": "Shown"}]}]},
  {"kind": "MenuPlain", "name": "open", "title": "Open"},
  {"kind": "MenuPlain", "name": "never", "title": "Never", "can": false},
  {"kind": "MenuPlain", "name": "inspect", "title": "Inspect"},
  {"kind": "MenuPlain", "name": "kick", "title": "Kick"},
  {"kind": "MenuAuto", "name": "auto", "title": "Auto"},
  {"kind": "ActionEquip", "name": "equip", "title": "Equip"},
  {"kind": "ActionDrop", "name": "drop", "title": "Drop"},
  {"kind": "ActionSplit", "name": "split", "title": "Split"},
  {"kind": "ActionEat", "name": "eat", "title": "Eat"},
  {"kind": "ActionRead", "name": "read", "title": "Read"},
  {"kind": "ItemData", "name": "axe", "id": "axe", "type": "Equipment", "equip_slot": "Hand", "inventory_max": 1,
   "actions": ["equip", "drop", "split"]},
  {"kind": "ItemData", "name": "berry", "id": "berry", "type": "Consumable", "inventory_max": 20,
   "actions": ["equip", "drop", "split", "eat"]},
  {"kind": "ItemData", "name": "note", "id": "note", "title": "Note", "desc": "Dig by the rock.",
   "actions": ["read"]}
])";

// Fixture for both menus and the tooltip. The helpers build the objects in code and take actions
// and the animator controller from kContent, so SetUp must load the content before a helper is
// used.
class ActionSelectorTest : public test::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    // Must come before the content is loaded, because the kinds MenuPlain and MenuAuto are looked
    // up while it is read.
    engine::TypeRegistry::RegisterAll<menutest::MenuPlain, menutest::MenuAuto>();  // named by the tests' content
    calls.clear();
    auto report = test::LoadDefinitions({{"content.json", kContent}});
    // The streamed message is evaluated only when the assertion fails, so front() is not called on
    // an empty list.
    ASSERT_TRUE(report.problems().empty()) << report.problems().front().ToString();
    CameraRig({0.f, 10.f, -10.f}, {0.f, 0.f, 0.f});
    Frame();
  }
  // Hands out the loaded asset itself, not a copy. A test that changes an action through it
  // therefore changes what the crates' lists and an open menu see.
  template <class T>
  static T* Find(const char* name) {
    return AssetDatabase::Main().Find<T>(name);
  }
  // A menu of `count` buttons, each with a title and a highlight.
  template <class M>
  M* Menu(const std::string& name, int count, GameObject* parent) {
    // Everything up to EndBuild wakes together, so the menu and its buttons find their slots,
    // titles and highlights already wired.
    scene()->BeginBuild();
    GameObject* go = scene()->CreateObject(name, parent);
    go->AddComponent<RectTransform>();
    go->AddComponent<Animator>()->controller = Find<AnimatorController>("menu");
    M* menu = go->AddComponent<M>();
    for (int i = 0; i < count; ++i) {
      GameObject* b = scene()->CreateObject("Button" + std::to_string(i), go);
      auto* rt = b->AddComponent<RectTransform>();
      // Buttons are 64 wide and 80 apart, which puts them at x = 0, 80, 160 and so on with a gap
      // of 16, so they don't overlap.
      rt->anchored_position = Vec2(80.f * static_cast<float>(i), 0.f);
      rt->size_delta = Vec2(64.f);
      b->AddComponent<Image>();
      b->AddComponent<EventTrigger>();
      auto* button = b->AddComponent<ActionSelectorButton>();
      // Kept equal to the button's place in slots, so that slots[1] in a test is also the button
      // with index 1.
      button->index = i;
      button->title = scene()->CreateObject("Title", b)->AddComponent<Text>();
      button->highlight = scene()->CreateObject("Highlight", b)->AddComponent<Image>();
      menu->slots.emplace_back(button);
    }
    scene()->EndBuild();
    return menu;
  }
  // Texts of the buttons in use, in slot order; null slots and slots of another type are skipped.
  // Only the button's own active flag counts, so the result says nothing about whether the menu
  // itself is shown. The tests check IsVisible for that.
  static Strings Titles(const UISlotPanel* menu) {
    Strings out;
    for (const auto& s : menu->slots)
      if (const auto* b = dynamic_cast<const ActionSelectorButton*>(s.get()); b && b->gameObject()->active_self())
        out.push_back(b->title->text);
    return out;
  }
  // An object offering the given actions in the given order; a name may appear twice. The object's
  // name, "Crate", is what ends up in the call log unless a test renames it.
  Selectable* Crate(const std::vector<const char*>& actions, const Vec3& pos = Vec3(1.f, 0.f, 0.f)) {
    scene()->BeginBuild();
    GameObject* go = scene()->CreateObject("Crate");
    go->transform()->SetPosition(pos);
    auto* s = go->AddComponent<Selectable>();
    for (const char* a : actions) s->actions.push_back(Find<SAction>(a));
    scene()->EndBuild();
    return s;
  }
};

TEST_F(ActionSelectorTest, WorldMenuListsThePossibleMenuActionsAndRunsTheChosenOneThenCloses) {
  auto* menu = Menu<ActionSelector>("WorldMenu", 3, scene()->CreateObject("Menus"));
  Frame();
  ASSERT_EQ(ActionSelector::Get(0), menu);
  // The menu starts hidden, yet Get(0) above already finds it, so the lookup doesn't depend on the
  // menu being shown.
  EXPECT_FALSE(menu->gameObject()->active_self());

  // Automatic and impossible actions are left out; the fourth possible one finds no button.
  Selectable* crate = Crate({"auto", "open", "never", "inspect", "kick", "open"});
  // The automatic action comes first in the list but can't be done, so the use falls through to
  // the menu.
  crate->Use(player, Vec3(1.f, 0.5f, 0.f));
  EXPECT_TRUE(menu->IsVisible());
  EXPECT_EQ(menu->GetSelectable(), crate);
  EXPECT_EQ(Titles(menu), (Strings{"Open", "Inspect", "Kick"}));
  // The menu goes to the point of use, half a unit above the crate's own position of (1, 0, 0).
  EXPECT_EQ(menu->transform()->position(), Vec3(1.f, 0.5f, 0.f));
  // Opening the menu must not run an action by itself.
  EXPECT_TRUE(calls.empty());

  // An object whose actions are all automatic or impossible opens a menu without buttons.
  Selectable* empty = Crate({"auto", "never"}, Vec3(0.f, 0.f, 1.f));
  empty->gameObject()->name = "Empty";
  // The menu is still open on the crate here. It has to move to the new object, and the three
  // buttons filled before must be switched off again.
  empty->Use(player, Vec3(0.f, 0.f, 1.f));
  EXPECT_EQ(menu->GetSelectable(), empty);
  EXPECT_TRUE(Titles(menu).empty());

  crate->Use(player, Vec3(1.f, 0.5f, 0.f));
  Frame();
  // The menu lists Open, Inspect, Kick, so slot 1 is Inspect.
  menu->slots[1]->ClickSlot();
  EXPECT_EQ(calls, (Strings{"Inspect Crate"}));
  EXPECT_FALSE(menu->IsVisible());
  EXPECT_EQ(menu->GetSelectable(), nullptr);
  // No frame has run since the click, and the controller has no transition that could take the
  // trigger, so it can still be read as a bool.
  EXPECT_TRUE(menu->animator->GetBool("Hide"));

  // An action that became impossible while the menu was open is not done; the menu still closes.
  crate->Use(player, Vec3(1.f, 0.5f, 0.f));
  const_cast<menutest::MenuPlain*>(Find<menutest::MenuPlain>("open"))->can = false;
  // Button 0 was filled while "open" was possible. The click has to ask CanDoAction again instead
  // of relying on the list made at opening.
  menu->slots[0]->ClickSlot();
  EXPECT_EQ(calls, (Strings{"Inspect Crate"}));
  EXPECT_FALSE(menu->IsVisible());
}

TEST_F(ActionSelectorTest, WorldMenuClosesOnARightClickOnTheCancelKeysAndWhenThePlayerWalksAway) {
  auto* menu = Menu<ActionSelector>("WorldMenu", 2, scene()->CreateObject("Menus"));
  Selectable* crate = Crate({"open"});
  Frame();
  // Opens the menu on the crate and lets one frame pass. A failing ASSERT in here leaves only the
  // lambda, and the test goes on.
  const auto open = [&] {
    crate->Use(player, Vec3(1.f, 0.f, 0.f));
    Frame();
    ASSERT_TRUE(menu->IsVisible());
  };
  // A second use of the same object changes nothing.
  open();
  // This is the probe for the second use: if the menu were filled again, "Open" would now be
  // missing from the titles.
  const_cast<menutest::MenuPlain*>(Find<menutest::MenuPlain>("open"))->can = false;
  crate->Use(player, Vec3(1.f, 0.f, 0.f));
  EXPECT_EQ(Titles(menu), (Strings{"Open"}));
  const_cast<menutest::MenuPlain*>(Find<menutest::MenuPlain>("open"))->can = true;

  ClickAt(Vec2(0.f, -200.f), 1);
  EXPECT_FALSE(menu->IsVisible());

  for (KeyCode key : {KeyCode::Escape, KeyCode::Backspace}) {
    open();
    // Press and release take a frame each, so the next round starts with no key held down.
    Frame([key] { Input::InjectKey(key, true); });
    EXPECT_FALSE(menu->IsVisible()) << static_cast<int>(key);
    Frame([key] { Input::InjectKey(key, false); });
  }

  // The use range is 2 + the player's interact range; 1.2 times that from where it opened, it closes.
  open();
  const float limit = ActionSelector::kCloseRangeMult * crate->GetUseRange(player);
  // The menu opened at x = 1, so the player now stands limit - 0.2 away, just inside. The next
  // position is limit + 0.2 away, just outside.
  player->transform()->SetPosition(Vec3(1.f + limit - 0.2f, 0.f, 0.f));
  Frame();
  EXPECT_TRUE(menu->IsVisible());
  player->transform()->SetPosition(Vec3(1.f + limit + 0.2f, 0.f, 0.f));
  Frame();
  EXPECT_FALSE(menu->IsVisible());
  // None of the ways to close the menu may run an action.
  EXPECT_TRUE(calls.empty());

  // Facing the object, the distance runs from the interaction centre in front
  // of the player, the point its arrival was measured from.
  player->interact_offset = 0.5f;
  // The player stands on the positive x side and looks back at the crate, so the interaction
  // centre lies 0.5 nearer to it. At 1 + limit + 0.3 the distance is limit - 0.2 and the menu
  // stays; at 1 + limit + 0.7 it is limit + 0.2 and the menu closes. Measured from the player's
  // own position, the first case would already close it.
  player->transform()->SetRotation(LookRotation(Vec3(-1.f, 0.f, 0.f), Vec3(0.f, 1.f, 0.f)));
  player->transform()->SetPosition(Vec3(1.f + limit + 0.3f, 0.f, 0.f));
  crate->Use(player, Vec3(1.f, 0.f, 0.f));
  Frame();
  EXPECT_TRUE(menu->IsVisible());
  player->transform()->SetPosition(Vec3(1.f + limit + 0.7f, 0.f, 0.f));
  Frame();
  EXPECT_FALSE(menu->IsVisible());
}

TEST_F(ActionSelectorTest, SlotMenuOffersTheItemsPossibleActionsAndDoesTheChosenOne) {
  GameObject* hud_object = scene()->CreateObject("HUD", canvas_object);
  hud_object->AddComponent<PlayerUI>();
  // Built below the object with the PlayerUI, through which the menu gets its player; the
  // assertion on GetPlayer checks that link.
  auto* menu = Menu<ActionSelectorUI>("SlotMenu", 4, hud_object);
  auto* bar = Panel<ItemSlotPanel>("Bar", 4, Vec2(0.f, -300.f));
  InventoryData* main = player->GetInventoryData();
  bar->SetInventory(InventoryType::Inventory, main->uid, 4);
  bar->Show(true);
  Frames(2);
  ASSERT_EQ(ActionSelectorUI::Get(0), menu);
  ASSERT_EQ(menu->GetPlayer(), player);

  // Slots 0 to 2 are filled and slot 3 stays empty, which leaves room for the stack that the split
  // makes later.
  main->AddItemAt("berry", 0, 5, 0.f, "");
  main->AddItemAt("axe", 1, 1, 0.f, "");
  main->AddItemAt("note", 2, 1, 0.f, "");
  Frames(6);
  struct Case {
    int slot;
    Strings titles;
    bool solo;
  };
  // Solo is expected only for the note, whose menu has a single action.
  const Case cases[] = {
      {0, {"Drop", "Split", "Eat"}, false},
      {1, {"Equip", "Drop"}, false},
      {2, {"Read"}, true},
  };
  // Nothing closes the menu between the cases, so the second and third right clicks arrive while
  // it is open for another slot. Slot, titles and Solo must all follow the new one.
  for (const Case& c : cases) {
    ClickAt(SlotPos(4, Vec2(0.f, -300.f), c.slot), 1);
    Frames(20);
    EXPECT_TRUE(menu->IsVisible()) << c.slot;
    EXPECT_EQ(menu->slot.get(), bar->slots[c.slot].get()) << c.slot;
    EXPECT_EQ(Titles(menu), c.titles) << c.slot;
    EXPECT_EQ(menu->animator->GetBool("Solo"), c.solo) << c.slot;
  }

  // Split the berries: the chosen button hides the menu and splits 5 into 3 and 2.
  ClickAt(SlotPos(4, Vec2(0.f, -300.f), 0), 1);
  Frames(20);
  // For the berries the list is Drop, Split, Eat, so slot 1 is Split.
  menu->slots[1]->ClickSlot();
  EXPECT_FALSE(menu->IsVisible());
  EXPECT_EQ(main->GetItem(0)->quantity, 3);
  // The axe and the note hold slots 1 and 2, so the new stack lands in slot 3, the first free one.
  EXPECT_EQ(main->GetItem(3)->item_id, "berry");
  EXPECT_EQ(main->GetItem(3)->quantity, 2);

  // A right click in the world closes an open slot menu.
  ClickAt(SlotPos(4, Vec2(0.f, -300.f), 1), 1);
  Frames(20);
  ASSERT_TRUE(menu->IsVisible());
  // Well above the bar at y = -300, so the click hits no item slot.
  ClickAt(Vec2(0.f, 100.f), 1);
  EXPECT_FALSE(menu->IsVisible());
}

TEST_F(ActionSelectorTest, TooltipShowsTheObjectUnderAStillPointerAndGoesWhenThePointerMoves) {
  scene()->BeginBuild();
  GameObject* tip_object = scene()->CreateObject("Tooltip", canvas_object);
  tip_object->AddComponent<RectTransform>();
  auto* tip = tip_object->AddComponent<TooltipUI>();
  // Only the text-only pair is wired. The rock has no icon, so its texts must go to title2 and
  // desc2 and the group for icons must stay off.
  tip->title2 = scene()->CreateObject("Title2", tip_object)->AddComponent<Text>();
  tip->desc2 = scene()->CreateObject("Desc2", tip_object)->AddComponent<Text>();
  tip->text_only_group = scene()->CreateObject("TextOnly", tip_object);
  tip->icon_group = scene()->CreateObject("WithIcon", tip_object);
  GameObject* rock = scene()->CreateObject("Rock");
  rock->transform()->SetPosition(Vec3(2.f, 0.5f, 0.f));
  // Gives the pointer something to hit: a unit cube centred on the point that ScreenOf projects
  // below.
  rock->AddComponent<BoxCollider>()->SetSize(Vec3(1.f));
  rock->AddComponent<Selectable>();
  auto* target = rock->AddComponent<TooltipTarget>();
  // With Custom the tooltip shows the title and text given here.
  target->type = TooltipTargetType::Custom;
  target->title = "Rock";
  target->text = "Hard.";
  scene()->EndBuild();
  Frame();
  ASSERT_EQ(TooltipUI::Get(), tip);

  const Vec2 over = ScreenOf(Vec3(2.f, 0.5f, 0.f));
  const auto point = [&](Vec2 at) { Frame([at] { Input::InjectPointerMove(at); }); };
  point(over);
  // The pointer rests for half a second, which must be long enough for the tooltip to appear.
  Seconds(0.5f);
  EXPECT_TRUE(tip->IsVisible());
  // The target is the rock's Selectable, not its TooltipTarget.
  EXPECT_EQ(tip->GetTarget(), rock->GetComponent<Selectable>());
  EXPECT_EQ(tip->title2->text, "Rock");
  EXPECT_EQ(tip->desc2->text, "Hard.");
  EXPECT_TRUE(tip->text_only_group->active_self());
  EXPECT_FALSE(tip->icon_group->active_self());

  // A shift of only 3 must be enough to hide the tooltip and drop its target.
  point(over + Vec2(3.f, 0.f));
  EXPECT_FALSE(tip->IsVisible());
  EXPECT_EQ(tip->GetTarget(), nullptr);
}

}  // namespace
