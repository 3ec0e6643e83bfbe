#pragma once
// Hit points of a world object (trees, rocks, animals, constructions,
// plants, dig spots): damage after armour, a shake when hit, slow
// regeneration, an HP bar once damaged, and a death that drops loot, gives
// experience, empties an attached storage and removes the object from the
// world and the save. Hit points are saved under the object's uid + "_hp".

#include <string>
#include <vector>

#include "engine/content/Reflect.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"

namespace engine {
class AudioClip;
class Collider;
class Template;
}  // namespace engine

namespace Kestrin {

class Character;
class GroupData;
class PlayerCharacter;
class SData;
class Selectable;
class UniqueID;

enum class AttackGroup {
  Neutral = 0,     // attacked by the player (trees, rocks)
  Ally = 10,       // the player's side (constructions)
  Enemy = 20,      // hostile, attacked by a plain click
  CantAttack = 50,
};
KESTRIN_ENUM_NAMES(AttackGroup, {"Neutral", 0}, {"Ally", 10}, {"Enemy", 20}, {"CantAttack", 50})

class Destructible : public engine::Component {
  KESTRIN_REFLECT(Destructible)

 public:
  int hp = 100;  // the starting value as authored; the current one at run time
  int armor = 0;
  float hp_regen = 0.f;  // above 0.01: one point per game hour
  AttackGroup attack_group = AttackGroup::Neutral;
  GroupData* team_group = nullptr;
  GroupData* required_item = nullptr;  // must be equipped to attack it
  bool attack_melee_only = true;
  float hit_range = 1.f;
  int xp = 0;
  std::vector<SData*> loots;
  bool shake_on_hit = true;
  float destroy_delay = 0.f;  // seconds between death and removal
  engine::Ref<engine::GameObject> attack_center;
  const engine::Template* hp_bar = nullptr;
  const engine::Template* hit_fx = nullptr;
  const engine::Template* death_fx = nullptr;
  engine::AudioClip* hit_sound = nullptr;
  engine::AudioClip* death_sound = nullptr;

  template <class V>
  void Fields(V& v) {
    v("hp", hp);
    v("armor", armor);
    v("hp_regen", hp_regen);
    v("attack_group", attack_group);
    v("team_group", team_group);
    v("required_item", required_item);
    v("attack_melee_only", attack_melee_only);
    v("hit_range", hit_range);
    v("xp", xp);
    v("loots", loots);
    v("shake_on_hit", shake_on_hit);
    v("destroy_delay", destroy_delay);
    v("attack_center", attack_center);
    v("hp_bar", hp_bar);
    v("hit_fx", hit_fx);
    v("death_fx", death_fx);
    v("hit_sound", hit_sound);
    v("death_sound", death_sound);
  }

  engine::Event<Character*> onDamagedByCharacter;
  engine::Event<PlayerCharacter*> onDamagedByPlayer;
  engine::Event<> onDamaged;
  engine::Event<> onDeath;

  // Runtime.
  bool dead = false;
  Selectable* select = nullptr;
  UniqueID* unique_id = nullptr;
  std::vector<engine::Ref<engine::Collider>> colliders;
  int max_hp = 100;
  float hp_regen_val = 0.f;
  engine::Ref<engine::GameObject> hbar;
  engine::Vec3 shake_center{0.f};
  engine::Vec3 shake_vector{0.f};
  bool is_shaking = false;
  float shake_timer = 0.f;
  float shake_intensity = 1.f;

  // ---- damage ----
  void TakeDamage(Character* attacker, int damage);
  void TakeDamage(PlayerCharacter* attacker, int damage);
  void TakeDamage(int damage);
  void ApplyDamage(int damage);  // the hit without the death check
  void Heal(int value);

  // ---- death and its steps ----
  void Kill();
  void KillNoLoot();  // no loot, experience, storage drop or effects
  void KillIn(float delay);  // Kill after delay seconds of game time
  void KillFX();
  void GiveXPLoot();
  void DropStorage();
  void SpawnLoots();
  void SpawnLoot(SData* item, int quantity = 1);
  engine::Vec3 GetLootRandomPos() const;

  void ShakeFX(float intensity = 1.f, float duration = 0.2f);

  // ---- queries ----
  bool HasUID() const { return !GetUID().empty(); }
  const std::string& GetUID() const;
  std::string GetHpUID() const;  // uid + "_hp", "" without a uid
  bool IsDead() const { return dead; }
  int GetMaxHP() const { return max_hp; }
  Selectable* GetSelectable() const { return select; }
  engine::Vec3 GetCenter() const;
  bool CanBeAttacked() const { return attack_group != AttackGroup::CantAttack && !dead; }
  bool CanAttackRanged() const { return CanBeAttacked() && !attack_melee_only; }

  // The nearest active one the character's combat may auto-attack.
  static Destructible* GetNearestAutoAttack(PlayerCharacter* character, const engine::Vec3& pos,
                                            float range = 999.f);
  static Destructible* GetNearest(const engine::Vec3& pos, float range = 999.f);

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  engine::Routine KillAfter(float delay);
  void UpdateShake();

  bool removed_at_load_ = false;
};

}  // namespace Kestrin
