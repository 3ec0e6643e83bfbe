#pragma once
// A wild ground animal: it wanders around its home point, notices players
// and hostile creatures in its view cone, and flees or attacks by its
// temperament; lures draw it closer. A state machine stepped every frame on
// top of the object's Character, with a threat scan twice a second; it
// drives the animal's animator ("Move", "Run", "Attack", "Damaged", "Death").

#include "engine/content/Reflect.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"

namespace engine {
class Animator;
class Transform;
}  // namespace engine

namespace Kestrin {

class Character;
class Destructible;
class PlayerCharacter;
class Selectable;

enum class AnimalState { Wander = 0, Alerted = 2, Escape = 4, Attack = 6, MoveTo = 10, Dead = 20 };
KESTRIN_ENUM_NAMES(AnimalState, {"Wander", 0}, {"Alerted", 2}, {"Escape", 4}, {"Attack", 6}, {"MoveTo", 10},
                   {"Dead", 20})

enum class AnimalBehavior {
  None = 0,             // does nothing at all
  Escape = 5,           // flees threats it sees
  PassiveEscape = 10,   // flees only when hurt
  PassiveDefense = 15,  // fights back only when hurt
  Aggressive = 20,      // attacks threats it sees, gives up when they get away
  VeryAggressive = 25,  // attacks threats it sees and never gives up by itself
};
KESTRIN_ENUM_NAMES(AnimalBehavior, {"None", 0}, {"Escape", 5}, {"PassiveEscape", 10}, {"PassiveDefense", 15},
                   {"Aggressive", 20}, {"VeryAggressive", 25})

enum class WanderBehavior {
  None = 0,        // stands still
  WanderNear = 10, // around its home point
  WanderFar = 20,  // around wherever it is, so it drifts
};
KESTRIN_ENUM_NAMES(WanderBehavior, {"None", 0}, {"WanderNear", 10}, {"WanderFar", 20})

class AnimalWild : public engine::Component {
  KESTRIN_REFLECT(AnimalWild)

 public:
  WanderBehavior wander = WanderBehavior::WanderNear;
  AnimalBehavior behavior = AnimalBehavior::PassiveEscape;
  float wander_speed = 2.f;
  float run_speed = 5.f;  // fleeing or attacking
  float wander_range = 10.f;
  float wander_interval = 10.f;
  float detect_range = 5.f;  // also the give-up distance
  float detect_angle = 360.f;
  float detect_360_range = 1.f;  // seen in every direction this close
  float reaction_time = 0.5f;
  float action_duration = 10.f;  // least seconds of fleeing or attacking before giving up

  template <class V>
  void Fields(V& v) {
    v("wander", wander);
    v("behavior", behavior);
    v("wander_speed", wander_speed);
    v("run_speed", run_speed);
    v("wander_range", wander_range);
    v("wander_interval", wander_interval);
    v("detect_range", detect_range);
    v("detect_angle", detect_angle);
    v("detect_360_range", detect_360_range);
    v("reaction_time", reaction_time);
    v("action_duration", action_duration);
  }

  engine::Event<> onAttack;
  engine::Event<> onDamaged;
  engine::Event<> onDeath;

  // ---- run-time state ----
  AnimalState state = AnimalState::Wander;
  Character* character = nullptr;
  Selectable* selectable = nullptr;
  Destructible* destruct = nullptr;
  engine::Animator* animator = nullptr;  // the first in the object or its children
  engine::Vec3 start_pos{0.f};           // home
  engine::Ref<PlayerCharacter> player_target;  // the threat: at most one of the two
  engine::Ref<Destructible> attack_target;
  engine::Vec3 wander_target{0.f};
  bool is_running = false;
  float state_timer = 99.f;  // so that the first hit is never ignored
  bool is_active = true;
  float lure_interest = 8.f;
  bool force_action = false;  // ordered from outside: not given up by distance
  float update_timer = 0.f;

  // ---- orders from scene scripts ----
  void AttackTarget(PlayerCharacter* target);
  void AttackTarget(Destructible* target);
  void EscapeTarget(PlayerCharacter* target);
  void EscapeTarget(Destructible* target);
  void MoveToTarget(const engine::Vec3& pos, bool run);
  void StopAction();
  void ChangeState(AnimalState s);

  // ---- queries ----
  bool HasAttackBehavior() const;
  bool HasEscapeBehavior() const;
  bool IsDead() const;
  bool IsActive() const { return is_active; }
  bool IsMoving() const;
  bool IsRunning() const { return IsMoving() && is_running; }
  const std::string& GetUID() const;
  engine::GameObject* GetTarget() const;
  AnimalState GetState() const { return state; }

  // Whether something at pos, distance away, is seen from `eye`: inside the
  // view cone of `angle` degrees about its forward, or closer than range_360.
  static bool IsInSight(const engine::Transform* eye, const engine::Vec3& pos, float distance, float angle,
                        float range_360);

  // The nearest threat within range that it sees; true when one was found
  // (the threat fields are left as they were otherwise).
  bool DetectThreat(float range);
  void ReactToThreat();
  void FindWanderTarget();

  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void SlowUpdate();
  void UpdateActivity();
  void TakeOrder(AnimalState s, PlayerCharacter* player, Destructible* object);
  bool CanSee(const engine::Vec3& pos, float distance) const;
  void OnAttack();
  void OnDamaged();
  void OnDamagedCharacter(Character* attacker);
  void OnDamagedPlayer(PlayerCharacter* attacker);
  void OnDeath();
  void SetAnimTrigger(const char* name);
};

}  // namespace Kestrin
