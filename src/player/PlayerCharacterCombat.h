#pragma once
// The player character's fighting: whether a target may be attacked, the
// attack sequence (wind-up, strikes, wind-out, cooldown) as a timed
// routine, melee damage or projectiles, damage taken after armour and
// invulnerability, and death.

#include "engine/content/Reflect.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/scene/Routine.h"

namespace engine {
class AudioClip;
class Template;
}  // namespace engine

namespace Kestrin {

class CraftData;
class Destructible;
class ItemData;
class PlayerAttributeLink;
class PlayerCharacter;

enum class PlayerAttackBehavior { AutoAttack = 0, ClickToHit = 10, NoAttack = 20 };
KESTRIN_ENUM_NAMES(PlayerAttackBehavior, {"AutoAttack", 0}, {"ClickToHit", 10}, {"NoAttack", 20})

class PlayerCharacterCombat : public engine::Component {
  KESTRIN_REFLECT(PlayerCharacterCombat)

 public:
  PlayerAttackBehavior attack_type = PlayerAttackBehavior::AutoAttack;
  int hand_damage = 5;          // without a usable weapon
  int base_armor = 0;
  float attack_range = 1.2f;    // reach without a weapon, and the least with one
  float attack_cooldown = 1.f;  // seconds between attacks without a weapon
  float attack_windup = 0.7f;
  float attack_windout = 0.4f;
  float attack_energy = 1.f;
  const engine::Template* hit_fx = nullptr;
  const engine::Template* death_fx = nullptr;
  engine::AudioClip* hit_sound = nullptr;
  engine::AudioClip* death_sound = nullptr;

  engine::Event<Destructible*, bool> onAttack;  // target (or none), ranged
  engine::Event<Destructible*> onAttackHit;
  engine::Event<> onDamaged;
  engine::Event<> onDeath;

  PlayerCharacter* character = nullptr;
  engine::RoutineHandle attack_routine = 0;
  float attack_timer = 0.f;  // since the last attack finished striking
  bool is_dead = false;
  bool is_attacking = false;

  template <class V>
  void Fields(V& v) {
    v("attack_type", attack_type);
    v("hand_damage", hand_damage);
    v("base_armor", base_armor);
    v("attack_range", attack_range);
    v("attack_cooldown", attack_cooldown);
    v("attack_windup", attack_windup);
    v("attack_windout", attack_windout);
    v("attack_energy", attack_energy);
    v("hit_fx", hit_fx);
    v("death_fx", death_fx);
    v("hit_sound", hit_sound);
    v("death_sound", death_sound);
  }

  // ---- permission ----
  bool CanAttack() const { return attack_type != PlayerAttackBehavior::NoAttack; }
  bool CanAttack(Destructible* target) const;
  // A click on the target attacks it (otherwise the click interacts).
  bool CanAutoAttack(Destructible* target) const;

  // ---- commands ----
  void Attack(Destructible* target) { DoAttack(target); }
  void Attack() { DoAttackNoTarget(); }
  void DoAttack(Destructible* target);
  void DoAttackNoTarget();
  void CancelAttack();
  void TakeDamage(int damage);
  void Kill();

  // ---- weapon ----
  ItemData* GetWeapon() const;      // the equipped weapon's definition, or none
  ItemData* GetAmmunition() const;  // the first item of the weapon's ammunition group held
  bool HasRangedWeapon() const;
  bool HasRangedProjectile() const;
  bool CanWeaponAttack() const;
  bool CanWeaponAttackRanged(Destructible* target) const;
  bool CanWeaponHitTarget(Destructible* target) const;

  // ---- numbers ----
  int GetAttackDamage(Destructible* target) const;
  float GetAttackRange() const;
  float GetAttackRange(Destructible* target) const;
  float GetTargetAttackRange(Destructible* target) const;
  bool IsAttackTargetInRange(Destructible* target) const;
  int GetAttackStrikes() const;
  int GetAttackStrikes(Destructible* target) const;
  float GetAttackStikesInterval() const;
  float GetAttackStikesInterval(Destructible* target) const;
  float GetAttackCooldown() const;
  float GetAttackWindup() const;
  float GetAttackWindout() const;
  float GetAttackAnimSpeed() const;
  engine::Vec3 GetProjectileSpawnPos() const;
  int GetArmor() const;

  bool IsAttacking() const { return is_attacking; }
  bool IsDead() const { return is_dead; }
  PlayerCharacter* GetCharacter() const { return character; }

  // Kill statistics of this player.
  int CountTotalKilled(const CraftData* data) const;
  void ResetKillCount(const CraftData* data);
  void ResetKillCount();

  void Awake() override;
  void Update() override;

 private:
  float BonusTotal(int bonus_type) const;
  float AttackMult() const;
  engine::Routine AttackRoutine(engine::Ref<Destructible> target);
  engine::Routine AttackNoTargetRoutine();
  void Strike(Destructible* target, bool ranged);
  void StrikeNoTarget();
  void Fire(ItemData* ammo, const engine::Vec3& pos, const engine::Vec3& dir, int damage, bool curved);
};

}  // namespace Kestrin
