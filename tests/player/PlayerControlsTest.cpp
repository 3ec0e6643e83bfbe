// Keyboard and gamepad sampling, pointer gestures, the touch joystick,
// pinch and twist, and the on-screen joystick.

#include <gtest/gtest.h>

#include <vector>

#include "core/TheGame.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "player/JoystickMobile.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerControls.h"
#include "player/PlayerControlsMouse.h"
#include "player/PlayerTestUtil.h"
#include "player/TheCamera.h"

using namespace engine;
using namespace Kestrin;

namespace {

// Turns injected keys, gamepad hooks, pointer moves and touches into player commands and checks
// what the controls report. Input goes in through the callback of a Frame call, and the state is
// read after that frame has run, so a one-frame press must be read before the next Frame. Keys and
// gamepad are read from one controls component. The pointer tests share a fixture that logs the
// mouse component's events in order, and the drag, pinch, UI and on-screen joystick tests build on
// it. Durations are counted in frames of 0.02 s.
class PlayerControlsTest : public test::PlayerTest {
 protected:
  PlayerControls* Controls() {
    GameObject* go = scene()->CreateObject("Controls");
    return go->AddComponent<PlayerControls>();
  }
};

TEST_F(PlayerControlsTest, KeysGiveAUnitMoveOneFramePressesAndOneMenuStepPerPush) {
  PlayerControls* c = Controls();
  std::vector<Vec2> menu;
  std::vector<bool> moving, action;
  Frame([] {
    Input::InjectKeyDown(KeyCode::W);
    Input::InjectKeyDown(KeyCode::Space);
  });
  // Each pass reads first and steps afterwards, so index 0 shows the frame in which the keys went
  // down and the later entries show them held.
  for (int i = 0; i < 4; ++i) {
    menu.push_back(c->GetMenuMove());
    moving.push_back(c->IsMoving());
    action.push_back(c->IsPressAction());
    Frame();
  }
  EXPECT_EQ(menu, (std::vector<Vec2>{{0, 1}, {0, 0}, {0, 0}, {0, 0}}));
  EXPECT_EQ(moving, (std::vector<bool>{true, true, true, true}));
  EXPECT_EQ(action, (std::vector<bool>{true, false, false, false}));
  // The vertical input axis comes out on z, the ground plane's forward axis, with y left at 0.
  EXPECT_EQ(c->GetMove(), Vec3(0, 0, 1));

  Frame([] { Input::InjectKeyDown(KeyCode::D); });
  // W and D together would give (1, 0, 1) with length 1.41. The move is brought back to length 1,
  // about 0.71 on each axis, so diagonals are no faster.
  EXPECT_NEAR(Magnitude(c->GetMove()), 1.f, 1e-5f);
  EXPECT_NEAR(c->GetMove().x, c->GetMove().z, 1e-5f);
  EXPECT_EQ(c->GetMenuMove(), Vec2(0));  // still held: no second menu step
  // A frame with no direction held has to pass before the next push counts as a new menu step; D
  // pressed while W was down gave none.
  Frame([] {
    Input::InjectKeyUp(KeyCode::W);
    Input::InjectKeyUp(KeyCode::D);
  });
  Frame([] { Input::InjectKeyDown(KeyCode::S); });
  EXPECT_EQ(c->GetMenuMove(), Vec2(0, -1));
  EXPECT_TRUE(c->IsMenuPressDown());

  // Camera keys, and the arrows feed free look only with a gamepad.
  Frame([] {
    Input::InjectKeyUp(KeyCode::S);
    Input::InjectKeyDown(KeyCode::Q);
    Input::InjectKeyDown(KeyCode::UpArrow);
  });
  EXPECT_EQ(c->GetRotateCam(), -1.f);
  EXPECT_EQ(c->GetFreelook(), Vec2(0));
  EXPECT_TRUE(c->IsUIPressUp());
  // The arrow key is still down, so the same held key that gave no free look a moment ago now
  // gives (0, 1).
  c->gamepad_controls = true;
  Frame();
  EXPECT_EQ(c->GetFreelook(), Vec2(0, 1));
  EXPECT_FALSE(c->IsUIPressUp());  // the UI step was the first frame only
}

TEST_F(PlayerControlsTest, ALinkedGamepadAddsItsSticksAndPressesEveryFrame) {
  PlayerControls* c = Controls();
  Frame();
  int polled = 0, updates = 0;
  c->gamepad_linked = c->gamepad_controls = true;
  c->gamepad_move = [] { return Vec2(0.6f, 0.8f); };
  c->gamepad_freelook = [] { return Vec2(2.f, 0.f); };
  c->gamepad_menu = c->gamepad_dpad = [] { return Vec2(0, 1); };
  c->gamepad_camera = [] { return Vec2(0.5f, 0.f); };
  // Counts its calls, so the test can tell a hook that answered true from one that was not asked
  // at all.
  c->gamepad_action = [&] {
    ++polled;
    return true;
  };
  // These buttons all answer false, which leaves the action hook as the one button source that
  // reports a press.
  c->gamepad_attack = c->gamepad_jump = c->gamepad_craft = c->gamepad_use = c->gamepad_accept =
      c->gamepad_cancel = c->gamepad_pause = [] { return false; };
  c->gamepad_update = [&] { ++updates; };
  Frame([] { Input::InjectKeyDown(KeyCode::W); });
  EXPECT_NEAR(Magnitude(c->GetMove()), 1.f, 1e-5f);  // (0.6, 1.8) clamped
  // The stick's (2, 0) is longer than 1 and is cut to unit length.
  EXPECT_EQ(c->GetFreelook(), Vec2(1, 0));
  EXPECT_EQ(c->GetRotateCam(), 0.5f);
  EXPECT_TRUE(c->IsPressAction());
  EXPECT_EQ(polled, 1);
  Frame();
  // The hook still returns true in the second frame and counts as a press again. Unlike a key, a
  // hook gets no edge detection here, so it must itself report a press for one frame only.
  EXPECT_TRUE(c->IsPressAction());
  EXPECT_EQ(c->GetMenuMove(), Vec2(0, 2));  // menu + d-pad, no edge detection
  EXPECT_EQ(updates, 2);
  // A key press already set skips the hook.
  const int before = polled;
  // Space sets the action press before the gamepad is consulted, so the count of hook calls stays
  // where it was.
  Frame([] { Input::InjectKeyDown(KeyCode::Space); });
  EXPECT_EQ(polled, before);
  EXPECT_TRUE(PlayerControls::IsAnyGamePad());
}

// Logs the mouse component's events as short words in the order they arrive, so a test can compare
// the whole sequence or count one kind. The list grows through the test, and a test with several
// parts clears it between them.
class PointerTest : public test::PlayerTest {
 protected:
  // The floor and the camera come first because pointer positions are turned into world points
  // through them. The closing frame lets the scene run once before a test injects anything.
  void SetUp() override {
    PlayerTest::SetUp();
    Floor();
    CameraRig({0, 10, -10}, {0, 0, 0});
    m = Mouse();
    m->onClick.Subscribe([this](Vec3) { events.push_back("click"); });
    m->onClickFloor.Subscribe([this](Vec3 p) {
      events.push_back("floor");
      floor = p;
    });
    m->onLongClick.Subscribe([this](Vec3) { events.push_back("long"); });
    m->onHold.Subscribe([this](Vec3) { events.push_back("hold"); });
    m->onRelease.Subscribe([this](Vec3) { events.push_back("release"); });
    m->onRightClick.Subscribe([this](Vec3) { events.push_back("right"); });
    Frame();
  }
  int Count(const std::string& e) const { return static_cast<int>(std::count(events.begin(), events.end(), e)); }
  PlayerControlsMouse* m = nullptr;
  std::vector<std::string> events;
  // Written only by the floor click handler, so it holds the last clicked floor point and not the
  // current pointer position.
  Vec3 floor{0.f};
};

TEST_F(PointerTest, APressClicksAtOnceThenLongClicksAndHoldsWhileStill) {
  const Vec2 at = ScreenOf({2, 0, 1});
  Frame([&] {
    Input::InjectPointerMove(at);
    Input::InjectMouseButton(0, true);
  });
  EXPECT_EQ(events, (std::vector<std::string>{"click", "floor"}));
  EXPECT_NEAR(Distance(floor, {2, 0, 1}), 0.f, 0.02f);
  Frames(22);  // 0.46 s held
  EXPECT_EQ(Count("long"), 0);
  Frames(3);
  EXPECT_EQ(Count("long"), 1);
  Frames(8);
  EXPECT_EQ(Count("hold"), 0);  // holds follow 0.2 s after the long click
  Frames(4);
  const int holds = Count("hold");
  EXPECT_GE(holds, 1);
  Frames(3);
  EXPECT_EQ(Count("hold"), holds + 3);  // every frame from then on
  // The press frame counts too: 1 + 22 + 3 + 8 + 4 + 3 = 41 frames, or 0.82 s.
  EXPECT_NEAR(m->GetMouseHoldDuration(), 41 * kDt, 1e-3f);
  Frame([] { Input::InjectMouseButton(0, false); });
  EXPECT_EQ(Count("release"), 1);
  EXPECT_EQ(Count("long"), 1);
  EXPECT_FALSE(m->IsMouseHold());

  // A press that moves 5 pixels gives holds from 0.2 s on, never a long click.
  events.clear();
  Frame([&] { Input::InjectMouseButton(0, true); });
  Frame([&] { Input::InjectPointerMove(at + Vec2(6, 0)); });
  // With the press and the move this makes 12 frames, 0.24 s, just past the point where a moved
  // press begins to hold.
  Frames(10);
  EXPECT_EQ(Count("long"), 0);
  EXPECT_GT(Count("hold"), 0);
  // The left button is still down here; the right click is reported alongside it.
  Frame([] { Input::InjectMouseButton(1, true); });
  EXPECT_EQ(Count("right"), 1);
}

TEST_F(PointerTest, FloorPointsComeFromTheFloorLayerOrTheGroundPlane) {
  // A box off the floor layer is looked through; the floor below is found.
  Box("crate", {2, 0.5f, 1}, {1, 1, 1}, 0);
  // Aims at the middle of the crate's top face, at y = 1. A ray stopped by the crate would report
  // that height instead of 0.
  Click(ScreenOf({2, 1, 1}));
  EXPECT_NEAR(floor.y, 0.f, 0.01f);
  // Without a floor: the plane y = 0.
  scene()->Find("floor")->SetActive(false);
  Click(ScreenOf({3, 0, 4}));
  EXPECT_NEAR(Distance(floor, {3, 0, 4}), 0.f, 0.02f);
  // A ray above the horizon keeps the previous point.
  Frame([] { Input::InjectPointerMove({640, 700}); });
  TheCamera::Get()->transform()->SetRotation(Euler(-30, 0, 0));
  // Called directly, with no frame after the camera is turned, so the ray uses exactly the
  // rotation set above.
  m->RaycastFloorPos();
  EXPECT_EQ(m->GetPointingPos(), floor);
  // A press outside the camera's view is no click.
  events.clear();
  // The view is 1280 pixels wide, so x = 1400 lies beyond its right edge.
  Click({1400, 300});
  EXPECT_EQ(Count("click"), 0);
}

// One drag and what it should give: whether the joystick starts, and the length of its direction,
// which runs from 0 to 1.
struct JoystickCase {
  float drag;  // screen heights
  bool active;
  float deflection;
};

class JoystickTest : public PointerTest, public ::testing::WithParamInterface<JoystickCase> {};

TEST_P(JoystickTest, DragThresholdAndSensitivity) {
  const JoystickCase c = GetParam();
  const Vec2 start(640, 300);
  // The press gets a frame of its own so that its position becomes the anchor; the drag in the
  // next frame is measured from there.
  Frame([&] {
    Input::InjectPointerMove(start);
    Input::InjectMouseButton(0, true);
  });
  Frame([&] { Input::InjectPointerMove(start + Vec2(0, c.drag * 720.f)); });
  EXPECT_EQ(m->IsJoystickActive(), c.active);
  EXPECT_NEAR(glm::length(m->GetJoystickDir()), c.deflection, 1e-3f);
  if (c.active) {
    EXPECT_GT(m->GetJoystickDir().y, 0.f);
  }
  // The anchor stays at the press point, even for a drag too short to activate the joystick.
  EXPECT_EQ(m->GetJoystickPos(), start);
}

// Full deflection is reached at 0.08 of the screen height, so 0.03 gives 0.03 / 0.08 = 0.375 and
// 0.2 is capped at 1. A drag of 0.01, about 7 pixels, stays under the threshold.
INSTANTIATE_TEST_SUITE_P(Drags, JoystickTest,
                         ::testing::Values(JoystickCase{0.01f, false, 0.f}, JoystickCase{0.03f, true, 0.375f},
                                           JoystickCase{0.08f, true, 1.f}, JoystickCase{0.2f, true, 1.f}));

TEST_F(PointerTest, TheJoystickStaysActiveBackAtItsAnchorAndEndsWithASecondFinger) {
  const Vec2 start(640, 300);
  Frame([&] {
    Input::InjectTouch(0, TouchPhase::Began, start);
  });
  Frame([&] { Input::InjectTouch(0, TouchPhase::Moved, start + Vec2(40, 0)); });
  EXPECT_TRUE(m->IsJoystickActive());
  // The threshold decides only when the joystick starts. Back at the anchor its direction is zero
  // but it remains active.
  Frame([&] { Input::InjectTouch(0, TouchPhase::Moved, start); });
  EXPECT_TRUE(m->IsJoystickActive());
  EXPECT_EQ(m->GetJoystickDir(), Vec2(0));

  // A second finger: pinch mode, the joystick goes; zoom from the second frame.
  Frame([&] { Input::InjectTouch(1, TouchPhase::Began, start + Vec2(100, 0)); });
  EXPECT_FALSE(m->IsJoystickActive());
  EXPECT_TRUE(m->IsDoubleTouch());
  // Zoom and twist compare two frames, and the frame in which the second finger lands has no
  // earlier finger distance to compare with.
  EXPECT_EQ(m->GetTouchZoom(), 0.f);
  // The fingers go from 100 to 136 pixels apart along the same line, so the zoom is 36 pixels over
  // the 720 of the screen height and the twist is 0.
  Frame([&] {
    Input::InjectTouch(0, TouchPhase::Moved, start + Vec2(-36, 0));
    Input::InjectTouch(1, TouchPhase::Moved, start + Vec2(100, 0));
  });
  EXPECT_NEAR(m->GetTouchZoom(), 36.f / 720.f, 1e-4f);
  EXPECT_NEAR(m->GetTouchRotate(), 0.f, 1e-3f);
  // Twist: the second finger goes around the first, counter-clockwise.
  Frame([&] {
    // The factor 0.7071 keeps the distance at 136 pixels while the line between the fingers turns
    // by 45 degrees, which isolates the twist from the zoom.
    Input::InjectTouch(1, TouchPhase::Moved, start + Vec2(-36, 0) + Vec2(136, 136) * 0.70710678f);
  });
  EXPECT_NEAR(m->GetTouchRotate(), 45.f, 0.01f);
  EXPECT_NEAR(m->GetTouchZoom(), 0.f, 1e-3f);
  Frame([&] { Input::InjectTouch(1, TouchPhase::Moved, start + Vec2(-36, 0) + Vec2(-136, 0)); });
  EXPECT_EQ(m->GetTouchRotate(), 45.f);  // 135 degrees, clamped
}

TEST_F(PointerTest, APressThatBeginsOnTheUIIsNotTheWorlds) {
  GameObject* canvas_obj = scene()->CreateObject("Canvas");
  canvas_obj->AddComponent<Canvas>();
  scene()->CreateObject("EventSystem")->AddComponent<EventSystem>();
  GameObject* button = scene()->CreateObject("Button", canvas_obj);
  auto* rt = button->AddComponent<RectTransform>();
  // With its size of 200 by 100 the button covers x 540 to 740 and y 110 to 210, so the later drag
  // to y = 310 ends clear of it.
  rt->anchored_position = {0, -200};  // screen (640, 160)
  rt->size_delta = {200, 100};
  button->AddComponent<Image>();
  Frame();
  events.clear();
  const Vec2 on_button(640, 160);
  Frame([&] {
    Input::InjectPointerMove(on_button);
    Input::InjectMouseButton(0, true);
  });
  EXPECT_TRUE(m->IsMouseOverUI());
  EXPECT_TRUE(events.empty());
  // Dragged off the button onto the world: still no joystick, no hold.
  Frame([&] { Input::InjectPointerMove(on_button + Vec2(0, 150)); });
  // These 0.4 s are longer than the 0.2 s after which a moved press that began on the world would
  // hold.
  Frames(20);
  EXPECT_FALSE(m->IsJoystickActive());
  EXPECT_FALSE(m->IsMouseHold() && !events.empty());
  EXPECT_EQ(Count("click"), 0);
  EXPECT_EQ(Count("hold"), 0);
  EXPECT_EQ(Count("long"), 0);
  Frame([] { Input::InjectMouseButton(0, false); });
  EXPECT_EQ(Count("release"), 1);  // released on the world
}

TEST_F(PointerTest, TheOnScreenJoystickShowsOnlyOnPhonesWhileActive) {
  auto make = [&] {
    GameObject* canvas_obj = scene()->CreateObject("Canvas");
    canvas_obj->AddComponent<Canvas>();
    // The pin is assigned before EndBuild, so the joystick component has its reference when the
    // object is finished.
    scene()->BeginBuild();
    GameObject* go = scene()->CreateObject("Joystick", canvas_obj);
    go->AddComponent<RectTransform>()->size_delta = {160, 160};
    go->AddComponent<CanvasGroup>();
    go->AddComponent<Image>();
    GameObject* knob = scene()->CreateObject("Pin", go);
    auto* knob_rt = knob->AddComponent<RectTransform>();
    knob->AddComponent<Image>();
    auto* joy = go->AddComponent<JoystickMobile>();
    joy->pin = knob_rt;
    scene()->EndBuild();
    return joy;
  };
  JoystickMobile* desktop = make();
  EXPECT_FALSE(desktop->enabled());
  EXPECT_EQ(desktop->canvas->alpha(), 0.f);

  // Must be set before the second joystick is made: the first one had already switched itself off
  // when it was created without this flag.
  TheGame::SetMobile(true);
  JoystickMobile* joy = make();
  ASSERT_TRUE(joy->enabled());
  const Vec2 start(400, 300);
  Frame([&] { Input::InjectTouch(0, TouchPhase::Began, start); });
  Frame([&] { Input::InjectTouch(0, TouchPhase::Moved, start + Vec2(0, 0.04f * 720.f)); });
  Frames(5);
  // Six frames count: the one that moved the finger past the threshold and the five after it,
  // giving an alpha of 0.48.
  EXPECT_NEAR(joy->canvas->alpha(), 4.f * 6 * kDt, 1e-3f);  // fading in at 4 per second
  EXPECT_NEAR(Distance(Vec3(joy->rect->GetScreenPosition(), 0), Vec3(start, 0)), 0.f, 0.5f);
  // A drag of 0.04 is half of the 0.08 needed for full deflection, so the pin's full travel is 50
  // units.
  EXPECT_NEAR(joy->pin->anchored_position.y, 25.f, 0.01f);  // half deflection
  Frame([&] { Input::InjectTouch(0, TouchPhase::Ended, start); });
  Frames(3);
  EXPECT_LT(joy->canvas->alpha(), 4.f * 6 * kDt);
}

}  // namespace
