#pragma once
// A creature a player can tame. Tamed, it follows its master, goes for
// enemies and digs up dig spots it finds near its master, and can be told
// to stay or be petted. Its master is kept in the saved state under its
// "master" sub-uid; taming an animal authored in the scene turns it into a
// trained-character record, so that it persists and travels with the
// player. Drives "Dig", "Pet", "Attack", "Death" and "Move" on its animator.

#include <string>

#include "creatures/PetState.h"
#include "engine/content/Reflect.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/scene/Routine.h"

namespace engine {
class Animator;
}

namespace Kestrin {

class Character;
class Destructible;
class PlayerCharacter;
class UniqueID;

class Pet : public engine::Component {
  KESTRIN_REFLECT(Pet)

 public:
  float follow_range = 3.f;     // catches up when the master is farther than this
  float detect_range = 5.f;     // finds enemies and dig spots this close, and gives up beyond it
  float wander_range = 4.f;
  float action_duration = 10.f; // least seconds of an attack before giving up by distance
  bool can_attack = false;
  bool can_dig = false;

  template <class V>
  void Fields(V& v) {
    v("follow_range", follow_range);
    v("detect_range", detect_range);
    v("wander_range", wander_range);
    v("action_duration", action_duration);
    v("can_attack", can_attack);
    v("can_dig", can_dig);
  }

  engine::Event<> onAttack;
  engine::Event<> onDamaged;
  engine::Event<> onDeath;
  engine::Event<> onPet;

  // ---- run-time state ----
  Character* character = nullptr;
  Destructible* destruct = nullptr;
  UniqueID* unique_id = nullptr;
  engine::Animator* animator = nullptr;  // first in children, may be none
  PetState state = PetState::Idle;
  engine::Vec3 start_pos{0.f};
  engine::Vec3 wander_target{0.f};
  engine::Ref<Destructible> attack_target;
  engine::Ref<engine::GameObject> action_target;  // the dig spot
  int master_player = -1;
  bool follow = false;
  float state_timer = 0.f;
  bool force_action = false;  // ordered: not given up by distance

  void TamePet(PlayerCharacter* player);
  void UntamePet();
  void Follow();
  void StopFollow();
  void PetPet();
  void AttackTarget(Destructible* target);
  void MoveToTarget(const engine::Vec3& pos);
  void StopAction();
  void ChangeState(PetState s);
  void DetectAction();
  void FindWanderTarget();

  bool PlayerIsFar(float distance) const;
  PlayerCharacter* GetMaster() const;
  bool HasMaster() const { return master_player >= 0; }
  bool IsMaster(const PlayerCharacter* player) const { return player && HasMaster() && GetMaster() == player; }
  bool IsFollow() const { return follow; }
  bool IsDead() const;
  bool IsMoving() const;
  const std::string& GetUID() const;
  PetState GetState() const { return state; }

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  std::string MasterKey() const;
  void SetAnimTrigger(const char* name);
  void UpdateDig();
  void UpdateAttack();
  engine::Routine DigRoutine();
  void OnAttack();
  void OnTakeDamage();
  void OnKill();
};

}  // namespace Kestrin
