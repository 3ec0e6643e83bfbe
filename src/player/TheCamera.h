#pragma once
// The camera controller of a game scene. It follows the first player at an
// offset the player turns (keys, stick, two-finger twist) and zooms (wheel,
// pinch), in orbit mode or in free look (mouse with the cursor locked, or
// the right stick, also pitches the view); it smooths, shakes, and answers
// what the rest of the game asks about the view: forward for movement, the
// focus point, the aim, and whether a screen point is inside the view.

#include "engine/content/Reflect.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Camera;
}

namespace Kestrin {

class PlayerCharacter;

enum class FreelookMode { Hold = 0, Toggle = 10, Always = 20, Never = 30 };
KESTRIN_ENUM_NAMES(FreelookMode, {"Hold", 0}, {"Toggle", 10}, {"Always", 20}, {"Never", 30})

class TheCamera : public engine::Component {
  KESTRIN_REFLECT(TheCamera)

 public:
  bool move_enabled = true;
  float move_speed = 10.f;    // rotation blend per second; 1 / position smoothing time
  float rotate_speed = 90.f;  // degrees per second per unit of rotate_cam
  float zoom_speed = 0.5f;    // per unit of mouse scroll
  float zoom_in_max = 0.5f;
  float zoom_out_max = 1.f;
  bool inverted_rotate = false;
  bool smooth_camera = true;
  float rotate_speed_touch = 10.f;
  float zoom_speed_touch = 1.f;
  FreelookMode freelook_mode = FreelookMode::Hold;
  float freelook_speed_x = 0.f;
  float freelook_speed_y = 0.f;
  engine::Ref<engine::GameObject> follow_target;  // the first player when empty
  engine::Vec3 follow_offset{0.f};

  engine::Vec3 current_vel{0.f};
  engine::Vec3 rotated_offset{0.f};
  engine::Vec3 current_offset{0.f};  // camera position minus the point it looks after
  engine::Vec3 custom_offset{0.f};
  float current_rotate = 0.f;
  float current_zoom = 0.f;
  engine::Ref<engine::GameObject> target_transform;  // "CameraTarget": the pose the camera moves toward
  bool is_locked = false;
  engine::Camera* cam = nullptr;
  engine::Vec3 shake_vector{0.f};
  float shake_timer = 0.f;
  float shake_intensity = 1.f;

  template <class V>
  void Fields(V& v) {
    v("move_enabled", move_enabled);
    v("move_speed", move_speed);
    v("rotate_speed", rotate_speed);
    v("zoom_speed", zoom_speed);
    v("zoom_in_max", zoom_in_max);
    v("zoom_out_max", zoom_out_max);
    v("inverted_rotate", inverted_rotate);
    v("smooth_camera", smooth_camera);
    v("rotate_speed_touch", rotate_speed_touch);
    v("zoom_speed_touch", zoom_speed_touch);
    v("freelook_mode", freelook_mode);
    v("freelook_speed_x", freelook_speed_x);
    v("freelook_speed_y", freelook_speed_y);
    v("follow_target", follow_target);
    v("follow_offset", follow_offset);
  }

  static TheCamera* Get() { return instance_; }
  // The instance's engine camera, else the scene's main camera.
  static engine::Camera* GetCamera();
  engine::Camera* GetCam() const { return cam; }

  void SetLockMode(bool locked);
  void ToggleLock();
  bool IsLocked() const { return is_locked; }
  bool IsFreeRotation() const;

  // Jumps so that the camera looks after `target` at once.
  void MoveToTarget(const engine::Vec3& target);
  void Shake(float intensity = 2.f, float duration = 0.5f);
  void SetOffset(const engine::Vec3& offset) { custom_offset = offset; }

  // The camera focus: used for distance-based optimisation and effects.
  engine::Vec3 GetTargetPos() const { return transform()->position() - current_offset; }
  engine::Vec3 GetTargetPosOffsetFace(float dist) const { return GetTargetPos() + GetFacingFront() * dist; }
  // About the vertical axis only, by the camera's yaw.
  engine::Quat GetRotation() const;
  // The camera's forward or right direction on the horizontal plane.
  engine::Vec3 GetFacingFront() const;
  engine::Vec3 GetFacingRight() const;
  engine::Vec3 GetFacingDir() const { return transform()->forward(); }
  engine::Quat GetFacingRotation() const;
  // From the character's collider centre toward the point `distance` ahead of the camera.
  engine::Vec3 GetAimDir(const PlayerCharacter* character, float distance = 10.f) const;
  bool IsInside(const engine::Vec2& screen_pos) const;

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void UpdateOrbit(engine::GameObject* target, float dt);
  void UpdateFree(engine::GameObject* target, float dt);
  void ApplyTargetPose(engine::GameObject* target, float dt);

  static inline TheCamera* instance_ = nullptr;
};

}  // namespace Kestrin
