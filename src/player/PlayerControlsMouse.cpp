/*
 * Turns the pointer and touches into world events, hover results, a virtual joystick and pinch and
 * twist values. Update tracks the press and its timers, and calls a gesture handler when a click,
 * release, long press or hold is due. Each handler gives up over the UI; otherwise it casts fresh
 * rays, filling raycast_list and floor_pos, and raises its events from them. Hovering refreshes
 * raycast_list alone, so within Update floor_pos moves only with gestures. The joystick is updated
 * before the touches because a second finger cancels it.
 */
#include "player/PlayerControlsMouse.h"

#include <algorithm>
#include <cmath>

#include "core/TheGame.h"
#include "engine/content/Serialize.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "player/PlayerCharacter.h"
#include "player/TheCamera.h"
#include "ui/PlayerUI.h"
#include "ui/TheUI.h"
#include "world/Selectable.h"

namespace Kestrin {

using engine::Input;
using engine::Vec2;
using engine::Vec3;

KESTRIN_REFLECT_IMPL(PlayerControlsMouse)

namespace {

Vec2 ScreenSize() {
  return {static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
}

// Signed angle in degrees from a to b, counter-clockwise positive (y up).
float SignedAngle2D(Vec2 a, Vec2 b) {
  // A vector of almost no length has no direction, so two fingers on one spot count as no turn.
  if (glm::length(a) < 1e-5f || glm::length(b) < 1e-5f) return 0.f;
  // The cross product over the dot product, so neither vector needs unit length: from (1, 0) to
  // (0, 2) is atan2(2, 0), or 90 degrees.
  return std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y) * engine::kRad2Deg;
}

}  // namespace

void PlayerControlsMouse::Awake() {
  instance_ = this;
  // Keeps the first Update from taking the pointer's starting position for a movement.
  last_pos = GetMousePosition();
}

void PlayerControlsMouse::OnDestroy() {
  // A later instance may have taken the slot in its own Awake and must keep it.
  if (instance_ == this) instance_ = nullptr;
}

// ---- pointer geometry --------------------------------------------------------------

Vec2 PlayerControlsMouse::GetMousePosition() const { return Input::mouse_position(); }

Vec2 PlayerControlsMouse::GetClampMousePos() const {
  return glm::clamp(GetMousePosition(), Vec2(0.f), ScreenSize());
}

Vec2 PlayerControlsMouse::GetCursorPosition() const {
  return Input::cursor_visible() ? GetClampMousePos() : ScreenSize() * 0.5f;
}

Vec2 PlayerControlsMouse::GetScreenPos() const {
  const Vec2 size = ScreenSize();
  const Vec2 p = GetMousePosition();
  // Not clamped: a pointer outside the window gives values below 0 or above 1.
  return {size.x > 0.f ? p.x / size.x : 0.f, size.y > 0.f ? p.y / size.y : 0.f};
}

engine::Ray PlayerControlsMouse::GetMouseCameraRay() const {
  engine::Camera* cam = TheCamera::GetCamera();
  // Callers get a valid ray even without a camera, starting at the world origin.
  if (!cam) return engine::Ray(Vec3(0.f), engine::vec3::forward);
  return cam->ScreenPointToRay(GetCursorPosition());
}

Vec3 PlayerControlsMouse::GetMouseWorldPosition() const {
  engine::Camera* cam = TheCamera::GetCamera();
  if (!cam) return Vec3(0.f);
  const Vec2 p = GetMousePosition();
  return cam->ScreenToWorldPoint(Vec3(p.x, p.y, 10.f));
}

bool PlayerControlsMouse::IsMouseOverUI() const { return engine::EventSystem::IsPointerOverUI(GetMousePosition()); }

bool PlayerControlsMouse::IsMouseInsideCamera() const {
  if (TheCamera* c = TheCamera::Get()) return c->IsInside(GetMousePosition());
  engine::Camera* cam = engine::Camera::main();
  return cam && cam->pixel_rect().Contains(GetMousePosition());
}

bool PlayerControlsMouse::IsMouseHoldUI() const { return Input::GetMouseButton(0); }
bool PlayerControlsMouse::IsDoubleTouch() const { return Input::touch_count() > 1; }

// ---- rays ----------------------------------------------------------------------------

void PlayerControlsMouse::RaycastFloorPos() {
  const engine::Ray ray = GetMouseCameraRay();
  engine::RaycastHit hit;
  float distance = 0.f;
  if (engine::Physics::Raycast(ray.origin, ray.direction, hit, 100.f, floor_layer, engine::QueryTriggers::Ignore)) {
    distance = hit.distance;
  } else {
    // The ground plane y = 0; a ray parallel to it or pointing away keeps
    // the previous point.
    if (std::abs(ray.direction.y) < 1e-6f) return;
    // Solves origin.y + t * direction.y = 0: from height 10 with direction.y = -0.5, t is 20.
    // Unlike the raycast, this point has no distance limit.
    const float t = -ray.origin.y / ray.direction.y;
    if (t < 0.f) return;
    distance = t;
  }
  floor_pos = ray.GetPoint(distance);
}

void PlayerControlsMouse::RaycastSelectables() {
  // Cleared before the early returns, so an open blocking panel or build mode leaves nothing to
  // hover and turns a click into a floor click.
  raycast_list.clear();
  if (const TheUI* ui = TheUI::Get(); ui && ui->IsBlockingPanelOpened()) return;
  if (const PlayerUI* hud = PlayerUI::GetFirst(); hud && hud->IsBuildMode()) return;
  const engine::Ray ray = GetMouseCameraRay();
  // An object with several colliders on the ray is entered once, because the list is a set.
  for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(ray.origin, ray.direction, 99.f, selectable_layer))
    if (Selectable* s = hit.collider->gameObject()->GetComponentInParent<Selectable>()) raycast_list.insert(s);
}

