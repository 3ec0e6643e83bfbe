/*
 * Tests interactable world objects: what a use sets off, how culling and the nearest-object
 * queries treat them, and how groups, hover and tooltips behave. The fixture registers the
 * test-only asset types, loads JSON content that names them and opens a scene; each test then
 * builds its objects through the Make helpers and steps frames where work is spread over time. The
 * order of effects is read from one shared string log, to which the test actions and event
 * subscribers append. Since that log outlives a single test, it is cleared in the set-up and again
 * before each run that is compared.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/TheGame.h"
#include "core/UniqueID.h"
#include "data/AssetData.h"
#include "data/GroupData.h"
#include "data/ItemData.h"
#include "data/TheData.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/Serialize.h"
#include "engine/content/Template.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerControlsMouse.h"
#include "player/TheCamera.h"
#include "render/ItemMergeFX.h"
#include "ui/ActionSelector.h"
#include "ui/ItemSlot.h"
#include "ui/ItemSlotPanel.h"
#include "ui/PlayerUI.h"
#include "world/AAction.h"
#include "world/Item.h"
#include "world/MAction.h"
#include "world/Selectable.h"
#include "world/TooltipTarget.h"
#include "world/WorldTest.h"

using namespace Kestrin;
using engine::Vec3;

namespace seltest {

// Tests compare the whole vector, so an extra, missing or reordered entry fails. DoAction is const
// in the actions below, so they record here and not in a member.
std::vector<std::string> calls;

// One class covers both outcomes of an automatic action: in the content auto_ok keeps the default
// true, while auto_no sets "can" to false and so refuses.
class SelAuto : public AAction {
  KESTRIN_REFLECT(SelAuto)

 public:
  bool can = true;
  template <class V>
  void Fields(V& v) {
    // The base fields must be visited too, or keys that belong to AAction would be lost for this
    // kind.
    AAction::Fields(v);
    v("can", can);
  }
  using AAction::CanDoAction;
  using AAction::DoAction;
  // Overriding one overload hides the base's others of the same name; the using declarations above
  // keep them callable.
  bool CanDoAction(PlayerCharacter*, Selectable*) const override { return can; }
  void DoAction(PlayerCharacter*, Selectable*) const override { calls.push_back("auto"); }
};
KESTRIN_REFLECT_IMPL(SelAuto)

class SelMerge : public MAction {
  KESTRIN_REFLECT(SelMerge)

 public:
  template <class V>
  void Fields(V& v) {
    MAction::Fields(v);
  }
  using MAction::DoAction;
  // Reaching this entry shows that the held item had a merge action and that the used object
  // carried its target group.
  void DoAction(PlayerCharacter*, ItemSlot*, Selectable*) const override { calls.push_back("merge"); }
};
KESTRIN_REFLECT_IMPL(SelMerge)

class SelPlain : public SAction {
  // Derives straight from SAction, so it is neither automatic nor a merge. The tests use it where
  // an object needs something to do that Use leaves to the menu.
  KESTRIN_REFLECT(SelPlain)

 public:
  template <class V>
  void Fields(V& v) {
    SAction::Fields(v);
  }
};
KESTRIN_REFLECT_IMPL(SelPlain)

// A behaviour culling should switch off.
class SelScript : public engine::Component {
  // Holds no state and does no work; the culling test reads just its enabled flag.
  KESTRIN_REFLECT(SelScript)

 public:
  template <class V>
  void Fields(V&) {}
};
KESTRIN_REFLECT_IMPL(SelScript)

}  // namespace seltest

namespace {

using seltest::calls;

// Entries refer to each other by name: flint lists merge_stone, which targets the group stone.
// twig has no actions, so it can be held without offering a merge. No merge targets water, which
// lets the merge hint test show that a hint does not depend on that.
const char* kContent = R"([
  {"kind": "GroupData", "name": "stone"},
  {"kind": "GroupData", "name": "water"},
  {"kind": "SelAuto", "name": "auto_ok"},
  {"kind": "SelAuto", "name": "auto_no", "can": false},
  {"kind": "SelMerge", "name": "merge_stone", "merge_target": "stone"},
  {"kind": "SelPlain", "name": "plain"},
  {"kind": "ItemData", "name": "flint", "id": "flint", "actions": ["merge_stone"]},
  {"kind": "ItemData", "name": "twig", "id": "twig"},
  {"kind": "Template", "name": "merge_fx", "rotation": [0, 90, 0], "components": [{"type": "ItemMergeFX"}]}
])";

// gtest builds a new fixture for each test, so the pointers below start null every time and stay
// null unless the test calls MakeHUD.
class SelectableTest : public test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    engine::TypeRegistry::RegisterAll<seltest::SelAuto, seltest::SelMerge, seltest::SelPlain, seltest::SelScript>();  // named by the tests' content
    calls.clear();
    // Load has to follow the registration above, since the JSON names those classes as kinds, and
    // the tests look the assets up by name afterwards.
    Load({{"content.json", kContent}});
    OpenScene();
  }
  // Returns the database's own asset, so a group tagged on an object and one passed to a query are
  // the same pointer.
  template <class T>
  static T* Find(const char* name) {
    return engine::AssetDatabase::Main().Find<T>(name);
  }
  // Center is relative to the object and size is the full extent: a size of 2 reaches 1 to each
  // side. The object owns the collider; the pointer is handed back for later changes.
  static engine::BoxCollider* AddBox(engine::GameObject* obj, const Vec3& center, const Vec3& size) {
    auto* box = obj->AddComponent<engine::BoxCollider>();
    box->SetCenter(center);
    box->SetSize(size);
    return box;
  }
  // Player 0's HUD: a PlayerUI over an item bar of one slot.
  void MakeHUD() {
    Make("HUD", Vec3(0), [&](engine::GameObject* o) {
      hud = o->AddComponent<PlayerUI>();
      engine::GameObject* bar_object = o->scene()->CreateObject("Bar", o);
      bar = bar_object->AddComponent<ItemSlotPanel>();
      held = o->scene()->CreateObject("Slot", bar_object)->AddComponent<ItemSlot>();
      // Being a child of the bar is not what the tests rely on: the slot is entered in the list by
      // hand and gets index 0, the index that the use test selects.
      bar->slots.emplace_back(held);
    });
  }

  // These components belong to scene objects, so the fixture must not delete them.
  PlayerUI* hud = nullptr;
  ItemSlotPanel* bar = nullptr;
  ItemSlot* held = nullptr;
};

// Each row gives the full log that a single Use must leave. The rows walk down the precedence: the
// held item's merge, an automatic action that can be done, the menu, and last nothing but onUse,
// which closes the log in every row.
TEST_F(SelectableTest, UsePicksTheHeldItemsMergeThenTheAutoActionThenTheMenuAndAlwaysRaisesOnUse) {
  // hud picks the player: true is player 0, who has the item bar, false is player 1. A null
  // held_item stands for an empty slot.
  struct Case {
    const char* name;
    bool hud;
    const char* held_item;
    bool stone_group;
    std::vector<const char*> actions;
    std::vector<std::string> expected;
  };
  // Rows one and five differ in the stone group alone. With it flint merges and the selection is
  // cancelled; without it the same flint falls through to auto_ok.
  const std::vector<Case> cases = {
      {"merge wins and cancels the selection", true, "flint", true, {"auto_ok"}, {"merge", "cancel", "use"}},
      {"no HUD: no merge", false, "flint", true, {"auto_ok"}, {"auto", "use"}},
      {"held item without a merge action", true, "twig", true, {"auto_ok"}, {"auto", "use"}},
      {"empty slot", true, nullptr, true, {"auto_ok"}, {"auto", "use"}},
      {"merge target not on the object", true, "flint", false, {"auto_ok"}, {"auto", "use"}},
      {"auto action that cannot be done opens the menu", true, nullptr, false, {"auto_no"}, {"menu", "use"}},
      {"plain actions open the menu", false, nullptr, false, {"plain", "auto_no"}, {"menu", "use"}},
      {"nothing to do still raises onUse", true, "flint", false, {}, {"use"}},
  };
  // Player 0 has a HUD, player 1 none.
  PlayerCharacter* with_hud = MakePlayer(0, Vec3(1, 0, 0));
  PlayerCharacter* without_hud = MakePlayer(1, Vec3(1, 0, 0));
  MakeHUD();
  ActionSelector* menu = nullptr;
  Make("WorldMenu", Vec3(0), [&](engine::GameObject* o) { menu = o->AddComponent<ActionSelector>(); });
  StepFrames(1);
  // Guards the rows without a HUD: if player 1 had a UI, the held flint could merge there as well.
  ASSERT_EQ(PlayerUI::Get(1), nullptr);
  // Subscribed once, outside the loop. A subscription per row would log "cancel" several times in
  // the later rows.
  hud->onCancelSelection.Subscribe([] { calls.push_back("cancel"); });
  for (const Case& c : cases) {
    calls.clear();
    PlayerCharacter* player = c.hud ? with_hud : without_hud;
    // Slot and selection are set afresh for each row, because the merge in the first row clears
    // the selection and would leave the next ones with nothing held.
    held->SetSlot(c.held_item ? ItemData::Get(c.held_item) : nullptr, 1);
    bar->selected_slot = 0;
    // Objects of earlier rows stay in the scene at the same place. That is harmless here because
    // Use is called on this object directly and no nearest query is made.
    Selectable* s = MakeSelectable(c.name, Vec3(0), [&](Selectable* sel) {
      if (c.stone_group) sel->groups = {Find<GroupData>("stone")};
      for (const char* a : c.actions) sel->actions.push_back(Find<SAction>(a));
    });
    // player is captured by reference and ends with this row, so the object must not be used after
    // the loop body.
    s->onUse.Subscribe([&](PlayerCharacter* who) {
      EXPECT_EQ(who, player);
      calls.push_back("use");
    });
    // The menu writes no entry of its own, so its state is looked at after the call and put in
    // front of the last entry: {"use"} becomes {"menu", "use"}.
    s->Use(player, Vec3(0.5f, 0, 0));
    // The object action menu opens before onUse is raised.
    if (menu->IsVisible() && menu->GetSelectable() == s && menu->GetPlayer() == player)
      calls.insert(calls.end() - 1, "menu");
    // Closed after each row so that an open menu does not carry over into the next one.
    menu->Hide();
    EXPECT_EQ(calls, c.expected) << c.name;
    // Picks out the merge row by its second entry. The size is tested first because the last row
    // expects a single entry.
    if (c.expected.size() > 1 && c.expected[1] == "cancel") {
      EXPECT_EQ(bar->GetSelectedSlot(), nullptr) << c.name;
    }
  }

  calls.clear();
  PlayerCharacter* player = with_hud;
  Selectable* off = MakeSelectable("Off", Vec3(0), [&](Selectable* sel) { sel->actions = {Find<SAction>("auto_ok")}; });
  off->onUse.Subscribe([](PlayerCharacter*) { calls.push_back("use"); });
  // The action could be done and a listener is waiting, so an empty log shows that disabling the
  // component stops both.
  off->SetEnabled(false);
  off->Use(player, Vec3(0));
  EXPECT_TRUE(calls.empty());
}

// Culling has two modes: either the object stays active and its scripts are disabled, or the whole
// object goes inactive and the scripts keep their own flag. always_run_scripts overrides both,
// leaving object and script on while the Selectable itself still counts as inactive.
TEST_F(SelectableTest, CullingSwitchesScriptsOrTheWholeObjectAndTheActiveSet) {
  struct Case {
    bool turn_off_object;
    bool always_run_scripts;
    bool object_active_when_culled;
    bool script_enabled_when_culled;
  };
  // The second row is the subtle one: the object is off, so the script does not run, yet its own
  // enabled flag is still true. AreScriptsActive reports false there all the same.
  for (const Case& c : std::vector<Case>{{false, false, true, false},
                                         {true, false, false, true},
                                         {false, true, true, true},
                                         {true, true, true, true}}) {
    // Adds the row's two flags to any failure below, as the checks themselves do not say which row
    // they belong to.
    SCOPED_TRACE(testing::Message() << "turn_off " << c.turn_off_object << " always_run " << c.always_run_scripts);
    seltest::SelScript* script = nullptr;
    Selectable* s = MakeSelectable("Obj", Vec3(0), [&](Selectable* sel) {
      sel->always_run_scripts = c.always_run_scripts;
      script = sel->gameObject()->AddComponent<seltest::SelScript>();
      AddBox(sel->gameObject(), Vec3(0), Vec3(1));
    });
    auto* box = s->GetComponent<engine::BoxCollider>();
    // The Selectable, the script and the box sit on the same object, so a count of one also shows
    // that the Selectable does not list itself and cannot switch itself off through this list.
    ASSERT_EQ(s->scripts.size(), 1u);  // colliders are not scripts
    // Forced on so that the hover check below would fail if culling left the flag behind.
    s->is_hovered = true;

    s->SetActive(false, c.turn_off_object);
    EXPECT_FALSE(s->IsActive());
    EXPECT_FALSE(s->enabled());
    EXPECT_FALSE(s->IsHovered());
    EXPECT_EQ(s->AreScriptsActive(), c.always_run_scripts);
    EXPECT_EQ(s->gameObject()->active_self(), c.object_active_when_culled);
    EXPECT_EQ(script->enabled(), c.script_enabled_when_culled);
    // The collider's own flag is untouched in each row, even where the whole object is inactive.
    EXPECT_TRUE(box->enabled());
    EXPECT_EQ(Selectable::GetNearest(Vec3(0)), nullptr);
    EXPECT_EQ(Selectable::GetAll().back(), s);  // still listed for the next pass

    // The return has to undo either mode, so after it the object, the script and the place in the
    // queries must be back whichever switch was used.
    s->SetActive(true, c.turn_off_object);
    EXPECT_TRUE(s->IsActive());
    EXPECT_TRUE(s->gameObject()->active_self());
    EXPECT_TRUE(script->enabled());
    EXPECT_EQ(Selectable::GetNearest(Vec3(0)), s);
    // Removed before the next row: two objects at the origin would tie, and GetNearest would
    // answer with the older one.
    engine::Destroy(s->gameObject());
    StepFrames(1);
  }
}

// dont_optimize blocks the way out in both culling modes but not the way back in. The second half
// sets the flag only after the object has been culled.
TEST_F(SelectableTest, ObjectsThatAreNeverOptimisedIgnoreCullingButCanStillComeBack) {
  Selectable* s = MakeSelectable("Camp", Vec3(0), [](Selectable* sel) { sel->dont_optimize = true; });
  for (bool turn_off : {false, true}) {
    s->SetActive(false, turn_off);
    EXPECT_TRUE(s->IsActive());
    EXPECT_TRUE(s->gameObject()->active_self());
    EXPECT_EQ(Selectable::GetNearest(Vec3(0)), s);
  }
  s->dont_optimize = false;
  s->SetActive(false);
  // If the flag stopped both directions, an object that was already culled would be stuck here for
  // good.
  s->dont_optimize = true;
  s->SetActive(true);
  EXPECT_TRUE(s->IsActive());
  EXPECT_EQ(Selectable::GetNearest(Vec3(0)), s);
}

// A surface is ranked as further away than it is. With the object at 5, a surface at 2.9 ranks as
// 4.9 for automatic interaction and 3.9 for its group, and wins both. At 3.1 it ranks as 5.1 and
// 4.1, so it loses the first and wins the second. At 4.1 its group rank is 5.1 and it loses both.
TEST_F(SelectableTest, SurfacesLoseTheAutoInteractionQueryByTwoAndTheGroupQueryByOne) {
  GroupData* water = Find<GroupData>("water");
  struct Case {
    float surface_distance;
    bool surface_wins_auto;
    bool surface_wins_group;
  };
  // The object sits 5 away; the surface's penalties are 2 and 1.
  for (const Case& c : std::vector<Case>{{2.9f, true, true}, {3.1f, false, true}, {3.9f, false, true},
                                         {4.1f, false, false}}) {
    // The plain action is needed because automatic interaction passes over an object that has
    // nothing to do.
    Selectable* object = MakeSelectable("Object", Vec3(5, 0, 0), [&](Selectable* s) {
      s->groups = {water};
      s->actions = {Find<SAction>("plain")};
    });
    Selectable* surface = MakeSelectable("Lake", Vec3(-c.surface_distance, 0, 0), [&](Selectable* s) {
      s->type = SelectableType::InteractSurface;
      s->groups = {water};
      s->actions = {Find<SAction>("plain")};
    });
    EXPECT_EQ(Selectable::GetNearestAutoInteract(Vec3(0)), c.surface_wins_auto ? surface : object)
        << c.surface_distance;
    EXPECT_EQ(Selectable::GetNearestGroup(water, Vec3(0)), c.surface_wins_group ? surface : object)
        << c.surface_distance;
    // The list form takes a match on any of its groups. Neither object carries stone, so water
    // decides and the answer must equal that of the single-group query.
    EXPECT_EQ(Selectable::GetNearestGroup(std::vector<GroupData*>{Find<GroupData>("stone"), water}, Vec3(0)),
              c.surface_wins_group ? surface : object)
        << c.surface_distance;
    EXPECT_EQ(Selectable::GetNearest(Vec3(0)), surface);  // no penalty for plain distance
    // Both must be gone before the next row, whose object would otherwise tie with this one at 5.
    engine::Destroy(object->gameObject());
    engine::Destroy(surface->gameObject());
    StepFrames(1);
  }
}

// Both objects stay 2 away from the origin throughout, so the older one wins each tie, and
// whenever the answer changes it is because one of them has dropped out or come back.
TEST_F(SelectableTest, NearestQueriesKeepTheFirstOfEqualsAndSkipWhatCannotTakePart) {
  Selectable* a = MakeSelectable("A", Vec3(2, 0, 0));
  Selectable* b = MakeSelectable("B", Vec3(-2, 0, 0));
  EXPECT_EQ(Selectable::GetNearest(Vec3(0)), a);
  EXPECT_EQ(Selectable::GetNearest(Vec3(0), 2.f), nullptr);  // strictly nearer than the range
  EXPECT_EQ(Selectable::GetNearest(Vec3(0), 2.01f), a);
  EXPECT_EQ(Selectable::GetNearestHover(Vec3(0)), nullptr);
  // No frame is stepped between this write and the query, so the query has to read the flag as it
  // stands.
  b->is_hovered = true;
  EXPECT_EQ(Selectable::GetNearestHover(Vec3(0)), b);
  // Automatic interaction needs something to do: actions, or a listener.
  EXPECT_EQ(Selectable::GetNearestAutoInteract(Vec3(0)), nullptr);
  // b has no actions, so the listener alone admits it. a ties on distance and comes first, but
  // stays out for having neither.
  b->onUse.Subscribe([](PlayerCharacter*) {});
  EXPECT_EQ(Selectable::GetNearestAutoInteract(Vec3(0)), b);
  // The type outweighs the listener, which is still subscribed.
  b->type = SelectableType::CantInteract;
  EXPECT_EQ(Selectable::GetNearestAutoInteract(Vec3(0)), nullptr);

  a->SetEnabled(false);
  EXPECT_EQ(Selectable::GetNearest(Vec3(0)), b);
  a->SetEnabled(true);
  // The second way to drop out: first the component was disabled, now its object is inactive. When
  // both are undone a wins the tie again, so leaving and returning does not put it behind b.
  a->gameObject()->SetActive(false);
  EXPECT_EQ(Selectable::GetNearest(Vec3(0)), b);
  a->gameObject()->SetActive(true);
  EXPECT_EQ(Selectable::GetNearest(Vec3(0)), a);
}

// The queries keep copies of positions and bounds: every way an object can
// move or change shape must show at once.
TEST_F(SelectableTest, NearestQueriesSeeMovesResizesAndTypeChangesAtOnce) {
  GroupData* stone = Find<GroupData>("stone");
  // Gives an object both a group and an action, so that the group query and the automatic query
  // can each return it.
  auto tagged = [&](Selectable* s) {
    s->groups = {stone};
    s->actions = {Find<SAction>("plain")};
  };
  Selectable* a = MakeSelectable("A", Vec3(5, 0, 0), tagged);
  Selectable* b = MakeSelectable("B", Vec3(-6, 0, 0), tagged);
  EXPECT_EQ(Selectable::GetNearest(Vec3(0)), a);
  // From here to the plain type write near the end the test steps no frame, so copies refreshed
  // once per frame would fail.
  a->transform()->SetPosition(Vec3(7, 0, 0));
  EXPECT_EQ(Selectable::GetNearest(Vec3(0)), b);
  EXPECT_EQ(Selectable::GetNearestGroup(stone, Vec3(0)), b);

  // Moved with its parent.
  engine::GameObject* cart = scene()->CreateObject("Cart");
  // Parenting keeps the world position, so a stays at 7 and the cart's move by -3 brings it to 4.
  // Its local position does not change in that move, so the news has to come down from the parent.
  a->transform()->SetParent(cart->transform());
  cart->transform()->SetPosition(Vec3(-3, 0, 0));  // a is now at 4
  EXPECT_EQ(Selectable::GetNearestAutoInteract(Vec3(0)), a);

  // Bounds: a wall whose child collider moves or grows.
  engine::BoxCollider* post = nullptr;
  // The post starts at the wall's own place, z = 20, so its box begins at 19.5 and a at 4 is still
  // nearer.
  Selectable* wall = MakeSelectable("Wall", Vec3(0, 0, 20), [&](Selectable* s) {
    tagged(s);
    s->type = SelectableType::InteractBound;
    engine::GameObject* child = s->scene()->CreateObject("Post", s->gameObject());
    post = AddBox(child, Vec3(0), Vec3(1));
  });
  EXPECT_EQ(Selectable::GetNearestGroup(stone, Vec3(0)), a);
  post->transform()->SetLocalPosition(Vec3(0, 0, -17));  // its box reaches z = 2.5
  EXPECT_EQ(Selectable::GetNearestGroup(stone, Vec3(0)), wall);
  EXPECT_EQ(Selectable::GetNearestAutoInteract(Vec3(0)), wall);
  post->transform()->SetLocalPosition(Vec3(0));
  EXPECT_EQ(Selectable::GetNearestGroup(stone, Vec3(0)), a);
  // Growing instead of moving: half of 36 is 18, and 20 - 18 = 2 is nearer than a at 4.
  post->SetSize(Vec3(1, 1, 36));  // reaches z = 2
  EXPECT_EQ(Selectable::GetNearestGroup(stone, Vec3(0)), wall);
  EXPECT_EQ(Selectable::GetNearestAutoInteract(Vec3(0)), wall);

  // A type set through SetType counts at once; a plain write from the next frame.
  wall->SetType(SelectableType::Interact);
  // As plain Interact the wall is measured from its position at z = 20 and no longer from the box
  // at 2, so a wins again.
  EXPECT_EQ(Selectable::GetNearestGroup(stone, Vec3(0)), a);
  wall->type = SelectableType::InteractBound;
  StepFrames(1);
  EXPECT_EQ(Selectable::GetNearestGroup(stone, Vec3(0)), wall);

  // Switched off with its parent.
  cart->SetActive(false);
  wall->SetEnabled(false);
  // a is out through its parent, though its own flags were not touched. b at 6 is next, and a
  // returns at 4 along with the cart.
  EXPECT_EQ(Selectable::GetNearest(Vec3(0)), b);
  cart->SetActive(true);
  EXPECT_EQ(Selectable::GetNearest(Vec3(0)), a);
}

TEST_F(SelectableTest, NestedSelectablesAndTakenTransformsStayExact) {
  // A raft with a seat of its own: the seat's collider is in the raft's list.
  Selectable* seat = nullptr;
  // Moving the seat changes two things at once, its own position and the bounds of the raft, so
  // both kept copies must follow.
  Selectable* raft = MakeSelectable("Raft", Vec3(0, 0, 10), [&](Selectable* s) {
    s->type = SelectableType::InteractBound;
    AddBox(s->gameObject(), Vec3(0), Vec3(2, 0.2f, 2));
    engine::GameObject* child = s->scene()->CreateObject("Seat", s->gameObject());
    seat = child->AddComponent<Selectable>();
    AddBox(child, Vec3(0), Vec3(0.5f));
  });
  raft->onUse.Subscribe([](PlayerCharacter*) {});
  seat->onUse.Subscribe([](PlayerCharacter*) {});
  EXPECT_EQ(raft->colliders.size(), 2u);
  seat->transform()->SetLocalPosition(Vec3(0, 0, -8));  // seat at z = 2
  // Plain distance goes by position: the seat is at 10 - 8 = 2 and the raft at 10. The automatic
  // query measures the raft by its boxes, and the seat's box, 0.5 deep, starts at 2 - 0.25 = 1.75,
  // just ahead of the seat's own 2.
  EXPECT_EQ(Selectable::GetNearest(Vec3(0)), seat);
  EXPECT_EQ(Selectable::GetNearestAutoInteract(Vec3(0)), raft);  // its box reaches the seat's: 1.75
  seat->transform()->SetLocalPosition(Vec3(0));
  EXPECT_EQ(Selectable::GetNearestAutoInteract(Vec3(0)), raft);
  // With the seat back, the raft's own box is the nearest part: it is 2 deep, so it starts at 10 -
  // 1 = 9.
  EXPECT_NEAR(engine::Distance(raft->GetClosestPoint(Vec3(0)), Vec3(0, 0, 9)), 0.f, 1e-5f);

  // An object whose transform reports to someone else is read afresh.
  struct Other : engine::Transform::Listener {
    // Swallows the notification, so word of a move does not reach the Selectable.
    void OnTransformChanged(engine::Transform*) override {}
  } other;
  engine::GameObject* obj = scene()->CreateObject("Taken");
  obj->transform()->SetPosition(Vec3(0, 0, 30));
  // Set before the Selectable is added, so the transform already reports elsewhere when the
  // component arrives.
  obj->transform()->SetListener(&other);
  Selectable* taken = obj->AddComponent<Selectable>();
  // At 1 the object is nearer than the raft and seat at 10, at 12 it is not. A position remembered
  // from either step, or from the start at 30, would fail one of the two checks.
  taken->transform()->SetPosition(Vec3(0, 0, 1));
  EXPECT_EQ(Selectable::GetNearest(Vec3(0)), taken);
  taken->transform()->SetPosition(Vec3(0, 0, 12));
  EXPECT_NE(Selectable::GetNearest(Vec3(0)), taken);
  // The listener is a local variable, so the object pointing at it has to be gone before the test
  // returns.
  engine::Destroy(obj);
  StepFrames(1);
}

// This query takes no point: it measures from the camera and considers just the objects in the
// mouse's raycast list, so it needs both a mouse and a camera to give an answer.
TEST_F(SelectableTest, UnderThePointerTheOneNearestTheCameraWins) {
  Selectable* far = MakeSelectable("Far", Vec3(0, 0, 5));
  Selectable* near = MakeSelectable("Near", Vec3(0, 0, 3));
  MakeSelectable("Beside", Vec3(1, 0, 0));  // nearer, but not under the pointer
  auto* mouse = Make("Mouse", Vec3(0), [](engine::GameObject* o) { o->AddComponent<PlayerControlsMouse>(); })
                    ->GetComponent<PlayerControlsMouse>();
  mouse->raycast_list = {far, near};
  EXPECT_EQ(Selectable::GetNearestRaycast(), nullptr);  // no camera
  TheCamera* camera = MakeCamera(Vec3(0));
  camera->current_offset = Vec3(0, 0, -20);  // the focus is elsewhere; the camera itself counts
  EXPECT_EQ(Selectable::GetNearestRaycast(), near);
  // The limit is strict here too: the nearer object is exactly 3 from the camera at the origin, so
  // a range of 3 leaves it out.
  EXPECT_EQ(Selectable::GetNearestRaycast(3.f), nullptr);
  EXPECT_EQ(Selectable::GetNearestRaycast(3.01f), near);
  mouse->raycast_list.erase(near);
  EXPECT_EQ(Selectable::GetNearestRaycast(), far);
}

TEST_F(SelectableTest, GetByUIDFindsOnlyActiveObjects) {
  Selectable* rock = MakeSelectable("Rock", Vec3(0), [](Selectable* s) {
    s->gameObject()->AddComponent<UniqueID>()->unique_id = "rock1";
  });
  // Present so that the lookup with an empty id below can be seen to match nothing, and not the
  // object that has no id.
  MakeSelectable("NoUID", Vec3(0));
  EXPECT_EQ(rock->GetUID(), "rock1");
  EXPECT_EQ(Selectable::GetByUID("rock1"), rock);
  EXPECT_EQ(Selectable::GetByUID(""), nullptr);
  EXPECT_EQ(Selectable::GetByUID("other"), nullptr);
  // While an object is culled its id finds nothing, so a caller has to expect null for an object
  // that still exists.
  rock->SetActive(false);
  EXPECT_EQ(Selectable::GetByUID("rock1"), nullptr);
  rock->SetActive(true);
  EXPECT_EQ(Selectable::GetByUID("rock1"), rock);
}

// Three layers build on each other: the boxes give the closest point, the type decides whether
// that point, the position or the click is where to interact, and the use range is measured to the
// result.
TEST_F(SelectableTest, InteractionPointsAndUseRange) {
  Selectable* s = MakeSelectable("Wall", Vec3(0), [](Selectable* sel) {
    // This box spans -1 to 1 in x and z and 0 to 2 in y. The post's box below spans 3.5 to 4.5 in
    // z, so the two leave a gap and the nearer one has to be chosen.
    AddBox(sel->gameObject(), Vec3(0, 1, 0), Vec3(2, 2, 2));
    engine::GameObject* child = sel->scene()->CreateObject("Post", sel->gameObject());
    child->transform()->SetLocalPosition(Vec3(0, 0, 4));
    AddBox(child, Vec3(0), Vec3(1));
  });
  const Vec3 from(5, 1, 0), click(7, 7, 7);
  EXPECT_EQ(s->colliders.size(), 2u);
  EXPECT_EQ(s->GetClosestPoint(from), Vec3(1, 1, 0));
  EXPECT_EQ(s->GetClosestPoint(Vec3(0, 0, 6)), Vec3(0, 0, 4.5f));  // the child's box
  EXPECT_EQ(s->GetClosestPoint(Vec3(0, -0.2f, 0)), Vec3(0));       // the position itself is nearer
  struct Case {
    SelectableType type;
    Vec3 point, clicked;
  };
  // A surface uses the clicked point as given, even (7, 7, 7), which lies off both boxes; without
  // a click it falls back to its bounds. The other three types ignore the click.
  for (const Case& c : std::vector<Case>{{SelectableType::Interact, Vec3(0), Vec3(0)},
                                         {SelectableType::InteractBound, Vec3(1, 1, 0), Vec3(1, 1, 0)},
                                         {SelectableType::InteractSurface, Vec3(1, 1, 0), click},
                                         {SelectableType::CantInteract, Vec3(0), Vec3(0)}}) {
    s->type = c.type;
    EXPECT_EQ(s->GetClosestInteractPoint(from), c.point) << static_cast<int>(c.type);
    EXPECT_EQ(s->GetClosestInteractPoint(from, click), c.clicked) << static_cast<int>(c.type);
  }

  s->type = SelectableType::InteractBound;
  PlayerCharacter* player = MakePlayer(0, Vec3(3, 1, 0));
  // The face towards the player is at x = 1 and the range is 2, so x = 3 is the limit and still
  // counts. 3.1 is past it, until an interact_range of 0.2 covers the missing 0.1.
  EXPECT_FLOAT_EQ(s->GetUseRange(player), 2.f);
  EXPECT_TRUE(s->IsInUseRange(player));
  player->transform()->SetPosition(Vec3(3.1f, 1, 0));
  EXPECT_FALSE(s->IsInUseRange(player));
  player->interact_range = 0.2f;
  EXPECT_TRUE(s->IsInUseRange(player));
  EXPECT_FALSE(s->IsInUseRange(nullptr));

  EXPECT_FALSE(s->IsNearCamera(100.f));  // no camera
  MakeCamera(Vec3(0, 0, 10));
  // The camera is 10 from the object and the comparison is strict, so exactly 10 is not near. The
  // use range above differs: there the limit itself counts.
  EXPECT_TRUE(s->IsNearCamera(10.01f));
  EXPECT_FALSE(s->IsNearCamera(10.f));
}

// The run-time set, active_groups, starts out with the authored groups and is what AddGroup,
// RemoveGroup and HasGroup work on.
TEST_F(SelectableTest, GroupsChangeAtRunTime) {
  GroupData* stone = Find<GroupData>("stone");
  GroupData* water = Find<GroupData>("water");
  Selectable* s = MakeSelectable("Rock", Vec3(0), [&](Selectable* sel) { sel->groups = {stone}; });
  EXPECT_TRUE(s->HasGroup(stone));
  // An empty list holds no group that could match, so the answer is false and not "no demands, so
  // true".
  EXPECT_FALSE(s->HasGroup(std::vector<GroupData*>{}));
  s->AddGroup(water);
  // Adding a group twice keeps a single entry: stone and water make two, not three.
  s->AddGroup(water);
  EXPECT_EQ(s->active_groups.size(), 2u);
  s->RemoveGroup(stone);
  EXPECT_FALSE(s->HasGroup(stone));
  // One match is enough for the list form: stone is gone by now, water is still there.
  EXPECT_TRUE(s->HasGroup(std::vector<GroupData*>{stone, water}));
  EXPECT_EQ(s->groups.size(), 1u);  // the authored tags stay as they were
}

TEST_F(SelectableTest, DestroyAnnouncesAtOnceAndLeavesTheRegistriesWithTheObject) {
  Selectable* s = MakeSelectable("Log", Vec3(0));
  int announced = 0;
  s->onDestroy.Subscribe([&] { ++announced; });
  // The Ref turns false once the object is gone, so it can be asked after the delay, when a raw
  // pointer could no longer be used.
  engine::Ref<engine::GameObject> obj(s->gameObject());
  s->Destroy(1.f);
  EXPECT_EQ(announced, 1);
  // At 60 frames a second this is half of the one second delay: listeners have been told, but the
  // object lives on and is still listed. The 31 frames below bring the total to 61, just past the
  // delay.
  StepFrames(30);
  ASSERT_TRUE(obj);
  EXPECT_EQ(Selectable::GetAll().size(), 1u);
  StepFrames(31);
  EXPECT_FALSE(obj);
  EXPECT_TRUE(Selectable::GetAll().empty());
  EXPECT_TRUE(Selectable::GetAllActive().empty());
}

// The outline is a second set of meshes: one copy for each MeshRenderer, the later ones hung under
// the first, with every material slot replaced by the outline material.
TEST_F(SelectableTest, GeneratedOutlineCopiesEveryMeshAndFollowsTheHoverAFrameLate) {
  engine::Material bark, leaves, outline_material;
  Selectable* s = MakeSelectable("Tree", Vec3(1, 0, 0), [&](Selectable* sel) {
    sel->generate_outline = true;
    sel->outline_material = &outline_material;
    sel->transform()->SetLocalScale(Vec3(2));
    auto* renderer = sel->gameObject()->AddComponent<engine::MeshRenderer>();
    renderer->materials = {&bark, &leaves};
    engine::GameObject* crown = sel->scene()->CreateObject("Crown", sel->gameObject());
    crown->transform()->SetLocalPosition(Vec3(0, 2, 0));
    crown->transform()->SetLocalScale(Vec3(1.5f));
    crown->AddComponent<engine::MeshRenderer>()->materials = {&leaves};
  });
  auto* mouse = Make("Mouse", Vec3(0), [](engine::GameObject* o) { o->AddComponent<PlayerControlsMouse>(); })
                    ->GetComponent<PlayerControlsMouse>();
  StepFrames(1);
  ASSERT_TRUE(s->outline);
  engine::GameObject* first = s->outline.get();
  EXPECT_EQ(first->name, "OutlineMesh");
  EXPECT_EQ(first->parent(), s->gameObject());
  ASSERT_EQ(first->transform()->child_count(), 1);
  engine::GameObject* second = first->transform()->GetChild(0)->gameObject();
  EXPECT_EQ(second->name, "OutlineMesh");
  auto* r1 = first->GetComponent<engine::MeshRenderer>();
  auto* r2 = second->GetComponent<engine::MeshRenderer>();
  // One slot per original material: two for the tree's bark and leaves, one for the crown.
  EXPECT_EQ(r1->materials, (std::vector<engine::Material*>{&outline_material, &outline_material}));
  EXPECT_EQ(r2->materials, (std::vector<engine::Material*>{&outline_material}));
  EXPECT_FALSE(r1->cast_shadows || r1->receive_shadows || r2->cast_shadows || r2->receive_shadows);
  // The copy has to cover the crown exactly. The tree's scale of 2 turns the crown's offset of 2
  // into a height of 4, and 2 * 1.5 gives its scale of 3.
  EXPECT_NEAR(engine::Distance(second->transform()->position(), Vec3(1, 4, 0)), 0.f, 1e-5f);
  EXPECT_NEAR(engine::Distance(second->transform()->lossy_scale(), Vec3(3)), 0.f, 1e-4f);
  // The first copy is a child of the scaled tree, so it must add no scale of its own; taking the 2
  // over again would give 4.
  EXPECT_NEAR(engine::Distance(first->transform()->lossy_scale(), Vec3(2)), 0.f, 1e-4f);
  // A copied Selectable would enter the registry as an object of its own, which the count of one
  // below rules out too.
  EXPECT_EQ(first->GetComponent<Selectable>(), nullptr);
  EXPECT_FALSE(first->active_self());  // hidden from the first frame
  EXPECT_EQ(Selectable::GetAll().size(), 1u);

  // The hover flag follows the raycast list within the frame, while the outline shows the flag of
  // the frame before. Frame one sets the flag with the outline still hidden, frame two shows it,
  // and leaving takes the same two steps.
  mouse->raycast_list.insert(s);
  StepFrames(1);
  EXPECT_TRUE(s->IsHovered());
  EXPECT_FALSE(first->active_self());
  StepFrames(1);
  EXPECT_TRUE(first->active_self());
  mouse->raycast_list.clear();
  StepFrames(1);
  EXPECT_FALSE(s->IsHovered());
  EXPECT_TRUE(first->active_self());
  StepFrames(1);
  EXPECT_FALSE(first->active_self());
}

TEST_F(SelectableTest, OnPhonesTaggedObjectsGetAMergeHint) {
  // Add takes ownership and hands back a base pointer, hence the cast. The database keeps the
  // asset alive for the raw pointer that TheData holds.
  auto* assets = static_cast<AssetData*>(engine::AssetDatabase::Main().Add(std::make_unique<AssetData>()));
  assets->item_merge_fx = Find<engine::Template>("merge_fx");
  Make("Data", Vec3(0), [&](engine::GameObject* o) { o->AddComponent<TheData>()->assets = assets; });
  // The hints made so far, by target; each stands on its target with the template's rotation.
  auto targets = [this] {
    std::vector<Selectable*> out;
    for (ItemMergeFX* fx : scene()->FindObjectsOfType<ItemMergeFX>(true)) {
      // EXPECT_NE records a failure and carries on, so the check after it is needed before the
      // target is dereferenced.
      Selectable* target = fx->target.get();
      EXPECT_NE(target, nullptr);
      if (!target) continue;
      EXPECT_NEAR(engine::Distance(fx->transform()->position(), target->GetPosition()), 0.f, 1e-5f);
      EXPECT_NEAR(engine::Angle(fx->transform()->rotation(), engine::Euler(0, 90, 0)), 0.f, 0.01f);
      out.push_back(target);
    }
    return out;
  };
  // Tagged but made before the mobile switch. It is missing from the list checked further down as
  // well, so the hint is decided when an object starts and not afresh each frame.
  MakeSelectable("Desktop", Vec3(1, 0, 0), [&](Selectable* s) { s->groups = {Find<GroupData>("stone")}; });
  StepFrames(1);
  EXPECT_TRUE(targets().empty());
  EXPECT_EQ(scene()->Find("FX"), nullptr);

  TheGame::SetMobile(true);
  Selectable* rock = MakeSelectable("Rock", Vec3(2, 0, 3), [&](Selectable* s) { s->groups = {Find<GroupData>("stone")}; });
  MakeSelectable("Plain", Vec3(4, 0, 0));
  Selectable* pond = MakeSelectable("Pond", Vec3(5, 0, 0), [&](Selectable* s) { s->groups = {Find<GroupData>("water")}; });
  StepFrames(1);
  // The pond has a hint although no merge in the content targets water: carrying a group is
  // enough, and the object without one is passed over.
  EXPECT_EQ(targets(), (std::vector<Selectable*>{rock, pond}));
  // The hints share one parent object, which is created when first needed; in the desktop half
  // above it did not exist.
  engine::GameObject* fx = scene()->Find("FX");
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->transform()->child_count(), 2);
}

TEST_F(SelectableTest, TooltipShowsTheHoveredObjectsDefinitionOrItsOwnTexts) {
  ItemData* flint = ItemData::Get("flint");
  auto* mouse = Make("Mouse", Vec3(0), [](engine::GameObject* o) { o->AddComponent<PlayerControlsMouse>(); })
                    ->GetComponent<PlayerControlsMouse>();
  // The title is the object's name. item adds an Item that points to flint, which is the
  // definition an automatic tooltip can show.
  auto make = [&](const char* name, TooltipTargetType type, bool item) {
    return MakeSelectable(name, Vec3(0), [&](Selectable* s) {
      auto* tip = s->gameObject()->AddComponent<TooltipTarget>();
      tip->type = type;
      tip->title = name;
      tip->text = "about";
      if (item) s->gameObject()->AddComponent<Item>()->data = flint;
    });
  };
  // The three cover the choice of source: automatic with a definition, custom with a definition
  // that is ignored, and automatic with none.
  Selectable* stick = make("Stick", TooltipTargetType::Automatic, true);
  Selectable* sign = make("Sign", TooltipTargetType::Custom, true);
  Selectable* rock = make("Rock", TooltipTargetType::Automatic, false);
  StepFrames(1);
  const std::vector<Selectable*> all = {stick, sign, rock};
  auto tip = [](Selectable* s) { return s->GetComponent<TooltipTarget>(); };
  // Set well past the delay, so the missing hover is the one thing left that can refuse the
  // tooltip.
  mouse->using_timer = 1.f;
  for (Selectable* s : all) EXPECT_FALSE(tip(s)->CanShowTooltip(nullptr)) << "nothing hovered";

  // Hover is written by hand and no frame is stepped afterwards, since a frame would work it out
  // again from the empty raycast list.
  for (Selectable* s : all) s->is_hovered = true;
  mouse->using_timer = 0.25f;  // the pointer moved a quarter second ago
  EXPECT_FALSE(tip(stick)->CanShowTooltip(nullptr));
  // The pointer has to rest for a moment: 0.25 seconds is too short, 0.3 is enough.
  mouse->using_timer = 0.3f;
  for (Selectable* s : all) EXPECT_TRUE(tip(s)->CanShowTooltip(nullptr)) << s->gameObject()->name;
  EXPECT_EQ(tip(stick)->GetTooltipData(), flint);
  EXPECT_EQ(tip(sign)->GetTooltipData(), nullptr) << "a custom tooltip shows its own texts";
  EXPECT_EQ(tip(rock)->GetTooltipData(), nullptr) << "no definition: its own texts";
  EXPECT_FALSE(tip(rock)->CanShowTooltip(rock)) << "already its target";
  // The argument is the target shown at present. It refuses a repeat of itself but does not keep
  // another object from taking over.
  EXPECT_TRUE(tip(rock)->CanShowTooltip(stick));
}

}  // namespace
