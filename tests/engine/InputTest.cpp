/*
 * Feeds the static Input class with SDL events and injected input, and checks what game code reads
 * back within the same frame and after the next. BeginFrame starts a frame: it clears the pressed
 * and released flags, deltas, wheel and typed text, while keys and buttons that are down stay
 * held. Events therefore have to come after the BeginFrame of the frame that is to see them. SDL
 * events and Inject calls act on the same state, so a test may mix them.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdio>
#include <functional>

#include "TestUtil.h"
#include "engine/input/Input.h"

using namespace engine;

namespace {

// Input keeps its state in statics that outlive a test, so it is reset on both sides: no held key
// comes in from an earlier test or leaks into a later one.
class InputTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Input::Reset();
    // The expected positions below follow from this size: finger fractions are scaled by 800 and
    // 600, and y is flipped against a height of 600.
    Input::SetScreenSize({800.f, 600.f});
  }
  void TearDown() override {
    Input::Reset();
    EngineTest::TearDown();
  }
};

// The event starts zeroed, so its repeat field is 0 and a key-down counts as a fresh press unless
// the caller changes it.
SDL_Event KeyEvent(SDL_Keycode key, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = key;
  return e;
}

// Takes x and y as fractions of the screen, as SDL delivers them, not as pixels. Fingers are told
// apart by the finger id, since the touch device is the same for all.
SDL_Event FingerEvent(Uint32 type, SDL_FingerID finger, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = finger;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

}  // namespace

// The keys the controls bind by default, with their stored codes, SDL keys
// and the names that name lookups take.
TEST_F(InputTest, KeyTableMapsCodesSdlKeysAndNames) {
  struct Row {
    KeyCode code;
    int number;
    SDL_Keycode sdl;
    const char* name;
  };
  const Row rows[] = {
      {KeyCode::Space, 32, SDLK_SPACE, "space"},
      {KeyCode::LeftShift, 304, SDLK_LSHIFT, "left shift"},
      {KeyCode::LeftControl, 306, SDLK_LCTRL, "left ctrl"},
      {KeyCode::Q, 113, SDLK_q, "q"},
      {KeyCode::E, 101, SDLK_e, "e"},
      {KeyCode::C, 99, SDLK_c, "c"},
      {KeyCode::Return, 13, SDLK_RETURN, "return"},
      {KeyCode::RightShift, 303, SDLK_RSHIFT, "right shift"},
      {KeyCode::Backspace, 8, SDLK_BACKSPACE, "backspace"},
      {KeyCode::Escape, 27, SDLK_ESCAPE, "escape"},
      {KeyCode::W, 119, SDLK_w, "w"},
      {KeyCode::A, 97, SDLK_a, "a"},
      {KeyCode::S, 115, SDLK_s, "s"},
      {KeyCode::D, 100, SDLK_d, "d"},
      {KeyCode::UpArrow, 273, SDLK_UP, "up"},
      {KeyCode::DownArrow, 274, SDLK_DOWN, "down"},
      {KeyCode::RightArrow, 275, SDLK_RIGHT, "right"},
      {KeyCode::LeftArrow, 276, SDLK_LEFT, "left"},
      {KeyCode::Alpha0, 48, SDLK_0, "0"},
      {KeyCode::Alpha1, 49, SDLK_1, "1"},
      {KeyCode::Alpha9, 57, SDLK_9, "9"},
      {KeyCode::F1, 282, SDLK_F1, "f1"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Codes are checked as plain numbers because they are stored: renumbering the enum would make
    // saved bindings mean other keys.
    EXPECT_EQ(static_cast<int>(r.code), r.number);
    EXPECT_EQ(SdlFromKeyCode(r.code), r.sdl);
    EXPECT_EQ(KeyCodeFromSdl(r.sdl), r.code);
    EXPECT_EQ(KeyName(r.code), r.name);
    EXPECT_EQ(KeyCodeFromName(r.name), r.code);

    // Through the event pump: pressed for exactly one frame, held until released.
    Input::BeginFrame();
    Input::HandleEvent(KeyEvent(r.sdl, true));
    EXPECT_TRUE(Input::GetKeyDown(r.code));
    EXPECT_TRUE(Input::GetKeyDown(std::string_view(r.name)));
    // A new frame clears the pressed flag but leaves the key held until its key-up arrives.
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetKeyDown(r.code));
    EXPECT_TRUE(Input::GetKey(r.name));
    // The release also leaves the key up before the next row is tried.
    Input::HandleEvent(KeyEvent(r.sdl, false));
    EXPECT_TRUE(Input::GetKeyUp(r.code));
    EXPECT_FALSE(Input::GetKey(r.code));
  }
  // An unknown name gives None, and asking for its state reads as not pressed instead of failing.
  EXPECT_EQ(KeyCodeFromName("no such key"), KeyCode::None);
  EXPECT_FALSE(Input::GetKeyDown("no such key"));
}

TEST_F(InputTest, InjectedKeysGiveOneFramePressedAndReleasedFlags) {
  Input::BeginFrame();
  Input::InjectKeyDown(KeyCode::Space);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));
  EXPECT_TRUE(Input::AnyKeyDown());

  Input::BeginFrame();
  Input::InjectKeyDown(KeyCode::Space);  // still held: not pressed again
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_FALSE(Input::AnyKeyDown());
  EXPECT_TRUE(Input::GetKey("space"));

  Input::BeginFrame();
  Input::InjectKeyUp(KeyCode::Space);
  EXPECT_TRUE(Input::GetKeyUp("space"));
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));

  Input::BeginFrame();
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));

  // A tap shorter than a frame is still seen as pressed in that frame.
  Input::InjectKeyDown(KeyCode::Alpha3);
  // Both edges are kept for the frame although the key is no longer held at its end, so code that
  // looks only at the held state would miss the tap.
  Input::InjectKeyUp(KeyCode::Alpha3);
  EXPECT_TRUE(Input::GetKeyDown("3"));
  EXPECT_TRUE(Input::GetKeyUp("3"));
  EXPECT_FALSE(Input::GetKey("3"));

  // Key repeats from SDL are not new presses.
  Input::BeginFrame();
  SDL_Event down = KeyEvent(SDLK_e, true);
  Input::HandleEvent(down);
  Input::BeginFrame();
  // The same event is sent again in the next frame, now marked as a repeat, the way SDL reports a
  // key that is kept down.
  down.key.repeat = 1;
  Input::HandleEvent(down);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::E));
  EXPECT_TRUE(Input::GetKey(KeyCode::E));
}

TEST_F(InputTest, TouchDragDrivesTouchPhasesAndThePrimaryPointer) {
  Input::BeginFrame();
  Input::InjectTouch(0, TouchPhase::Began, {100.f, 100.f});
  ASSERT_EQ(Input::touch_count(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mouse_position(), Vec2(100.f, 100.f));
  EXPECT_FALSE(Input::mouse_present());  // a finger is not a mouse

  Input::BeginFrame();
  Input::InjectTouch(0, TouchPhase::Moved, {120.f, 130.f});
  // Two moves in one frame add up: from (100, 100) to (130, 160) the delta is (30, 60), not just
  // the (10, 30) of the last step.
  Input::InjectTouch(0, TouchPhase::Moved, {130.f, 160.f});
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).delta_position, Vec2(30.f, 60.f));
  EXPECT_EQ(Input::GetTouch(0).start_position, Vec2(100.f, 100.f));
  EXPECT_EQ(Input::mouse_delta(), Vec2(30.f, 60.f));
  // The axis is the pointer delta times 0.1, so 60 pixels give 6.
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), 6.f);
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetMouseButtonDown(0));

  // A second finger is listed but does not move the pointer.
  Input::BeginFrame();
  Input::InjectTouch(1, TouchPhase::Began, {500.f, 300.f});
  ASSERT_EQ(Input::touch_count(), 2);
  // No event came for the first finger in this frame, so its phase falls back to Stationary and
  // its delta to zero.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::GetTouch(0).delta_position, Vec2(0.f));
  EXPECT_EQ(Input::mouse_position(), Vec2(130.f, 160.f));

  Input::BeginFrame();
  Input::InjectTouch(0, TouchPhase::Ended, {130.f, 160.f});
  Input::InjectTouch(1, TouchPhase::Ended, {500.f, 300.f});
  EXPECT_EQ(Input::touch_count(), 2);  // ended fingers are listed for one more frame
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  // The pointer follows the first finger, so lifting it reads as releasing the left mouse button.
  EXPECT_TRUE(Input::GetMouseButtonUp(0));

  // Fingers that ended are removed only at this point, which gives the frame before it time to see
  // the Ended phase.
  Input::BeginFrame();
  EXPECT_EQ(Input::touch_count(), 0);
  EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(InputTest, SdlFingersAndMouseUseBottomLeftPixels) {
  // SDL gives fingers in 0..1 from the top-left corner.
  Input::BeginFrame();
  Input::HandleEvent(FingerEvent(SDL_FINGERDOWN, 77, 0.5f, 0.25f));
  ASSERT_EQ(Input::touch_count(), 1);
  EXPECT_EQ(Input::GetTouch(0).finger_id, 0);
  // x is 0.5 * 800 = 400. y is measured from the bottom, so (1 - 0.25) * 600 = 450.
  EXPECT_EQ(Input::GetTouch(0).position, Vec2(400.f, 450.f));
  Input::HandleEvent(FingerEvent(SDL_FINGERDOWN, 78, 0.1f, 0.1f));
  // SDL's ids 77 and 78 become small numbers, given out from 0 upwards.
  EXPECT_EQ(Input::GetTouch(1).finger_id, 1);

  Input::BeginFrame();
  Input::HandleEvent(FingerEvent(SDL_FINGERMOTION, 77, 0.5f, 0.5f));
  // Moving down the screen lowers y: the finger goes from 450 to 300, a delta of -150.
  EXPECT_EQ(Input::GetTouch(0).delta_position, Vec2(0.f, -150.f));
  Input::HandleEvent(FingerEvent(SDL_FINGERUP, 77, 0.5f, 0.5f));
  Input::BeginFrame();
  ASSERT_EQ(Input::touch_count(), 1);
  Input::HandleEvent(FingerEvent(SDL_FINGERDOWN, 79, 0.9f, 0.9f));
  // Finger 78 is now first in the list but keeps its id 1, and the new finger is second with id 0.
  // A place in the list is therefore not an id, and code that follows a finger across frames has
  // to compare finger_id.
  EXPECT_EQ(Input::GetTouch(1).finger_id, 0);  // the freed id is used again

  // Mouse events synthesised by SDL from touches are ignored: the fingers
  // already drive the pointer.
  Input::Reset();
  Input::BeginFrame();
  SDL_Event m{};
  m.type = SDL_MOUSEMOTION;
  m.motion.which = SDL_TOUCH_MOUSEID;
  m.motion.x = 10;
  m.motion.y = 10;
  Input::HandleEvent(m);
  EXPECT_FALSE(Input::mouse_present());

  // The same event from a real mouse is accepted, and only now does a mouse count as present.
  m.motion.which = 0;
  m.motion.x = 200;
  m.motion.y = 100;
  m.motion.xrel = 5;
  m.motion.yrel = 4;
  Input::HandleEvent(m);
  EXPECT_TRUE(Input::mouse_present());
  // SDL's y of 100 from the top becomes 600 - 100 = 500 from the bottom.
  EXPECT_EQ(Input::mouse_position(), Vec2(200.f, 500.f));
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.5f);
  // SDL's yrel of 4 points down, so the sign flips: -4 * 0.1 = -0.4.
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -0.4f);

  SDL_Event b{};
  b.type = SDL_MOUSEBUTTONDOWN;
  b.button.button = SDL_BUTTON_RIGHT;
  b.button.x = 200;
  b.button.y = 100;
  Input::HandleEvent(b);
  // The right button is number 1 here, which differs from SDL's own numbering.
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  SDL_Event w{};
  w.type = SDL_MOUSEWHEEL;
  w.wheel.preciseY = -2.f;
  Input::HandleEvent(w);
  // The wheel is passed on unscaled, unlike the mouse movement axes.
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), -2.f);
  Input::BeginFrame();
  EXPECT_EQ(Input::mouse_scroll_delta(), Vec2(0.f));
  EXPECT_EQ(Input::mouse_delta(), Vec2(0.f));
  // Movement and wheel last one frame, but the button stays held because no release was sent.
  EXPECT_TRUE(Input::GetMouseButton(1));
}

TEST_F(InputTest, GamepadAxesHaveADeadZoneAndButtonsEdgeFlags) {
  // A pad counts as connected once input for it has arrived, so this has to be asked before the
  // first injection.
  EXPECT_FALSE(Input::IsGamepadConnected(0));
  Input::BeginFrame();
  Input::InjectGamepadAxis(0, GamepadAxis::LeftX, 0.1f);
  Input::InjectGamepadAxis(0, GamepadAxis::LeftY, 0.8f);
  Input::InjectGamepadButton(0, GamepadButton::A, true);
  EXPECT_TRUE(Input::IsGamepadConnected(0));
  // 0.1 lies inside the dead zone and reads as exactly 0, while 0.8 lies outside and comes through
  // without rescaling.
  EXPECT_FLOAT_EQ(Input::GetGamepadAxis(0, GamepadAxis::LeftX), 0.f);
  EXPECT_FLOAT_EQ(Input::GetGamepadAxis(0, GamepadAxis::LeftY), 0.8f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.8f);
  EXPECT_TRUE(Input::GetGamepadButtonDown(0, GamepadButton::A));
  Input::BeginFrame();
  EXPECT_FALSE(Input::GetGamepadButtonDown(0, GamepadButton::A));
  EXPECT_TRUE(Input::GetGamepadButton(0, GamepadButton::A));
  Input::InjectKeyDown(KeyCode::S);
  // Keys and stick add up: S gives -1 and the stick still holds 0.8, so the axis reads -0.2.
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), -0.2f);
  EXPECT_FALSE(Input::GetGamepadButton(1, GamepadButton::A));
  // Asking for a pad that never sent anything gives neutral values, so callers need not check the
  // connection first.
  EXPECT_FLOAT_EQ(Input::GetGamepadAxis(7, GamepadAxis::LeftX), 0.f);
}

// Which device the player used last: a pad's press or a stick leaving its
// dead zone, against any key, pointer move, wheel or finger.
TEST_F(InputTest, ActivityTellsAPadFromTheKeyboardAndPointer) {
  Input::BeginFrame();
  Input::InjectGamepadAxis(0, GamepadAxis::LeftX, 0.1f);  // inside the dead zone
  EXPECT_FALSE(Input::IsGamepadActive(0));
  Input::InjectGamepadAxis(0, GamepadAxis::LeftX, 0.9f);
  EXPECT_TRUE(Input::IsGamepadActive(0));
  EXPECT_FALSE(Input::IsKeyboardOrPointerActive());
  Input::BeginFrame();
  // Only the step out of the dead zone counts as activity. Going from 0.9 to 0.95 stays outside
  // it, so a stick that is held or drifts a little does not keep claiming the player's attention.
  Input::InjectGamepadAxis(0, GamepadAxis::LeftX, 0.95f);  // held over: nothing new
  EXPECT_FALSE(Input::IsGamepadActive(0));
  // A button press counts even in a frame where the stick brought nothing new.
  Input::InjectGamepadButton(0, GamepadButton::B, true);
  EXPECT_TRUE(Input::IsGamepadActive(0));
  EXPECT_FALSE(Input::IsGamepadActive(1));

  const std::function<void()> others[] = {
      [] { Input::InjectKeyDown(KeyCode::W); },
      [] { Input::InjectPointerMove({10.f, 20.f}); },
      [] { Input::InjectMouseButton(1, true); },
      [] { Input::InjectWheel({0.f, 1.f}); },
      [] { Input::InjectTouch(0, TouchPhase::Began, {5.f, 5.f}); },
  };
  for (const auto& inject : others) {
    // The reset before each input makes sure that the one injected next is the sole cause of the
    // activity.
    Input::Reset();
    Input::BeginFrame();
    EXPECT_FALSE(Input::IsKeyboardOrPointerActive());
    inject();
    EXPECT_TRUE(Input::IsKeyboardOrPointerActive());
  }
}

// Typed text lasts a frame; while a text field has the keyboard the game's
// keys read as up, and the field still sees its editing keys.
TEST_F(InputTest, TypedTextLastsAFrameAndTextEntryHidesTheGameKeys) {
  Input::BeginFrame();
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // SDL's text field is a fixed array, so the copy is bounded by its size and always ends with a
  // zero.
  std::snprintf(e.text.text, sizeof e.text.text, "%s", "mi");
  Input::HandleEvent(e);
  Input::InjectText("ne");
  // Text from several events in one frame is joined in the order of arrival: "mi" and then "ne".
  EXPECT_EQ(Input::input_string(), "mine");
  Input::BeginFrame();
  EXPECT_EQ(Input::input_string(), "");

  Input::StartTextInput();
  Input::HandleEvent(KeyEvent(SDLK_e, true));
  Input::HandleEvent(KeyEvent(SDLK_BACKSPACE, true));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::E));
  EXPECT_FALSE(Input::GetKey("e"));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Backspace));
  // The field has its own query, which still sees the press that the normal one hides.
  EXPECT_TRUE(Input::GetTextKeyDown(KeyCode::Backspace));
  Input::StopTextInput();
  // The key-down was recorded all along and only hidden from reads. E was never released, so it
  // reads as held as soon as text entry stops.
  EXPECT_TRUE(Input::GetKey(KeyCode::E));
}
