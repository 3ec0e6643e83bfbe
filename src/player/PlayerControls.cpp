/*
 * Samples the keyboard and an optional gamepad once per frame into plain fields that other code
 * reads through getters. Update settles whether the pad is in charge, clears last frame's values,
 * reads the keys, adds the pad's hooks on top in gamepad mode and then limits the lengths of move
 * and freelook. LinkGamepad supplies those hooks as closures over a pad number; Start calls it for
 * a linked object whose move hook is still empty. Instances share a registry and a pointer to the
 * one with the lowest id, which Awake and OnDestroy keep current.
 */
#include "player/PlayerControls.h"

#include <memory>

#include "engine/content/Serialize.h"
#include "engine/input/Input.h"
#include "player/TheCamera.h"

namespace Kestrin {

using engine::Input;
using engine::Vec2;
using engine::Vec3;

KESTRIN_REFLECT_IMPL(PlayerControls)

namespace {

// Shortens but never lengthens, so a half-tilted stick stays at half, and a zero vector skips the
// division.
Vec2 ClampLength(Vec2 v) {
  const float len = glm::length(v);
  return len > 1.f ? v / len : v;
}

// One frame of edge detection: a non-zero vector once per push.
void EdgeMove(Vec2 input, Vec2& out, bool& moved) {
  const float len = glm::length(input);
  // The flag latches on the push and releases only below 0.5, so a push held for ten frames writes
  // out once, and changing direction without letting go gives no second step. Otherwise out is
  // left untouched, so the caller must zero it beforehand.
  if (!moved && len > 0.5f) {
    out = input;
    moved = true;
  }
  if (len < 0.5f) moved = false;
}

}  // namespace

namespace {
using Controls = engine::OrderedRegistry<PlayerControls>;
}  // namespace

// Matches the id exactly, whereas GetFirst takes the lowest id present.
PlayerControls* PlayerControls::Get(int id) {
  return Controls::Find([id](const PlayerControls* c) { return c->player_id == id; });
}

bool PlayerControls::IsAnyGamePad() {
  return Controls::Find([](const PlayerControls* c) { return c->gamepad_controls; }) != nullptr;
}

bool PlayerControls::IsPressedByName(std::string_view name) const { return Input::GetKeyDown(name); }

void PlayerControls::Awake() {
  controls_.Join(this);
  // The strict comparison keeps the earlier instance when two share an id.
  if (!control_first || player_id < control_first->player_id) control_first = this;
  gamepad_controls = false;
}

void PlayerControls::Start() {
  // Linked in content but given no hooks by anybody: SDL's controller it is.
  if (gamepad_linked && !gamepad_move) LinkGamepad(gamepad_index >= 0 ? gamepad_index : player_id);
}

// Replaces every hook, gamepad_update included, so a second call switches over to another pad
// completely. The closures hold a copy of the pad number, so a later change to gamepad_index has
// no effect on them.
void PlayerControls::LinkGamepad(int pad) {
  using engine::GamepadAxis;
  using engine::GamepadButton;
  linked_pad_ = pad;
  gamepad_linked = true;
  auto stick = [pad](GamepadAxis x, GamepadAxis y) { return Vec2(Input::GetGamepadAxis(pad, x), Input::GetGamepadAxis(pad, y)); };
  auto down = [pad](GamepadButton b) { return Input::GetGamepadButtonDown(pad, b); };
  auto free_camera = [] {
    const TheCamera* cam = TheCamera::Get();
    return cam && cam->IsFreeRotation();
  };
  gamepad_move = [stick] { return stick(GamepadAxis::LeftX, GamepadAxis::LeftY); };
  // The right stick turns the camera, or looks around with a free camera.
  gamepad_freelook = [stick, free_camera] {
    return free_camera() ? stick(GamepadAxis::RightX, GamepadAxis::RightY) : Vec2(0.f);
  };
  // Complements gamepad_freelook: one of the two passes the right stick on, decided anew at each
  // call. With no camera it is this one.
  gamepad_camera = [stick, free_camera] {
    return free_camera() ? Vec2(0.f) : Vec2(stick(GamepadAxis::RightX, GamepadAxis::RightY).x, 0.f);
  };
  // Menus step once per push of the stick: the hook gives the push on its first frame only.
  auto menu_held = std::make_shared<bool>(false);
  // The flag sits behind a shared pointer so that copies of this function share one state. The
  // hook must be called once per frame, since a second call in the same frame would already see
  // the push as held and return zero.
  gamepad_menu = [stick, menu_held] {
    const Vec2 v = stick(GamepadAxis::LeftX, GamepadAxis::LeftY);
    const bool pushed = glm::length(v) > 0.5f;
    const bool first = pushed && !*menu_held;
    *menu_held = pushed;
    return first ? v : Vec2(0.f);
  };
  gamepad_dpad = [down] {
    Vec2 d(0.f);
    if (down(GamepadButton::DPadLeft)) d.x -= 1.f;
    if (down(GamepadButton::DPadRight)) d.x += 1.f;
    if (down(GamepadButton::DPadUp)) d.y += 1.f;
    if (down(GamepadButton::DPadDown)) d.y -= 1.f;
    return d;
  };
  gamepad_pause = [down] { return down(GamepadButton::Start); };
  // The south button jumps, as on most pads' games; north uses.
  gamepad_action = [down] { return down(GamepadButton::Y); };
  gamepad_accept = [down] { return down(GamepadButton::A); };
  gamepad_cancel = [down] { return down(GamepadButton::B); };
  gamepad_attack = [down] { return down(GamepadButton::X); };
  // Shares A with gamepad_accept, so one press sets press_jump, press_accept and press_ui_select
  // in the same frame.
  gamepad_jump = [down] { return down(GamepadButton::A); };
  gamepad_craft = [down] { return down(GamepadButton::Back); };
  gamepad_use = [down] { return down(GamepadButton::RightShoulder); };
  gamepad_update = nullptr;
}

void PlayerControls::UpdateGamepadMode() {
  // Without a linked pad the mode stays as other code set it.
  if (linked_pad_ < 0) return;
  // The order decides ties: an unplugged pad loses at once, and a pad used in the same frame as
  // the keyboard wins. When neither is used, the mode stays as it was.
  if (!Input::IsGamepadConnected(linked_pad_))
    gamepad_controls = false;
  else if (Input::IsGamepadActive(linked_pad_))
    gamepad_controls = true;
  else if (Input::IsKeyboardOrPointerActive())
    gamepad_controls = false;
}

void PlayerControls::OnDestroy() {
  // Leaving the registry comes first, or the search below could choose this dying object again.
  controls_.Leave();
  if (control_first == this) {
    control_first = nullptr;
    for (PlayerControls* c : Controls::All())
      if (!control_first || c->player_id < control_first->player_id) control_first = c;
  }
}

void PlayerControls::Update() {
  // Must precede the sampling, because the mode decides below whether the arrows look around and
  // whether the pad is read at all.
  UpdateGamepadMode();
  move = Vec3(0.f);
  freelook = menu_move = ui_move = Vec2(0.f);
  rotate_cam = 0.f;
  press_action = press_attack = press_jump = press_craft = false;
  press_accept = press_cancel = press_pause = false;
  press_ui_select = press_ui_use = press_ui_cancel = false;

  Vec2 keys(0.f), arrows(0.f);
  if (Input::GetKey(KeyCode::A)) keys.x -= 1.f;
  if (Input::GetKey(KeyCode::D)) keys.x += 1.f;
  if (Input::GetKey(KeyCode::W)) keys.y += 1.f;
  if (Input::GetKey(KeyCode::S)) keys.y -= 1.f;
  if (Input::GetKey(KeyCode::LeftArrow)) arrows.x -= 1.f;
  if (Input::GetKey(KeyCode::RightArrow)) arrows.x += 1.f;
  if (Input::GetKey(KeyCode::UpArrow)) arrows.y += 1.f;
  if (Input::GetKey(KeyCode::DownArrow)) arrows.y -= 1.f;

  if (Input::GetKey(cam_rotate_left)) rotate_cam -= 1.f;
  if (Input::GetKey(cam_rotate_right)) rotate_cam += 1.f;

  press_action = Input::GetKeyDown(action_key);
  press_attack = Input::GetKeyDown(attack_key);
  press_jump = Input::GetKeyDown(jump_key);
  press_craft = Input::GetKeyDown(craft_key);
  press_accept = Input::GetKeyDown(menu_accept);
  press_cancel = Input::GetKeyDown(menu_cancel);
  press_pause = Input::GetKeyDown(menu_pause);
  press_ui_select = Input::GetKeyDown(ui_select);
  press_ui_use = Input::GetKeyDown(ui_use);
  press_ui_cancel = Input::GetKeyDown(ui_cancel);

  move = Vec3(keys.x, 0.f, keys.y);
  // The arrows look around only in gamepad mode, but they navigate menus and panels in both.
  if (gamepad_controls) freelook = arrows;

  // Menus accept WASD as well as the arrows, panels the arrows alone, so walking does not move a
  // panel's selection.
  EdgeMove(keys + arrows, menu_move, menu_moved);
  EdgeMove(arrows, ui_move, ui_moved);

  if (gamepad_linked && gamepad_controls) {
    // A missing hook would be an integration fault; it reads as neutral.
    auto vec = [](const MoveAction& f) { return f ? f() : Vec2(0.f); };
    // A flag already set by a key short-circuits the test, so the hook is not called then.
    auto press = [](bool& flag, const PressAction& f) { flag = flag || (f && f()); };
    const Vec2 gmove = vec(gamepad_move);
    move += Vec3(gmove.x, 0.f, gmove.y);
    freelook += vec(gamepad_freelook);
    rotate_cam += vec(gamepad_camera).x;
    const Vec2 dpad = vec(gamepad_dpad);
    // Added after EdgeMove, so these pad values must already be one-frame steps, as LinkGamepad's
    // d-pad and menu hooks are.
    ui_move += dpad;
    menu_move += vec(gamepad_menu) + dpad;
    press(press_action, gamepad_action);
    press(press_attack, gamepad_attack);
    press(press_jump, gamepad_jump);
    press(press_craft, gamepad_craft);
    press(press_accept, gamepad_accept);
    press(press_cancel, gamepad_cancel);
    press(press_pause, gamepad_pause);
    press(press_ui_select, gamepad_accept);
    press(press_ui_use, gamepad_use);
    press(press_ui_cancel, gamepad_cancel);
    if (gamepad_update) gamepad_update();
  }

  // Keys and stick add up before this: W with the stick fully forward gives z = 2, cut to 1, and W
  // with D gives (1, 0, 1), cut to about 0.71 on each axis.
  move = engine::ClampMagnitude(move, 1.f);
  freelook = ClampLength(freelook);
}

}  // namespace Kestrin