// Nearest to pos, not to the camera. Returns null when no clickable object lies closer than 99
// units.
Selectable* PlayerControlsMouse::GetNearestRaycastList(const Vec3& pos) const {
  Selectable* best = nullptr;
  float best_d = 99.f;
  for (Selectable* s : raycast_list) {
    if (!s->CanBeClicked()) continue;
    const float d = engine::Distance(s->GetPosition(), pos);
    if (d < best_d) {
      best = s;
      best_d = d;
    }
  }
  return best;
}

// ---- every frame -------------------------------------------------------------------

void PlayerControlsMouse::Update() {
  const float dt = engine::Time::delta_time;
  const Vec2 mouse = GetMousePosition();
  const bool over_ui = IsMouseOverUI();
  const bool in_world = !over_ui && IsMouseInsideCamera();
  const bool left_down = Input::GetMouseButtonDown(0);

  // The hold state is reset before the click event goes out, so subscribers see a new press and
  // not the previous one's timers.
  if (left_down && in_world) {
    hold_start = mouse;
    is_holding = true;
    can_long_click = true;
    hold_timer = hold_total_timer = 0.f;
    OnMouseClick();
  }
  // Not tied to a press on the world: letting go of a drag that began on the UI also raises
  // onRelease, unless the pointer is still over the UI.
  if (Input::GetMouseButtonUp(0)) OnMouseRelease();
  if (Input::GetMouseButtonDown(1) && in_world) OnRightClick();

  mouse_scroll = Input::mouse_scroll_delta().y;
  mouse_delta = Vec2(Input::GetAxis("Mouse X"), Input::GetAxis("Mouse Y"));

  if (glm::length(mouse - last_pos) > 0.01f) {
    using_timer = 0.f;
    last_pos = mouse;
  }

  mouse_hold_left = Input::GetMouseButton(0) && in_world;
  mouse_hold_right = Input::GetMouseButton(1) && in_world;
  if (mouse_hold_left || mouse_hold_right) using_timer = 0.f;
  // Added after the resets, so a frame with movement ends with using_timer at dt rather than 0.
  // has_mouse is never taken back here once set.
  using_timer += dt;
  if (using_timer <= 1.f) has_mouse = true;

  // Leaving the world or crossing the UI ends the hold for good; coming back with the button down
  // does not resume it. Moving 5 pixels from the start rules out a long click in the same way.
  is_holding = is_holding && mouse_hold_left;
  can_long_click = can_long_click && mouse_hold_left && glm::length(mouse - hold_start) < 5.f;

  if (is_holding) {
    hold_timer += dt;
    hold_total_timer += dt;
    // A still press fires the long click after 0.5 seconds and restarts hold_timer, so holds begin
    // about 0.2 seconds later and then repeat every frame. A press that starts dragging after 0.3
    // seconds is already past 0.2 and holds at once.
    if (can_long_click && hold_timer > 0.5f) {
      can_long_click = false;
      hold_timer = 0.f;
      OnLongClick();
    }
    if (!can_long_click && hold_timer > 0.2f) OnMouseHold();
  }

  // A mouse points without clicking: what is under it is hovered (outline,
  // tooltip). A touch screen has nothing under it between touches.
  if (!TheGame::IsMobile() && TheCamera::GetCamera()) {
    if (in_world)
      RaycastSelectables();
    else
      raycast_list.clear();
  }

  UpdateJoystick(left_down && in_world, over_ui);
  UpdateTouches();
}

