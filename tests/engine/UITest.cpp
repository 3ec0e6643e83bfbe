/*
 * Checks where UI rectangles end up and which element gets the pointer. The layout tests set
 * anchors, pivots, scales and groups and read the computed corners, sizes and alphas back. The
 * event tests inject mouse or touch input, run a frame and look at clicks or at a log of handler
 * calls. The fixture supplies one overlay canvas, and its helpers place elements in canvas units
 * from the centre, where x runs right and y runs up. Input is handled during a frame, so handler
 * results are read after the frame has run.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

#include "UITestUtil.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"

using namespace engine;
using test::Track;

namespace {

class UILayoutTest : public test::UITest {};
class UIEventTest : public test::UITest {};

// A failure is reported at a line in here, so the table tests add a SCOPED_TRACE to tell which
// case it was.
void ExpectVec(Vec2 actual, Vec2 expected, float tol = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
}

}  // namespace

TEST_F(UILayoutTest, AnchorsPivotAndSizePlaceTheRectangle) {
  struct Case {
    const char* what;
    Vec2 anchor_min, anchor_max, pivot, pos, size_delta;
    Vec2 corner_min, corner_max;  // canvas coordinates
  };
  // The canvas spans -640..640 by -360..360. A stretched rectangle adds size_delta to the span of
  // its anchors, so 1280 - 20 = 1260 gives -630..630. The top-left case starts at the corner
  // (-640, 360), moves by (10, -10) to (-630, 350) and hangs down 50 from its pivot. The bottom
  // bar is 1280 - 40 = 1240 wide and rises from -360 + 20 = -340 to -280.
  const Case cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100.f, 50.f}, {200.f, 100.f}, {0.f, 0.f}, {200.f, 100.f}},
      {"stretched with a margin", {0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {0.f, 0.f}, {-20.f, -20.f},
       {-630.f, -350.f}, {630.f, 350.f}},
      {"top-left corner", {0.f, 1.f}, {0.f, 1.f}, {0.f, 1.f}, {10.f, -10.f}, {100.f, 50.f}, {-630.f, 300.f},
       {-530.f, 350.f}},
      {"bottom bar", {0.f, 0.f}, {1.f, 0.f}, {0.5f, 0.f}, {0.f, 20.f}, {-40.f, 60.f}, {-620.f, -340.f},
       {620.f, -280.f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* go = Element(c.what, nullptr, c.pos, c.size_delta);
    auto* rt = go->GetComponent<RectTransform>();
    rt->anchor_min = c.anchor_min;
    rt->anchor_max = c.anchor_max;
    rt->pivot = c.pivot;
    // No frame runs after the fields change, so the corners have to follow the current values.
    // Index 0 is the lower-left corner and index 2 the one opposite.
    auto corners = rt->GetCanvasCorners();
    ExpectVec(corners[0], c.corner_min);
    ExpectVec(corners[2], c.corner_max);
    ExpectVec(rt->GetSize(), c.corner_max - c.corner_min);
    EXPECT_EQ(rt->canvas(), canvas);
  }
}

TEST_F(UILayoutTest, CanvasScalesFromItsReferenceResolution) {
  struct Case {
    Vec2 screen;
    float match;
    float scale;
  };
  // The reference is 1280 x 720. Match 0 follows the width and match 1 the height. In between, the
  // ratios blend by powers and not linearly: for 1280 x 1440 they are 1 and 2, and the middle is
  // sqrt(1 * 2), about 1.414, not 1.5.
  const Case cases[] = {
      {{1280.f, 720.f}, 0.5f, 1.f},
      {{2560.f, 1440.f}, 0.5f, 2.f},
      {{1280.f, 1440.f}, 0.f, 1.f},
      {{1280.f, 1440.f}, 1.f, 2.f},
      {{1280.f, 1440.f}, 0.5f, std::sqrt(2.f)},
  };
  GameObject* box = Element("Box", nullptr, {100.f, 0.f}, {50.f, 50.f});
  auto* rt = box->GetComponent<RectTransform>();
  for (const Case& c : cases) {
    SCOPED_TRACE(ToString(Vec3(c.screen, c.match)));
    Input::SetScreenSize(c.screen);
    canvas->match_width_or_height = c.match;
    EXPECT_NEAR(canvas->GetScaleFactor(), c.scale, 1e-4f);
    // The canvas measures itself in its own units, so a 1280 x 1440 screen at scale 2 is 640 x
    // 720.
    ExpectVec(canvas->GetRect().size(), c.screen / c.scale, 1e-2f);
    // The offset of 100 units grows with the scale while the anchor stays at the screen centre. At
    // 2560 x 1440 and scale 2 this gives (1280 + 200, 720).
    ExpectVec(rt->GetScreenPosition(), c.screen * 0.5f + Vec2(100.f * c.scale, 0.f), 1e-2f);
    Vec2 back;
    ASSERT_TRUE(canvas->ScreenToCanvas(rt->GetScreenPosition(), back));
    ExpectVec(back, {100.f, 0.f}, 1e-3f);
    // The box reaches 25 units from its centre, so 20 units lie inside and 30 outside at any
    // scale.
    EXPECT_TRUE(rt->ContainsScreenPoint(rt->GetScreenPosition() + Vec2(20.f * c.scale)));
    EXPECT_FALSE(rt->ContainsScreenPoint(rt->GetScreenPosition() + Vec2(30.f * c.scale)));
  }
  // In this mode the factor is taken as set, whatever the size of the screen and the match value
  // left by the last case.
  canvas->scale_mode = CanvasScaleMode::ConstantPixelSize;
  canvas->scale_factor = 3.f;
  EXPECT_FLOAT_EQ(canvas->GetScaleFactor(), 3.f);
}

TEST_F(UILayoutTest, ChildrenFollowTheirParentsRotationAndScaleAndCanBePlaced) {
  GameObject* panel = Element("Panel", nullptr, {200.f, 100.f}, {400.f, 200.f});
  // The scale and the turn go on the parent, so the child's own position and size must keep their
  // local meaning.
  panel->transform()->SetLocalScale({2.f, 2.f, 1.f});
  panel->transform()->SetLocalEulerAngles({0.f, 0.f, 90.f});
  GameObject* icon = Element("Icon", panel, {50.f, 0.f}, {20.f, 20.f});
  auto* rt = icon->GetComponent<RectTransform>();
  // 50 units right of the panel's centre, scaled by 2 and turned a quarter
  // counter-clockwise: 100 units above it.
  ExpectVec(rt->GetCanvasPosition(), {200.f, 200.f});
  ExpectVec(rt->GetSize(), {20.f, 20.f});  // in its own units

  // Anchored to a corner of a stretched parent, through an object without a rectangle.
  GameObject* holder = scene()->CreateObject("Holder", canvas_object);
  GameObject* badge = Element("Badge", holder, {0.f, 0.f}, {10.f, 10.f});
  auto* brt = badge->GetComponent<RectTransform>();
  // The holder has no rectangle to anchor to, so the canvas rectangle is used and its upper-right
  // corner is (640, 360).
  brt->anchor_min = brt->anchor_max = {1.f, 1.f};
  ExpectVec(brt->GetCanvasPosition(), {640.f, 360.f});

  // Placing by a canvas point (a tooltip under the pointer) works in any parent.
  rt->SetCanvasPosition({-300.f, 40.f});
  ExpectVec(rt->GetCanvasPosition(), {-300.f, 40.f});
  Vec2 local;
  ASSERT_TRUE(rt->ScreenPointToLocalPoint(Screen({-300.f, 60.f}), local));
  ExpectVec(local, {10.f, 0.f});  // 20 units up the screen is 10 along the turned, doubled x axis

  // The last check reads the position again after this call, as a new size must not move the
  // element. Canvas (-300, 40) is screen pixel (340, 400).
  rt->SetSize({64.f, 32.f});
  ExpectVec(rt->GetSize(), {64.f, 32.f});
  EXPECT_EQ(rt->GetWorldPosition(), Vec3(Screen({-300.f, 40.f}), 0.f));  // overlay: screen pixels
}

TEST_F(UILayoutTest, CanvasGroupsMultiplyAlphaAndCombineFlags) {
  GameObject* panel = Element("Panel", nullptr, {0.f, 0.f}, {400.f, 400.f});
  GameObject* slot = Element("Slot", panel, {0.f, 0.f}, {50.f, 50.f});
  slot->AddComponent<Image>();
  auto* outer = panel->AddComponent<CanvasGroup>();
  auto* inner = slot->AddComponent<CanvasGroup>();
  outer->SetAlpha(0.5f);
  inner->SetAlpha(0.5f);
  outer->interactable = false;

  std::vector<UIElement> elements;
  // The panel has no graphic of its own, so the slot's image is the one element collected.
  canvas->CollectElements(elements);
  ASSERT_EQ(elements.size(), 1u);
  // Alphas multiply, 0.5 * 0.5 = 0.25, while a flag switched off in any group on the way up is off
  // for the element.
  EXPECT_FLOAT_EQ(elements[0].alpha, 0.25f);
  EXPECT_FALSE(elements[0].interactable);
  EXPECT_TRUE(elements[0].blocks_raycasts);
  EXPECT_FLOAT_EQ(elements[0].graphic->DrawColor(elements[0].alpha).a, 0.25f);
  EXPECT_FLOAT_EQ(CanvasGroup::Resolve(slot).alpha, 0.25f);

  // A fade never leaves 0..1; a group can cut itself off from its parents.
  outer->SetAlpha(outer->alpha() + 4.f);
  // 0.5 + 4 = 4.5 is cut to 1.
  EXPECT_FLOAT_EQ(outer->alpha(), 1.f);
  // NaN fails every comparison, so an ordinary clamp can let it through. It has to end as 0.
  inner->SetAlpha(std::nanf(""));
  EXPECT_FLOAT_EQ(inner->alpha(), 0.f);
  inner->SetAlpha(0.5f);
  // The outer group is still not interactable, so the flag coming back true shows that the parent
  // no longer counts.
  inner->ignore_parent_groups = true;
  elements.clear();
  canvas->CollectElements(elements);
  EXPECT_FLOAT_EQ(elements[0].alpha, 0.5f);
  EXPECT_TRUE(elements[0].interactable);

  // Inactive objects and disabled graphics are not drawn.
  slot->GetComponent<Image>()->SetEnabled(false);
  // The vector is emptied before it is handed over again, so the result holds this collection
  // alone.
  elements.clear();
  canvas->CollectElements(elements);
  EXPECT_TRUE(elements.empty());
}

TEST_F(UIEventTest, ClickReachesTheTopmostElementAndPassesThroughNonBlockingGroups) {
  // Along x, Below covers -100..100, Above -50..150 and the label 0..100, so x = 20 lies in all
  // three. Cover has no graphic and therefore is not among the hits.
  Button* below = ButtonAt("Below", nullptr, {0.f, 0.f}, {200.f, 200.f});
  GameObject* cover = Element("Cover", nullptr, {50.f, 0.f}, {200.f, 200.f});
  Button* above = ButtonAt("Above", cover, {0.f, 0.f}, {200.f, 200.f});
  GameObject* label = Element("Label", above->gameObject(), {0.f, 0.f}, {100.f, 40.f});
  label->AddComponent<Text>()->text = "OK";
  int below_clicks = 0, above_clicks = 0;
  below->onClick.Subscribe([&] { ++below_clicks; });
  above->onClick.Subscribe([&] { ++above_clicks; });

  // Where both overlap, the later sibling is on top; its label takes the hit
  // and the click goes up to the button.
  const Vec2 overlap = Screen({20.f, 0.f});
  auto hits = EventSystem::RaycastAll(overlap);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].gameObject, label);
  EXPECT_EQ(hits[1].gameObject, above->gameObject());
  EXPECT_EQ(hits[2].gameObject, below->gameObject());
  Click(overlap);
  EXPECT_EQ(above_clicks, 1);
  EXPECT_EQ(below_clicks, 0);

  // A group that does not block raycasts lets the pointer through to what lies below.
  auto* group = cover->AddComponent<CanvasGroup>();
  // The group sits on the parent, so it takes the button and its label out of the raycast
  // together.
  group->blocks_raycasts = false;
  Click(overlap);
  EXPECT_EQ(above_clicks, 1);
  EXPECT_EQ(below_clicks, 1);

  // Only the part that covers nothing else reports the pointer off the UI.
  EXPECT_TRUE(EventSystem::IsPointerOverUI(overlap));
  // x = 130 lies beyond Below, which ends at 100, so just the non-blocking button is there.
  EXPECT_FALSE(EventSystem::IsPointerOverUI(Screen({130.f, 0.f})));
  group->blocks_raycasts = true;
  EXPECT_TRUE(EventSystem::IsPointerOverUI(Screen({130.f, 0.f})));

  // A canvas with a higher sorting order lies over the first one.
  GameObject* top = scene()->CreateObject("Popup");
  auto* popup = top->AddComponent<Canvas>();
  // The order is what lifts the popup over the first canvas. The sheet covers -25..25, so x = 10
  // hits it.
  popup->sorting_order = 5;
  GameObject* sheet = scene()->CreateObject("Sheet", top);
  sheet->AddComponent<RectTransform>()->size_delta = {50.f, 50.f};
  sheet->AddComponent<Image>();
  StepFrames(1);
  hits = EventSystem::RaycastAll(Screen({10.f, 0.f}));
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits[0].gameObject, sheet);
  EXPECT_EQ(hits[0].canvas, popup);
  Click(Screen({10.f, 0.f}));
  // The sum is still the one click each button had before.
  EXPECT_EQ(below_clicks + above_clicks, 2);  // the sheet has no click handler: it swallows the click
}

TEST_F(UIEventTest, ButtonThatIsNotInteractableIgnoresClicks) {
  Button* button = ButtonAt("Craft", nullptr, {0.f, 0.f}, {100.f, 60.f});
  Button* under = ButtonAt("Under", nullptr, {0.f, 0.f}, {100.f, 60.f});
  // Siblings are drawn in order and the last one is on top, so the button created first has to be
  // moved behind the other in the list.
  button->gameObject()->transform()->SetSiblingIndex(1);  // on top of "Under"
  int clicks = 0, under_clicks = 0;
  button->onClick.Subscribe([&] { ++clicks; });
  under->onClick.Subscribe([&] { ++under_clicks; });
  ASSERT_EQ(EventSystem::RaycastAll(Screen({0.f, 0.f}))[0].gameObject, button->gameObject());

  button->interactable = false;
  Click(Screen({0.f, 0.f}));
  // Press is called without a pointer event, so the button itself has to check whether it is
  // interactable.
  button->Press();
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(under_clicks, 0);  // still covers what lies below
  // The disabled state is visible as well: the image carries the disabled tint.
  EXPECT_EQ(button->GetComponent<Image>()->tint, button->disabled_color);

  button->interactable = true;
  auto* group = canvas_object->AddComponent<CanvasGroup>();
  // The button's own flag is on again, so the group on the canvas object is what stops the click.
  group->interactable = false;  // a whole screen switched off
  Click(Screen({0.f, 0.f}));
  EXPECT_EQ(clicks, 0);

  group->interactable = true;
  Click(Screen({0.f, 0.f}));
  button->Press();
  // One click came through the pointer and one through Press.
  EXPECT_EQ(clicks, 2);

  // A press that is released elsewhere is no click.
  Frame([] {
    Input::InjectPointerMove(Screen({0.f, 0.f}));
    Input::InjectMouseButton(0, true);
  });
  EXPECT_TRUE(button->is_pressed());
  // The button reaches 50 units from the centre, so x = 300 is well off it. Moving and releasing
  // are separate frames, which makes the release happen away from the pressed button.
  Frame([] { Input::InjectPointerMove(Screen({300.f, 0.f})); });
  Frame([] { Input::InjectMouseButton(0, false); });
  EXPECT_EQ(clicks, 2);
  EXPECT_FALSE(button->is_pressed());
}

TEST_F(UIEventTest, PointerEnterAndExitFollowTheHoveredHierarchy) {
  GameObject* slot = Element("Slot", nullptr, {0.f, 0.f}, {100.f, 100.f});
  slot->AddComponent<Image>();
  GameObject* icon = Element("Icon", slot, {0.f, 0.f}, {40.f, 40.f});
  icon->AddComponent<Image>();
  std::vector<std::string> log;
  Track(slot, log);
  Track(icon, log);

  // The slot reaches 50 units from the centre and the icon 20, so (40, 40) touches the slot alone.
  Frame([] { Input::InjectPointerMove(Screen({40.f, 40.f})); });
  EXPECT_EQ(log, (std::vector<std::string>{"Slot:enter"}));
  EXPECT_TRUE(events->IsPointerOverGameObject());
  EXPECT_EQ(events->GetHovered(), slot);
  Frame([] { Input::InjectPointerMove(Screen({0.f, 0.f})); });  // onto the child: the slot stays entered
  Frame([] { Input::InjectPointerMove(Screen({45.f, 0.f})); });
  Frame([] { Input::InjectPointerMove(Screen({300.f, 0.f})); });
  // Going onto the icon and back adds no second enter for the slot, because the pointer stays
  // within its hierarchy all the time.
  EXPECT_EQ(log, (std::vector<std::string>{"Slot:enter", "Icon:enter", "Icon:exit", "Slot:exit"}));
  EXPECT_FALSE(events->IsPointerOverGameObject());

  // Right and left presses are told apart; the handler sees the button.
  log.clear();
  std::vector<PointerButton> buttons;
  slot->GetComponent<EventTrigger>()->onPointerDown.Subscribe(
      [&](PointerEventData& d) { buttons.push_back(d.button); });
  // The move and the press share a frame, and enter still has to come before down.
  Frame([] {
    Input::InjectPointerMove(Screen({45.f, 0.f}));
    Input::InjectMouseButton(1, true);
  });
  Frame([] { Input::InjectMouseButton(1, false); });
  EXPECT_EQ(log, (std::vector<std::string>{"Slot:enter", "Slot:down", "Slot:up", "Slot:click"}));
  ASSERT_EQ(buttons.size(), 1u);
  EXPECT_EQ(buttons[0], PointerButton::Right);
}

TEST_F(UIEventTest, TouchDragPressesOneSlotAndReleasesOverAnother) {
  GameObject* from = Element("From", nullptr, {-200.f, 0.f}, {100.f, 100.f});
  GameObject* to = Element("To", nullptr, {200.f, 0.f}, {100.f, 100.f});
  from->AddComponent<Image>();
  to->AddComponent<Image>();
  std::vector<std::string> log;
  Track(from, log);
  Track(to, log);
  PointerEventData up_data;
  // The event data is copied, because the reference belongs to the call and the checks run later.
  from->GetComponent<EventTrigger>()->onPointerUp.Subscribe([&](PointerEventData& d) { up_data = d; });

  Frame([] { Input::InjectTouch(0, TouchPhase::Began, Screen({-200.f, 0.f})); });
  EXPECT_TRUE(events->IsPointerOverGameObject(0));
  // The drag goes in steps of 50 through the gap between the slots, From ending at -150 and To
  // starting at 150, so the exit from one comes before the enter of the other.
  for (float x = -150.f; x <= 200.f; x += 50.f)
    Frame([x] { Input::InjectTouch(0, TouchPhase::Moved, Screen({x, 0.f})); });
  Frame([] { Input::InjectTouch(0, TouchPhase::Ended, Screen({200.f, 0.f})); });
  // The release goes to the slot that was pressed, though the finger is over the other one. No
  // click follows, since press and release met different objects. To is left at the end because a
  // lifted finger hovers over nothing.
  EXPECT_EQ(log, (std::vector<std::string>{"From:enter", "From:down", "From:exit", "To:enter", "From:up", "To:exit"}));
  EXPECT_EQ(up_data.press_position, Screen({-200.f, 0.f}));
  EXPECT_EQ(up_data.position, Screen({200.f, 0.f}));
  EXPECT_EQ(up_data.pointer_current.get(), to);  // where the drag ended: the drop target
  EXPECT_FALSE(events->IsPointerOverGameObject(0));

  // A tap shorter than a frame still presses and clicks.
  log.clear();
  Frame([] {
    // Both phases arrive within one frame, so the second must not replace the first before it is
    // handled.
    Input::InjectTouch(1, TouchPhase::Began, Screen({200.f, 0.f}));
    Input::InjectTouch(1, TouchPhase::Ended, Screen({200.f, 0.f}));
  });
  EXPECT_EQ(log, (std::vector<std::string>{"To:enter", "To:down", "To:up", "To:click", "To:exit"}));
}

TEST_F(UIEventTest, WorldSpaceCanvasesAreHitThroughTheCamera) {
  // The main camera at the origin looking along +z.
  Screen::SetSize(1280, 720);
  auto* camera = scene()->CreateObject("Camera")->AddComponent<Camera>();
  camera->field_of_view = 60.f;
  camera->near_clip_plane = 0.1f;
  camera->far_clip_plane = 100.f;
  // An HP bar 10 m ahead, 1 unit = 1 cm, facing away from the camera like
  // the camera does.
  GameObject* bar = scene()->CreateObject("HPBar");
  bar->transform()->SetPosition({0.f, 1.f, 10.f});
  // The canvas is 200 x 40 units, so at this scale it is 2 x 0.4 in the world.
  bar->transform()->SetLocalScale(Vec3(0.01f));
  auto* world = bar->AddComponent<Canvas>();
  world->render_mode = CanvasRenderMode::WorldSpace;
  world->size = {200.f, 40.f};
  GameObject* fill = scene()->CreateObject("Fill", bar);
  auto* frt = fill->AddComponent<RectTransform>();
  // Anchors at both corners and a zero size_delta make the fill cover the whole canvas.
  frt->anchor_min = {0.f, 0.f};
  frt->anchor_max = {1.f, 1.f};
  frt->size_delta = {0.f, 0.f};
  fill->AddComponent<Image>();
  StepFrames(1);

  Vec2 screen;
  ASSERT_TRUE(UICamera::WorldToScreen({0.f, 1.f, 10.f}, screen));
  EXPECT_NEAR(screen.x, 640.f, 1e-2f);
  // The point is 1 unit above the camera's axis, and screen y runs up, so it lies above the middle
  // row. At 60 degrees and depth 10 that is about 62 pixels.
  EXPECT_GT(screen.y, 360.f);
  Vec2 at;
  // 0.5 to the right of the canvas centre, divided by the scale 0.01, is 50 canvas units.
  ASSERT_TRUE(world->WorldToCanvas({0.5f, 1.f, 10.f}, at));
  ExpectVec(at, {50.f, 0.f}, 1e-2f);
  EXPECT_LT(glm::length(frt->GetWorldPosition() - Vec3(0.f, 1.f, 10.f)), 1e-4f);

  auto hits = EventSystem::RaycastAll(screen);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].gameObject, fill);
  // The distance runs from the camera to the hit point: sqrt(1 * 1 + 10 * 10), about 10.05.
  EXPECT_NEAR(hits[0].distance, std::sqrt(101.f), 0.05f);
  // The bar is about 12 pixels high on either side of its centre, so 200 pixels up is clear of it.
  EXPECT_TRUE(EventSystem::RaycastAll(screen + Vec2(0.f, 200.f)).empty());

  // The overlay lies over the world.
  GameObject* hud = Element("Hud", nullptr, screen - Vec2(640.f, 360.f), {20.f, 20.f});
  hud->AddComponent<Image>();
  hits = EventSystem::RaycastAll(screen);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].gameObject, hud);

  // No camera: world-space canvases can be neither seen nor hit.
  camera->SetEnabled(false);
  // The overlay works in screen pixels and needs no camera, so its element is still hit.
  hits = EventSystem::RaycastAll(screen);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].gameObject, hud);
}
