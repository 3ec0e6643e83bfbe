#include "player/PlayerControlsGamepad.h"

#include "engine/content/Serialize.h"
#include "engine/input/Input.h"
#include "player/PlayerControls.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(PlayerControlsGamepad)

using engine::GamepadAxis;
using engine::GamepadButton;
using engine::Input;
using engine::Vec2;

void PlayerControlsGamepad::Start() {
  controls = PlayerControls::Get(player_id);
  if (controls) Link(controls);
}

void PlayerControlsGamepad::Link(PlayerControls* c) {
  const int pad = player_id;
  const float dead = dead_zone;
  auto stick = [pad, dead](GamepadAxis x, GamepadAxis y) {
    return [pad, dead, x, y] {
      const Vec2 v(Input::GetGamepadAxis(pad, x), Input::GetGamepadAxis(pad, y));
      return glm::length(v) < dead ? Vec2(0.f) : v;
    };
  };
  auto down = [pad](GamepadButton b) { return [pad, b] { return Input::GetGamepadButtonDown(pad, b); }; };
  c->gamepad_move = stick(GamepadAxis::LeftX, GamepadAxis::LeftY);
  c->gamepad_menu = stick(GamepadAxis::LeftX, GamepadAxis::LeftY);
  c->gamepad_freelook = stick(GamepadAxis::RightX, GamepadAxis::RightY);
  c->gamepad_camera = stick(GamepadAxis::RightX, GamepadAxis::RightY);
  c->gamepad_dpad = [pad] {
    auto held = [pad](GamepadButton b) { return Input::GetGamepadButton(pad, b) ? 1.f : 0.f; };
    return Vec2(held(GamepadButton::DPadRight) - held(GamepadButton::DPadLeft),
                held(GamepadButton::DPadUp) - held(GamepadButton::DPadDown));
  };
  c->gamepad_jump = down(GamepadButton::A);
  c->gamepad_accept = down(GamepadButton::A);
  c->gamepad_action = down(GamepadButton::X);
  c->gamepad_attack = down(GamepadButton::B);
  c->gamepad_cancel = down(GamepadButton::B);
  c->gamepad_craft = down(GamepadButton::Y);
  c->gamepad_use = down(GamepadButton::RightShoulder);
  c->gamepad_pause = down(GamepadButton::Start);
}

// The controls read the hooks in their own step; a pad plugged in or pulled
// out switches them over from the next frame.
void PlayerControlsGamepad::Update() {
  if (!controls) return;
  const bool connected = Input::IsGamepadConnected(player_id);
  controls->gamepad_linked = connected;
  controls->gamepad_controls = connected;
}

}  // namespace Kestrin