void PlayerControlsMouse::UpdateJoystick(bool pressed_in_world, bool over_ui) {
  if (pressed_in_world) {
    joystick_pos = GetMousePosition();
    joystick_dir = Vec3(0.f);
    joystick_active = false;
    joystick_pressed_ = true;
  }
  if (!Input::GetMouseButton(0)) {
    joystick_active = false;
    joystick_dir = Vec3(0.f);
    joystick_pressed_ = false;
    return;
  }
  // A press that began on the UI (a slot being dragged, a button) never
  // drives the joystick, even once the finger reaches the world.
  if (over_ui || !joystick_pressed_) return;
  const float height = static_cast<float>(engine::Screen::height());
  if (height <= 0.f) return;
  // Both axes are divided by the height, so a drag counts the same in every direction whatever the
  // screen's shape.
  const Vec2 o = (GetMousePosition() - joystick_pos) / height;
  const float len = glm::length(o);
  if (len > mobile_joystick_threshold) joystick_active = true;
  const Vec2 dir = mobile_joystick_sensitivity > 0.f ? o / mobile_joystick_sensitivity : Vec2(0.f);
  const float dlen = glm::length(dir);
  // With the default settings and a height of 1000, a drag of 40 pixels gives 0.04 / 0.08 = 0.5,
  // and one of 100 pixels gives 1.25, cut to 1.
  joystick_dir = dlen > 1.f ? Vec3(dir / dlen, 0.f) : Vec3(dir, 0.f);
  // Back inside the threshold the direction drops to zero, but joystick_active stays set until the
  // button is released or two fingers touch.
  if (len < mobile_joystick_threshold) joystick_dir = Vec3(0.f);
}

void PlayerControlsMouse::UpdateTouches() {
  zoom_value = rotate_value = 0.f;
  if (Input::touch_count() != 2) {
    is_zoom_mode = false;
    return;
  }
  const Vec2 p1 = Input::GetTouch(0).position;
  const Vec2 p2 = Input::GetTouch(1).position;
  // The first frame with two fingers only records their positions, since there is nothing to
  // compare them with yet.
  if (is_zoom_mode) {
    const float height = static_cast<float>(engine::Screen::height());
    // Positive when the fingers spread: from 200 to 250 pixels apart on a height of 1000 gives
    // 0.05.
    if (height > 0.f) zoom_value = (glm::length(p1 - p2) - glm::length(prev_touch1 - prev_touch2)) / height;
    // A turn of 60 degrees within one frame is reported as 45.
    rotate_value = std::clamp(SignedAngle2D(prev_touch2 - prev_touch1, p2 - p1), -45.f, 45.f);
  }
  prev_touch1 = p1;
  prev_touch2 = p2;
  is_zoom_mode = true;
  joystick_active = false;
}

// ---- gestures ------------------------------------------------------------------------

void PlayerControlsMouse::OnMouseClick() {
  if (IsMouseOverUI()) return;
  // Refreshes both results first, because the search below measures from floor_pos and this
  // frame's hover pass has not run yet.
  MobileCheckRaycast();
  if (Selectable* s = GetNearestRaycastList(floor_pos)) {
    // onClick carries the object's own position here, while onClickObject carries the floor point.
    // A click on the floor sends floor_pos to both of its events.
    onClick.Raise(s->GetPosition());
    onClickObject.Raise(s, floor_pos);
  } else {
    onClick.Raise(floor_pos);
    onClickFloor.Raise(floor_pos);
  }
}

void PlayerControlsMouse::OnMouseRelease() {
  if (IsMouseOverUI()) return;
  MobileCheckRaycast();
  onRelease.Raise(floor_pos);
}

void PlayerControlsMouse::OnRightClick() {
  if (IsMouseOverUI()) return;
  MobileCheckRaycast();
  onRightClick.Raise(floor_pos);
}

void PlayerControlsMouse::OnLongClick() {
  if (IsMouseOverUI()) return;
  MobileCheckRaycast();
  onLongClick.Raise(floor_pos);
}

void PlayerControlsMouse::OnMouseHold() {
  if (IsMouseOverUI()) return;
  MobileCheckRaycast();
  onHold.Raise(floor_pos);
}

}  // namespace Kestrin
