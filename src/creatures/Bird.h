#pragma once
// A bird: it sits on the ground, takes off when a threat comes near or when
// it has sat long enough, flies out of sight, and later comes down again
// near its home point. A perched model and a flying model take turns; it
// can only be hit or selected while it sits. Its Character is authored
// without gravity, so it flies in straight lines.

#include <vector>

#include "engine/content/Reflect.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Animator;
class Collider;
}  // namespace engine

namespace Kestrin {

class Character;
class Destructible;

enum class BirdState { Sit = 0, Fly = 2, FlyDown = 4, Alerted = 5, Dead = 10 };
KESTRIN_ENUM_NAMES(BirdState, {"Sit", 0}, {"Fly", 2}, {"FlyDown", 4}, {"Alerted", 5}, {"Dead", 10})

class Bird : public engine::Component {
  KESTRIN_REFLECT(Bird)

 public:
  float wander_radius = 10.f;
  float fly_duration = 20.f;  // seconds in the air before coming down
  float sit_duration = 20.f;  // seconds on the ground before taking off by itself
  float detect_range = 5.f;
  float detect_angle = 360.f;
  float detect_360_range = 1.f;
  float reaction_time = 0.2f;
  engine::Ref<engine::Animator> sit_model;  // exactly one of the two models shows
  engine::Ref<engine::Animator> fly_model;

  template <class V>
  void Fields(V& v) {
    v("wander_radius", wander_radius);
    v("fly_duration", fly_duration);
    v("sit_duration", sit_duration);
    v("detect_range", detect_range);
    v("detect_angle", detect_angle);
    v("detect_360_range", detect_360_range);
    v("reaction_time", reaction_time);
    v("sit_model", sit_model);
    v("fly_model", fly_model);
  }

  // ---- run-time state ----
  Character* character = nullptr;
  Destructible* destruct = nullptr;
  std::vector<engine::Ref<engine::Collider>> colliders;
  BirdState state = BirdState::Sit;
  float state_timer = 99.f;
  engine::Vec3 start_pos{0.f};  // home
  engine::Vec3 target_pos{0.f};
  float update_timer = 0.f;

  void FlyAway();
  void StopFly();  // comes down near home, when there is ground to land on
  void Land();
  void StopMoving();
  void DetectThreat();
  // A point up in the sky around pos.
  void FindFlyPosition(const engine::Vec3& pos, float radius, engine::Vec3& fly_pos) const;
  // A point of the ground around pos; false when none was found.
  bool FindGroundPosition(const engine::Vec3& pos, float radius, engine::Vec3& ground_pos) const;

  BirdState GetState() const { return state; }
  bool IsDead() const { return state == BirdState::Dead; }
  bool IsFlying() const { return state == BirdState::Fly || state == BirdState::FlyDown; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void ShowModels(bool flying);
  void SetAnimatorsEnabled(bool enabled);
  void SetCollidersEnabled(bool enabled);
  bool CanSee(const engine::Vec3& pos, float distance) const;
  void OnDeath();
};

}  // namespace Kestrin
