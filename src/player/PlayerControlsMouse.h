#pragma once
// Pointer and touch controls, one per scene. Turns the mouse (or the first
// finger) into press, release, hold, long press and right click on the 3D
// world, finds the selectable or the floor point under the pointer and
// raises events the player characters, the camera, mounts and panels
// subscribe to; a drag on the world also works as a virtual joystick, and
// two fingers measure pinch and twist.

#include <unordered_set>

#include "engine/content/Reflect.h"
#include "engine/core/Math.h"
#include "engine/render/Ray.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"

namespace Kestrin {

class Selectable;

class PlayerControlsMouse : public engine::Component {
  KESTRIN_REFLECT(PlayerControlsMouse)

 public:
  int selectable_layer = -1;                 // layers searched for selectables
  int floor_layer = 1 << 9;                  // layers that count as floor
  float mobile_joystick_sensitivity = 0.08f;  // drag, in screen heights, of a full deflection
  float mobile_joystick_threshold = 0.02f;    // drag, in screen heights, that starts the joystick

  // Each carries the world point under the pointer.
  engine::Event<engine::Vec3> onClick, onRightClick, onLongClick, onHold, onRelease, onClickFloor;
  engine::Event<Selectable*, engine::Vec3> onClickObject;  // the object and the floor point

  float mouse_scroll = 0.f;
  engine::Vec2 mouse_delta{0.f};
  bool mouse_hold_left = false;
  bool mouse_hold_right = false;
  float using_timer = 1.f;  // seconds since the mouse moved or a button was held
  float hold_timer = 0.f;
  float hold_total_timer = 0.f;
  bool is_holding = false;
  bool has_mouse = false;
  bool can_long_click = false;
  engine::Vec2 hold_start{0.f};
  engine::Vec2 last_pos{0.f};
  engine::Vec3 floor_pos{0.f};  // world point of the last pointer ray
  bool joystick_active = false;
  engine::Vec2 joystick_pos{0.f};  // where the drag began
  engine::Vec3 joystick_dir{0.f};  // x right, y up, length at most 1
  float zoom_value = 0.f;
  float rotate_value = 0.f;
  bool is_zoom_mode = false;
  engine::Vec2 prev_touch1{0.f}, prev_touch2{0.f};
  std::unordered_set<Selectable*> raycast_list;  // selectables under the pointer ray

  template <class V>
  void Fields(V& v) {
    v("selectable_layer", selectable_layer);
    v("floor_layer", floor_layer);
    v("mobile_joystick_sensitivity", mobile_joystick_sensitivity);
    v("mobile_joystick_threshold", mobile_joystick_threshold);
  }

  static PlayerControlsMouse* Get() { return instance_; }

  // Pointer geometry (screen pixels from the lower-left corner).
  engine::Vec2 GetMousePosition() const;
  engine::Vec2 GetClampMousePos() const;
  // The clamped position while the cursor shows, else the screen centre.
  engine::Vec2 GetCursorPosition() const;
  engine::Vec2 GetScreenPos() const;  // 0..1 of the screen
  engine::Ray GetMouseCameraRay() const;
  engine::Vec3 GetMouseWorldPosition() const;  // the pointer at depth 10
  engine::Vec3 GetPointingPos() const { return floor_pos; }

  bool IsMouseOverUI() const;
  bool IsMouseInsideCamera() const;
  bool IsInGameplay() const { return !IsMouseOverUI() && IsMouseInsideCamera(); }

  void RaycastSelectables();
  void RaycastFloorPos();
  void MobileCheckRaycast() {
    RaycastSelectables();
    RaycastFloorPos();
  }
  Selectable* GetNearestRaycastList(const engine::Vec3& pos) const;
  // Selectables show their hover highlight from this.
  bool IsInRaycast(const Selectable* s) const { return raycast_list.count(const_cast<Selectable*>(s)) > 0; }
  const std::unordered_set<Selectable*>& GetRaycastList() const { return raycast_list; }

  bool HasMouse() const { return has_mouse; }
  bool IsUsingMouse() const { return using_timer <= 1.f; }
  bool IsMovingMouse(float offset = 0.1f) const { return using_timer <= offset; }
  float GetTimeSinceLastMouseMove() const { return using_timer; }
  bool IsMouseHold() const { return mouse_hold_left; }
  bool IsMouseHoldRight() const { return mouse_hold_right; }
  bool IsMouseHoldUI() const;  // the left button is held, wherever
  float GetMouseHoldDuration() const { return hold_total_timer; }
  float GetMouseScroll() const { return mouse_scroll; }
  engine::Vec2 GetMouseDelta() const { return mouse_delta; }
  float GetTouchZoom() const { return zoom_value; }
  float GetTouchRotate() const { return rotate_value; }
  bool IsDoubleTouch() const;
  bool IsJoystickActive() const { return joystick_active; }
  engine::Vec2 GetJoystickPos() const { return joystick_pos; }
  engine::Vec2 GetJoystickDir() const { return {joystick_dir.x, joystick_dir.y}; }

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

 private:
  void OnMouseClick();
  void OnMouseRelease();
  void OnRightClick();
  void OnLongClick();
  void OnMouseHold();
  void UpdateJoystick(bool pressed_in_world, bool over_ui);
  void UpdateTouches();

  bool joystick_pressed_ = false;  // the press that anchors the joystick began on the world

  static inline PlayerControlsMouse* instance_ = nullptr;
};

}  // namespace Kestrin
