// Real game controllers through SDL: a virtual SDL controller plugged in
// before the start is opened, one plugged in later arrives by event, its
// buttons and sticks reach the input snapshot, and unplugging it frees the
// slot.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "TestUtil.h"
#include "engine/input/Input.h"

using namespace engine;

namespace {

class GamepadTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Input::Reset();
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  }
  void TearDown() override {
    Input::CloseGamepads();
    Input::Reset();
    EngineTest::TearDown();
  }
  // SDL's events of the moment, into the snapshot, as the window's pump does.
  static void Pump() {
    Input::BeginFrame();
    SDL_Event e;
    while (SDL_PollEvent(&e)) Input::HandleEvent(e);
  }
  static int AttachPad() {
    return SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                     SDL_CONTROLLER_BUTTON_MAX, 0);
  }
};

TEST_F(GamepadTest, PadsPluggedBeforeOrAfterTheStartAreOpenedAndUnpluggingFreesThem) {
  std::string error;
  // Started here first so that the pad can be plugged in before the game opens its pads.
  ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) << SDL_GetError();
  const int first = AttachPad();
  ASSERT_GE(first, 0) << SDL_GetError();
  ASSERT_TRUE(Input::OpenGamepads(&error)) << error;
  Pump();
  EXPECT_TRUE(Input::IsGamepadConnected(0)) << "plugged in before the start";
  EXPECT_FALSE(Input::IsGamepadConnected(1));

  const int second = AttachPad();
  ASSERT_GE(second, 0) << SDL_GetError();
  Pump();
  EXPECT_TRUE(Input::IsGamepadConnected(1)) << "plugged in while playing";

  // Presses and sticks of the second pad reach slot 1.
  SDL_Joystick* stick = SDL_JoystickOpen(second);
  ASSERT_NE(stick, nullptr) << SDL_GetError();
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, -32767);  // pushed forward
  SDL_JoystickUpdate();
  Pump();
  EXPECT_TRUE(Input::GetGamepadButtonDown(1, GamepadButton::A));
  EXPECT_TRUE(Input::IsGamepadActive(1));
  EXPECT_FALSE(Input::GetGamepadButton(0, GamepadButton::A));
  EXPECT_NEAR(Input::GetGamepadAxis(1, GamepadAxis::LeftY), 1.f, 0.01f) << "y up";
  SDL_JoystickClose(stick);

  SDL_JoystickDetachVirtual(first);
  Pump();
  EXPECT_FALSE(Input::IsGamepadConnected(0));
  EXPECT_TRUE(Input::IsGamepadConnected(1));
  ASSERT_EQ(SDL_NumJoysticks(), 1);
  SDL_JoystickDetachVirtual(0);  // the second, now the only device
  Pump();
  EXPECT_FALSE(Input::IsGamepadConnected(1));
}

}  // namespace
