/*
 * Keeps a desired pose in a separate CameraTarget object and moves the camera toward it in
 * LateUpdate. Each frame reads the controls into current_rotate and current_zoom, settles the
 * cursor lock, then turns rotated_offset and the target's rotation in UpdateOrbit or UpdateFree.
 * Both end in ApplyTargetPose, which derives the position from the offset and writes the camera's
 * transform. Shake is added last, on top of that pose. Awake must run first, since it creates the
 * target and copies follow_offset.
 */
#include "player/TheCamera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/content/Serialize.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerControls.h"
#include "player/PlayerControlsMouse.h"
#include "ui/TheUI.h"

namespace Kestrin {

using engine::Quat;
using engine::Vec3;
namespace vec3 = engine::vec3;

KESTRIN_REFLECT_IMPL(TheCamera)

namespace {

// Turns position and rotation by the same world-space rotation, so the pivot keeps its place in
// the view. Normalising stops rounding errors from building up over many frames.
void RotateAround(engine::Transform* t, const Vec3& pivot, const Vec3& axis, float degrees) {
  const Quat q = engine::AngleAxis(degrees, axis);
  t->SetPositionAndRotation(pivot + q * (t->position() - pivot), glm::normalize(q * t->rotation()));
}

Vec3 Flat(Vec3 v) {
  v.y = 0.f;
  return engine::SafeNormalize(v);
}

// The controls of the first player: the camera follows that one.
PlayerControls* FirstControls() {
  if (PlayerCharacter* first = PlayerCharacter::GetFirst())
    if (PlayerControls* c = PlayerControls::Get(first->player_id)) return c;
  return PlayerControls::GetFirst();
}

}  // namespace

engine::Camera* TheCamera::GetCamera() {
  if (instance_ && instance_->cam) return instance_->cam;
  return engine::Camera::main();
}

void TheCamera::Awake() {
  instance_ = this;
  cam = GetComponent<engine::Camera>();
  rotated_offset = current_offset = follow_offset;
  engine::GameObject* target = scene()->CreateObject("CameraTarget");
  target->transform()->SetPositionAndRotation(transform()->position(), transform()->rotation());
  target_transform = target;
}

void TheCamera::Start() {
  if (PlayerControlsMouse* mouse = PlayerControlsMouse::Get())
    mouse->onRightClick.Subscribe(this, [this](Vec3) { ToggleLock(); });
}

void TheCamera::OnDestroy() {
  // Another camera may have taken over instance_ since; that one stays registered.
  if (instance_ == this) instance_ = nullptr;
}

void TheCamera::SetLockMode(bool locked) {
  // Outside Toggle mode LateUpdate calls this each frame; returning early keeps it from
  // overwriting the cursor visibility set there for gamepads.
  if (locked == is_locked) return;
  is_locked = locked;
  engine::Input::SetCursorLocked(locked);
  engine::Input::SetCursorVisible(!locked);
}

void TheCamera::ToggleLock() {
  if (freelook_mode == FreelookMode::Toggle) SetLockMode(!is_locked);
}

// The gamepad stick needs no cursor lock, so a pad turns the view freely in every mode but Never.
bool TheCamera::IsFreeRotation() const {
  if (freelook_mode == FreelookMode::Never) return false;
  if (is_locked) return true;
  const PlayerControls* c = FirstControls();
  return c && c->IsGamePad();
}

void TheCamera::MoveToTarget(const Vec3& target) {
  transform()->SetPosition(target + current_offset);
  if (engine::GameObject* t = target_transform.get()) t->transform()->SetPosition(target + current_offset);
  // Leftover speed would make SmoothDamp drift away from the new spot.
  current_vel = Vec3(0.f);
}

void TheCamera::Shake(float intensity, float duration) {
  shake_intensity = intensity;
  shake_timer = duration;
}

Quat TheCamera::GetRotation() const {
  const Vec3 front = GetFacingFront();
  // Looking straight up or down leaves no horizontal direction, hence the identity.
  return engine::SqrMagnitude(front) > 0.f ? engine::LookRotation(front, vec3::up) : engine::QuatIdentity();
}

Vec3 TheCamera::GetFacingFront() const { return Flat(transform()->forward()); }
Vec3 TheCamera::GetFacingRight() const { return Flat(transform()->right()); }
Quat TheCamera::GetFacingRotation() const { return GetRotation(); }

Vec3 TheCamera::GetAimDir(const PlayerCharacter* character, float distance) const {
  if (!character) return GetFacingDir();
  // The point lies on the camera's line of sight, so an aim from the character meets the view's
  // centre at that distance instead of running parallel to it.
  const Vec3 aim = transform()->position() + transform()->forward() * distance;
  return engine::SafeNormalize(aim - character->GetColliderCenter());
}

bool TheCamera::IsInside(const engine::Vec2& screen_pos) const {
  return cam && cam->pixel_rect().Contains(screen_pos);
}

void TheCamera::LateUpdate() {
  if (!follow_target) {
    if (PlayerCharacter* first = PlayerCharacter::GetFirst()) follow_target = first->gameObject();
    return;
  }
  if (!move_enabled) return;
  const float dt = engine::Time::delta_time;
  PlayerControls* c = FirstControls();
  PlayerControlsMouse* m = PlayerControlsMouse::Get();

  current_rotate = (c ? c->rotate_cam : 0.f) * rotate_speed;
  if (inverted_rotate) current_rotate = -current_rotate;
  if (m) current_rotate += m->rotate_value * rotate_speed_touch;

  if (m) current_zoom += m->zoom_value * zoom_speed_touch + m->mouse_scroll * zoom_speed;
  // Zoom is a fraction of the offset: with the default limits it runs from -1 (twice as far) to
  // 0.5 (half as far).
  current_zoom = std::clamp(current_zoom, -zoom_out_max, zoom_in_max);

  switch (freelook_mode) {
    case FreelookMode::Hold: SetLockMode(m && m->mouse_hold_right); break;
    case FreelookMode::Always: SetLockMode(true); break;
    case FreelookMode::Never: SetLockMode(false); break;
    case FreelookMode::Toggle: break;
  }

  if (c && c->IsGamePad()) engine::Input::SetCursorVisible(!is_locked && m && m->using_timer <= 1.f);

  engine::GameObject* target = follow_target.get();
  if (IsFreeRotation())
    UpdateFree(target, dt);
  else
    UpdateOrbit(target, dt);

  const TheUI* ui = TheUI::Get();
  // Only Toggle needs this: the other modes set the lock anew each frame in the switch above.
  if (is_locked && ui && ui->IsBlockingPanelOpened() && freelook_mode == FreelookMode::Toggle) SetLockMode(false);

  if (shake_timer > 0.f) {
    // Unscaled time lets a shake run out even when game time is slowed or stopped.
    shake_timer -= engine::Time::unscaled_delta_time;
    const float t = shake_timer;
    constexpr float pi = std::numbers::pi_v<float>;
    shake_vector = Vec3(std::cos(8.f * pi * t) * 0.02f, std::sin(7.f * pi * t) * 0.02f, 0.f);
    transform()->Translate(shake_vector * shake_intensity);
  }
}

void TheCamera::UpdateOrbit(engine::GameObject* target, float dt) {
  const float angle = current_rotate * dt;
  rotated_offset = engine::AngleAxis(angle, vec3::up) * rotated_offset;
  if (engine::GameObject* tt = target_transform.get())
    RotateAround(tt->transform(), target->transform()->position(), vec3::up, angle);
  ApplyTargetPose(target, dt);
}

void TheCamera::UpdateFree(engine::GameObject* target, float dt) {
  engine::GameObject* tt = target_transform.get();
  if (!tt) return;
  engine::Transform* t = tt->transform();
  PlayerControls* c = FirstControls();
  engine::Vec2 a(0.f);
  if (is_locked)
    if (PlayerControlsMouse* m = PlayerControlsMouse::Get()) a += m->GetMouseDelta();
  if (c && c->IsGamePad()) a += c->freelook;

  const Quat saved_rotation = t->rotation();
  const Vec3 saved_offset = rotated_offset;
  const Vec3 pivot = target->transform()->position();

  // The offset pitches by half the angle of the view: 2 degrees of view pitch go with 1 degree of
  // offset. It is turned first, while t->right() is still the axis from before this frame's turn.
  rotated_offset = engine::AngleAxis(dt * freelook_speed_y * a.y * -0.5f, t->right()) * rotated_offset;
  rotated_offset = engine::AngleAxis(freelook_speed_x * a.x * dt, vec3::up) * rotated_offset;
  RotateAround(t, pivot, t->right(), freelook_speed_y * -a.y * dt);
  RotateAround(t, pivot, vec3::up, a.x * freelook_speed_x * dt);

  // Never tip over the vertical.
  if (t->up().y < 0.2f) {
    // An up.y below 0.2 means a tilt of more than about 78 degrees. Rotation and offset go back
    // together, or they would drift apart; this drops the frame's yaw too. The position needs no
    // restoring, as ApplyTargetPose sets it.
    t->SetRotation(saved_rotation);
    rotated_offset = saved_offset;
  }
  ApplyTargetPose(target, dt);
}

void TheCamera::ApplyTargetPose(engine::GameObject* target, float dt) {
  // custom_offset is added after the zoom, so zooming does not scale it.
  current_offset = rotated_offset - rotated_offset * current_zoom + custom_offset;
  engine::GameObject* tt = target_transform.get();
  if (!tt) return;
  const Vec3 goal = target->transform()->position() + current_offset;
  tt->transform()->SetPosition(goal);
  const Quat goal_rot = tt->transform()->rotation();
  if (smooth_camera) {
    // At move_speed 10 and dt 0.02 the rotation closes a fifth of the gap in a frame, and the
    // position's smoothing time is 0.1 seconds.
    const Quat rot = engine::Slerp(transform()->rotation(), goal_rot, move_speed * dt);
    const float smooth_time = move_speed > 0.f ? 1.f / move_speed : 0.f;
    const Vec3 pos = engine::SmoothDamp(transform()->position(), goal, current_vel, smooth_time, dt);
    transform()->SetPositionAndRotation(pos, rot);
  } else {
    transform()->SetPositionAndRotation(goal, goal_rot);
  }
}

}  // namespace Kestrin
