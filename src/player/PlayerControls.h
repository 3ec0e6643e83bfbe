#pragma once
// One player's keyboard (and optional gamepad) sampled once per frame into
// a movement vector, a free-look vector, a camera-rotation amount, one-frame
// press flags and edge-triggered menu and UI navigation vectors. It never
// acts on the world: the player character, the camera and the UI read it.

#include <functional>
#include <string_view>
#include <vector>

#include "engine/content/Reflect.h"
#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"
#include "engine/scene/Component.h"
#include "engine/scene/Registry.h"

namespace Kestrin {

using engine::KeyCode;

class PlayerControls : public engine::Component {
  KESTRIN_REFLECT(PlayerControls)

 public:
  // A gamepad integration fills these; each returns this frame's value.
  using MoveAction = std::function<engine::Vec2()>;
  using PressAction = std::function<bool()>;

  int player_id = 0;

  KeyCode action_key = KeyCode::Space;
  KeyCode attack_key = KeyCode::LeftShift;
  KeyCode jump_key = KeyCode::LeftControl;
  KeyCode cam_rotate_left = KeyCode::Q;
  KeyCode cam_rotate_right = KeyCode::E;
  KeyCode craft_key = KeyCode::C;
  KeyCode ui_select = KeyCode::Return;
  KeyCode ui_use = KeyCode::RightShift;
  KeyCode ui_cancel = KeyCode::Backspace;
  KeyCode menu_accept = KeyCode::Return;
  KeyCode menu_cancel = KeyCode::Backspace;
  KeyCode menu_pause = KeyCode::Escape;

  bool gamepad_controls = false;  // set false at creation
  bool gamepad_linked = false;    // authored true: linked to an SDL game controller at the start
  int gamepad_index = -1;         // which controller; -1 for the one numbered like player_id

  // With gamepad_linked and gamepad_controls every move and press hook must
  // be set; gamepad_update may be left empty.
  MoveAction gamepad_move, gamepad_freelook, gamepad_menu, gamepad_dpad, gamepad_camera;
  PressAction gamepad_pause, gamepad_action, gamepad_attack, gamepad_jump, gamepad_craft, gamepad_use,
      gamepad_accept, gamepad_cancel;
  std::function<void()> gamepad_update;

  // This frame's values.
  engine::Vec3 move{0.f};  // x right, z forward, length at most 1
  engine::Vec2 freelook{0.f};
  engine::Vec2 menu_move{0.f};
  engine::Vec2 ui_move{0.f};
  bool menu_moved = false;
  bool ui_moved = false;
  float rotate_cam = 0.f;
  bool press_action = false, press_attack = false, press_jump = false, press_craft = false;
  bool press_accept = false, press_cancel = false, press_pause = false;
  bool press_ui_select = false, press_ui_use = false, press_ui_cancel = false;

  template <class V>
  void Fields(V& v) {
    v("player_id", player_id);
    v("action_key", action_key);
    v("attack_key", attack_key);
    v("jump_key", jump_key);
    v("cam_rotate_left", cam_rotate_left);
    v("cam_rotate_right", cam_rotate_right);
    v("craft_key", craft_key);
    v("ui_select", ui_select);
    v("ui_use", ui_use);
    v("ui_cancel", ui_cancel);
    v("menu_accept", menu_accept);
    v("menu_cancel", menu_cancel);
    v("menu_pause", menu_pause);
    v("gamepad_linked", gamepad_linked);
    v("gamepad_index", gamepad_index);
  }

  engine::Vec3 GetMove() const { return move; }
  engine::Vec2 GetFreelook() const { return freelook; }
  float GetRotateCam() const { return rotate_cam; }
  engine::Vec2 GetUIMove() const { return ui_move; }
  engine::Vec2 GetMenuMove() const { return menu_move; }
  bool IsMoving() const { return engine::Magnitude(move) > 0.1f; }

  bool IsPressAttack() const { return press_attack; }
  bool IsPressAction() const { return press_action; }
  bool IsPressJump() const { return press_jump; }
  bool IsPressCraft() const { return press_craft; }
  bool IsPressMenuAccept() const { return press_accept; }
  bool IsPressMenuCancel() const { return press_cancel; }
  bool IsPressPause() const { return press_pause; }
  bool IsPressUISelect() const { return press_ui_select; }
  bool IsPressUIUse() const { return press_ui_use; }
  bool IsPressUICancel() const { return press_ui_cancel; }

  bool IsUIPressAny() const { return glm::length(ui_move) > 0.5f; }
  bool IsUIPressLeft() const { return ui_move.x < -0.5f; }
  bool IsUIPressRight() const { return ui_move.x > 0.5f; }
  bool IsUIPressUp() const { return ui_move.y > 0.5f; }
  bool IsUIPressDown() const { return ui_move.y < -0.5f; }
  bool IsMenuPressLeft() const { return menu_move.x < -0.5f; }
  bool IsMenuPressRight() const { return menu_move.x > 0.5f; }
  bool IsMenuPressUp() const { return menu_move.y > 0.5f; }
  bool IsMenuPressDown() const { return menu_move.y < -0.5f; }

  // The key with that engine key name ("space", "left shift") went down this frame.
  bool IsPressedByName(std::string_view name) const;

  bool IsGamePad() const { return gamepad_controls; }
  static bool IsAnyGamePad();

  // Fills the gamepad hooks from SDL's game controller `pad` (the left stick
  // moves, the right stick turns the camera or looks around, A uses and
  // accepts, B cancels, X attacks, Y jumps, Back crafts, Start pauses, the
  // right shoulder is the UI's use, the d-pad moves through menus and
  // panels). From then on the controls are in gamepad mode while the pad
  // was used last, and back on keys and pointer when those were; a pad
  // unplugged leaves gamepad mode, plugged in again it works at once.
  void LinkGamepad(int pad);
  int GetLinkedPad() const { return linked_pad_; }

  // Registry: the one with the lowest player_id, and all in creation order.
  static PlayerControls* Get(int player_id = 0);
  static PlayerControls* GetFirst() { return control_first; }
  // In creation order.
  static const std::vector<PlayerControls*>& GetAll() { return engine::OrderedRegistry<PlayerControls>::All(); }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void Update() override;

 private:
  void UpdateGamepadMode();
  int linked_pad_ = -1;

  static inline PlayerControls* control_first = nullptr;
  engine::OrderedRegistry<PlayerControls>::Link controls_;  // joined from Awake to OnDestroy
};

}  // namespace Kestrin
