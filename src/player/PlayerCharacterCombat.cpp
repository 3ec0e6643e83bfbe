/*
 * Runs attacks as coroutines and turns incoming damage into a loss of health. Update watches the
 * character's auto-attack target and, once it is in reach and the cooldown has passed, starts
 * AttackRoutine; an attack without a target goes through AttackNoTargetRoutine instead. Both mark
 * the character as busy, wait, strike one or more times and release it, while attack_timer
 * measures the pause before the next attack. The number methods look up the weapon afresh at each
 * call, so a change of equipment or ammunition during an attack affects its later steps.
 */
#include "player/PlayerCharacterCombat.h"

#include <algorithm>

#include "core/PlayerCharacterData.h"
#include "core/TheGame.h"
#include "data/CraftData.h"
#include "data/GroupData.h"
#include "data/InventoryData.h"
#include "data/ItemData.h"
#include "engine/audio/AudioClip.h"
#include "engine/content/Serialize.h"
#include "engine/content/Template.h"
#include "engine/core/Time.h"
#include "engine/scene/Scene.h"
#include "player/EquipAttach.h"
#include "player/EquipItem.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterInventory.h"
#include "player/PlayerLinks.h"
#include "player/Projectile.h"
#include "player/TheCamera.h"
#include "render/TheAudio.h"
#include "world/Destructible.h"
#include "world/Selectable.h"

namespace Kestrin {

using engine::Vec3;

KESTRIN_REFLECT_IMPL(PlayerCharacterCombat)

namespace {

// Does nothing without an audio system or a clip, so callers pass their sound fields unchecked.
void PlaySound(engine::AudioClip* clip) {
  if (TheAudio* audio = TheAudio::Get(); audio && clip) audio->PlaySFX("player", clip, 0.8f);
}

}  // namespace

void PlayerCharacterCombat::Awake() {
  character = GetComponent<PlayerCharacter>();
}

float PlayerCharacterCombat::BonusTotal(int bonus_type) const {
  const PlayerAttributeLink* attr = character ? character->Attributes() : nullptr;
  return attr ? attr->GetBonusEffectTotal(static_cast<BonusType>(bonus_type)) : 0.f;
}

// The result is used as a divisor for cooldown, wind-up and wind-out, so it is kept at 0.01 or
// more. Without attributes it is 1, which leaves the timings as they are.
float PlayerCharacterCombat::AttackMult() const {
  const PlayerAttributeLink* attr = character ? character->Attributes() : nullptr;
  return std::max(attr ? attr->GetAttackMult() : 1.f, 0.01f);
}

// ---- permission -------------------------------------------------------------------------

bool PlayerCharacterCombat::CanAttack(Destructible* target) const {
  if (attack_type == PlayerAttackBehavior::NoAttack || !target || !target->CanBeAttacked()) return false;
  // A required item replaces the group check: holding it in the equipment permits the attack
  // whatever the target's group, and lacking it forbids the attack. Without one, everything but an
  // ally may be attacked.
  if (!target->required_item) return target->attack_group != AttackGroup::Ally;
  const InventoryData* equip = character ? character->GetEquipData() : nullptr;
  return equip && equip->HasItemInGroup(target->required_item);
}

bool PlayerCharacterCombat::CanAutoAttack(Destructible* target) const {
  if (!CanAttack(target)) return false;
  const InventoryData* equip = character ? character->GetEquipData() : nullptr;
  // Of the targets that may be attacked, a click attacks those whose required item is held,
  // enemies, and those that offer no automatic interaction. A neutral target that can be
  // interacted with is left to the click's other meaning.
  const bool required_held = target->required_item && equip && equip->HasItemInGroup(target->required_item);
  const Selectable* select = target->GetSelectable();
  return required_held || target->attack_group == AttackGroup::Enemy || !select || !select->CanAutoInteract();
}

// ---- weapon -----------------------------------------------------------------------------------

ItemData* PlayerCharacterCombat::GetWeapon() const {
  InventoryData* equip = character ? character->GetEquipData() : nullptr;
  return equip ? equip->GetEquippedWeaponData() : nullptr;
}

ItemData* PlayerCharacterCombat::GetAmmunition() const {
  const ItemData* w = GetWeapon();
  PlayerCharacterInventory* inv = character ? character->Inventory() : nullptr;
  // A weapon without a projectile group has no ammunition, so a null result can mean either that
  // none is needed or that none is left.
  if (!w || !w->projectile_group || !inv) return nullptr;
  const InventoryItemData* entry = inv->GetFirstItemInGroup(w->projectile_group);
  return entry ? entry->GetItem() : nullptr;
}

bool PlayerCharacterCombat::HasRangedWeapon() const {
  const ItemData* w = GetWeapon();
  return w && w->IsRangedWeapon();
}

bool PlayerCharacterCombat::HasRangedProjectile() const {
  if (!HasRangedWeapon()) return false;
  ItemData* ammo = GetAmmunition();
  const PlayerCharacterInventory* inv = character ? character->Inventory() : nullptr;
  return ammo && inv && inv->HasItem(ammo, 1);
}

// A melee weapon or bare hands can be used at any time; only a ranged weapon depends on
// ammunition.
bool PlayerCharacterCombat::CanWeaponAttack() const { return HasRangedWeapon() ? HasRangedProjectile() : true; }

bool PlayerCharacterCombat::CanWeaponAttackRanged(Destructible* target) const {
  return target && target->CanAttackRanged() && HasRangedProjectile();
}

bool PlayerCharacterCombat::CanWeaponHitTarget(Destructible* target) const {
  const ItemData* w = GetWeapon();
  // A ranged weapon counts only if the target accepts ranged attacks and ammunition is held.
  // Damage, reach, strikes and interval all ask this, so they fall back to the unarmed values
  // together.
  return w && (w->IsMeleeWeapon() || (w->IsRangedWeapon() && CanWeaponAttackRanged(target)));
}

// ---- numbers --------------------------------------------------------------------------------------

int PlayerCharacterCombat::GetAttackDamage(Destructible* target) const {
  const ItemData* w = GetWeapon();
  const int base = w && CanWeaponHitTarget(target) ? w->damage : hand_damage;
  const float boost = BonusTotal(static_cast<int>(BonusType::AttackBoost));
  // Halves round to the even number: a base of 10 with a boost of 0.25 gives 12.5, which becomes
  // 12.
  return engine::RoundHalfEven((1.0 + boost) * base);
}

float PlayerCharacterCombat::GetAttackRange() const {
  const ItemData* w = GetWeapon();
  // A bow without ammunition reaches no further than a bare hand. The overload with a target also
  // takes into account whether that target can be shot.
  if (!w || (w->IsRangedWeapon() && !HasRangedProjectile())) return attack_range;
  return std::max(w->range, attack_range);
}

float PlayerCharacterCombat::GetAttackRange(Destructible* target) const {
  const ItemData* w = GetWeapon();
  return w && CanWeaponHitTarget(target) ? std::max(w->range, attack_range) : attack_range;
}

float PlayerCharacterCombat::GetTargetAttackRange(Destructible* target) const {
  // The target's own hit_range is added because distance is measured to its position, not to its
  // edge. A reach of 1.2 and a hit_range of 1 let the attack land from just under 2.2 units.
  return GetAttackRange(target) + (target ? target->hit_range : 0.f);
}

bool PlayerCharacterCombat::IsAttackTargetInRange(Destructible* target) const {
  if (!target || !character) return false;
  return engine::Distance(target->transform()->position(), character->GetInteractCenter()) <
         GetTargetAttackRange(target);
}

int PlayerCharacterCombat::GetAttackStrikes(Destructible* target) const {
  const ItemData* w = GetWeapon();
  return w && CanWeaponHitTarget(target) ? std::max(w->strike_per_attack, 1) : 1;
}

int PlayerCharacterCombat::GetAttackStrikes() const {
  const ItemData* w = GetWeapon();
  return w ? std::max(w->strike_per_attack, 1) : 1;
}

float PlayerCharacterCombat::GetAttackStikesInterval(Destructible* target) const {
  const ItemData* w = GetWeapon();
  return w && CanWeaponHitTarget(target) ? std::max(w->strike_interval, 0.01f) : 0.01f;
}

float PlayerCharacterCombat::GetAttackStikesInterval() const {
  const ItemData* w = GetWeapon();
  return w ? std::max(w->strike_interval, 0.01f) : 0.01f;
}

float PlayerCharacterCombat::GetAttackCooldown() const {
  const ItemData* w = GetWeapon();
  // A higher multiplier shortens the wait: a cooldown of 1 second lasts 2 seconds at a multiplier
  // of 0.5 and half a second at 2.
  return (w ? w->attack_cooldown : attack_cooldown) / AttackMult();
}

float PlayerCharacterCombat::GetAttackAnimSpeed() const {
  const ItemData* w = GetWeapon();
  const float a = AttackMult();
  // A weapon speed of 0.01 or less counts as unset, which also keeps the divisor of the wind-up
  // and wind-out above zero.
  return w && w->attack_anim_speed > 0.01f ? w->attack_anim_speed * a : a;
}

float PlayerCharacterCombat::GetAttackWindup() const {
  const PlayerCharacterInventory* inv = character ? character->Inventory() : nullptr;
  const EquipItem* model = inv ? inv->GetEquippedWeaponMesh() : nullptr;
  // The held weapon's model may bring its own timing; otherwise the character's applies. Either is
  // divided by the animation speed so that the strike stays in step with it: 0.7 seconds at speed
  // 2 becomes 0.35.
  const float windup = model && model->override_timing ? model->attack_windup : attack_windup;
  return windup / GetAttackAnimSpeed();
}

float PlayerCharacterCombat::GetAttackWindout() const {
  const PlayerCharacterInventory* inv = character ? character->Inventory() : nullptr;
  const EquipItem* model = inv ? inv->GetEquippedWeaponMesh() : nullptr;
  const float windout = model && model->override_timing ? model->attack_windout : attack_windout;
  return windout / GetAttackAnimSpeed();
}

Vec3 PlayerCharacterCombat::GetProjectileSpawnPos() const {
  const ItemData* w = GetWeapon();
  const PlayerCharacterInventory* inv = character ? character->Inventory() : nullptr;
  // Shots leave from the attachment point of the weapon's slot and side; without one they leave
  // from one unit above the character's position.
  if (w && inv)
    if (const EquipAttach* point = inv->GetEquipAttachment(w->equip_slot, w->equip_side))
      return point->transform()->position();
  return transform()->position() + engine::vec3::up;
}

int PlayerCharacterCombat::GetArmor() const {
  int sum = base_armor;
  if (InventoryData* equip = character ? character->GetEquipData() : nullptr)
    for (const auto& [slot, entry] : equip->items)
      if (const ItemData* item = entry.GetItem()) sum += item->armor;
  const float boost = BonusTotal(static_cast<int>(BonusType::ArmorBoost));
  // The boost applies to base armour and equipment together. A sum of 10 with a boost of 0.25 adds
  // 2.5, rounded to 2, for 12 in total.
  return sum + engine::RoundHalfEven(static_cast<double>(boost) * sum);
}

// ---- kill statistics ---------------------------------------------------------------------------

int PlayerCharacterCombat::CountTotalKilled(const CraftData* data) const {
  const PlayerCharacterData* pdata = character ? character->Data() : nullptr;
  // Kills are stored by the id of the definition; without a definition or player data the count
  // reads as 0.
  return data && pdata ? pdata->GetKillCount(data->id) : 0;
}

void PlayerCharacterCombat::ResetKillCount(const CraftData* data) {
  if (PlayerCharacterData* pdata = character ? character->Data() : nullptr)
    if (data) pdata->ResetKillCount(data->id);
}

void PlayerCharacterCombat::ResetKillCount() {
  if (PlayerCharacterData* pdata = character ? character->Data() : nullptr) pdata->ResetKillCount();
}

// ---- every frame ---------------------------------------------------------------------------------

void PlayerCharacterCombat::Update() {
  const TheGame* game = TheGame::Get();
  if ((game && game->IsPaused()) || is_dead || !character) return;
  // Time spent in an action does not count toward the cooldown. Although the routines set the
  // timer to 0 after the last strike, it begins to rise only once the wind-out has released the
  // character.
  if (!character->IsDoingAction()) attack_timer += engine::Time::delta_time;
  Destructible* target = character->GetAutoAttackTarget();
  // Facing the target and pausing the walk do not wait for the cooldown, so the character stands
  // ready in reach instead of walking on.
  if (target && !character->IsDoingAction() && IsAttackTargetInRange(target)) {
    character->FaceTorward(target->transform()->position());
    character->PauseAutoMove();
    if (attack_timer > GetAttackCooldown()) DoAttack(target);
  }
}

// ---- attacking -------------------------------------------------------------------------------------

void PlayerCharacterCombat::DoAttack(Destructible* target) {
  // A running action is the only thing that refuses an attack here. The cooldown is tested in
  // Update, so a direct call to Attack does not wait for it.
  if (!character || character->IsDoingAction()) return;
  attack_timer = -10.f;  // no new attack during the sequence
  // The target is passed as a Ref because it may be destroyed during the waits; the routine
  // fetches it again at each use and handles null.
  attack_routine = StartRoutine(AttackRoutine(engine::Ref<Destructible>(target)));
}

void PlayerCharacterCombat::DoAttackNoTarget() {
  if (!character || character->IsDoingAction()) return;
  attack_timer = -10.f;
  attack_routine = StartRoutine(AttackNoTargetRoutine());
}

engine::Routine PlayerCharacterCombat::AttackRoutine(engine::Ref<Destructible> target) {
  character->SetDoingAction(true);
  is_attacking = true;
  // Chosen once, so every strike of this attack stays ranged or melee as announced by onAttack,
  // even if the last ammunition is spent midway.
  const bool ranged = CanWeaponAttackRanged(target.get());
  onAttack.Raise(target.get(), ranged);
  if (Destructible* t = target.get()) character->FaceTorward(t->transform()->position());
  co_await engine::WaitForSeconds(GetAttackWindup());

  // Wear is charged once per attack, after the wind-up, so an attack cancelled before this point
  // costs none and extra strikes add none.
  if (PlayerCharacterInventory* inv = character->Inventory()) inv->UpdateAllEquippedItemsDurability(true, -1.f);
  const int strikes = GetAttackStrikes(target.get());
  const float interval = GetAttackStikesInterval(target.get());
  for (int i = 0; i < strikes; ++i) {
    Strike(target.get(), ranged);
    // The wait also follows the last strike: 3 strikes at an interval of 0.2 take 0.6 seconds
    // before the wind-out begins.
    co_await engine::WaitForSeconds(interval);
  }

  attack_timer = 0.f;
  co_await engine::WaitForSeconds(GetAttackWindout());
  character->SetDoingAction(false);
  is_attacking = false;
  // ClickToHit ends the auto-move after a single attack, while AutoAttack leaves it in place so
  // that Update can attack again.
  if (attack_type == PlayerAttackBehavior::ClickToHit) character->StopAutoMove();
}

engine::Routine PlayerCharacterCombat::AttackNoTargetRoutine() {
  character->SetDoingAction(true);
  is_attacking = true;
  TheCamera* cam = TheCamera::Get();
  if (cam && cam->IsFreeRotation()) character->FaceFront();
  // The flag follows the weapon held, so melee weapons never play a shot.
  onAttack.Raise(nullptr, HasRangedWeapon());
  co_await engine::WaitForSeconds(GetAttackWindup());

  if (PlayerCharacterInventory* inv = character->Inventory()) inv->UpdateAllEquippedItemsDurability(true, -1.f);
  const int strikes = GetAttackStrikes();
  const float interval = GetAttackStikesInterval();
  for (int i = 0; i < strikes; ++i) {
    StrikeNoTarget();
    co_await engine::WaitForSeconds(interval);
  }

  attack_timer = 0.f;
  co_await engine::WaitForSeconds(GetAttackWindout());
  character->SetDoingAction(false);
  is_attacking = false;
}

void PlayerCharacterCombat::Strike(Destructible* target, bool ranged) {
  ItemData* w = GetWeapon();
  if (target && ranged && w) {
    // Looked up for each strike, since the strike before may have used the last one. With none
    // left the strike is lost and does not turn into a melee blow.
    ItemData* ammo = GetAmmunition();
    if (!ammo || !CanWeaponAttackRanged(target)) return;
    const Vec3 pos = GetProjectileSpawnPos();
    const Vec3 dir = engine::SafeNormalize(target->GetCenter() - pos);
    Fire(ammo, pos, dir, w->damage, false);
    if (PlayerCharacterInventory* inv = character->Inventory()) inv->UseItem(ammo, 1);
    return;
  }
  // The range is tested at the moment of the blow, so a target that stepped away during the
  // wind-up is missed. A null target is never in range, which makes the dereference below valid.
  if (IsAttackTargetInRange(target)) {
    target->TakeDamage(character, GetAttackDamage(target));
    onAttackHit.Raise(target);
  }
}

void PlayerCharacterCombat::StrikeNoTarget() {
  ItemData* w = GetWeapon();
  if (!w || !w->IsRangedWeapon()) {
    // The search radius of 10 only finds a candidate; the blow still needs it within normal reach.
    Destructible* t = Destructible::GetNearestAutoAttack(character, character->GetInteractCenter(), 10.f);
    if (t && IsAttackTargetInRange(t)) {
      t->TakeDamage(character, GetAttackDamage(t));
      onAttackHit.Raise(t);
    }
    return;
  }
  ItemData* ammo = GetAmmunition();
  if (!ammo) return;
  if (PlayerCharacterInventory* inv = character->Inventory()) inv->UseItem(ammo, 1);
  TheCamera* cam = TheCamera::Get();
  // With a freely rotating camera the shot follows the view and curves toward the aim; otherwise
  // it flies straight ahead from the body.
  const bool free = cam && cam->IsFreeRotation();
  const Vec3 dir = engine::SafeNormalize(free ? cam->GetFacingDir() : character->transform()->forward());
  Fire(ammo, GetProjectileSpawnPos(), dir, w->damage, free);
}

void PlayerCharacterCombat::Fire(ItemData* ammo, const Vec3& pos, const Vec3& dir, int damage, bool curved) {
  if (!ammo->projectile_template) return;
  // A zero direction cannot give a look rotation, so the projectile then keeps the identity
  // rotation.
  const engine::Quat rot =
      engine::SqrMagnitude(dir) > 0.f ? engine::LookRotation(dir, engine::vec3::up) : engine::QuatIdentity();
  engine::GameObject* obj = ammo->projectile_template->Instantiate(*scene(), pos, rot);
  Projectile* p = obj ? obj->GetComponent<Projectile>() : nullptr;
  if (!p) return;
  p->shooter = character;
  p->dir = dir;
  p->damage = damage;
  if (curved)
    if (TheCamera* cam = TheCamera::Get()) {
      p->curve_dir = cam->GetAimDir(character, 10.f);
      p->curve_dist = 12.5f;
    }
}

void PlayerCharacterCombat::CancelAttack() {
  // The guard leaves a busy state set by some other action untouched.
  if (!is_attacking) return;
  is_attacking = false;
  attack_timer = 0.f;
  if (character) {
    character->SetDoingAction(false);
    character->StopAutoMove();
  }
  // A stopped routine never reaches its own closing lines, so the flags, the timer and the busy
  // state are reset by hand above.
  StopRoutine(attack_routine);
  attack_routine = 0;
}

// ---- taking damage and dying ------------------------------------------------------------------------

void PlayerCharacterCombat::TakeDamage(int damage) {
  const float invulnerable = BonusTotal(static_cast<int>(BonusType::Invulnerable));
  // More than 0.5 blocks the hit entirely, with no wear, sound or event. A smaller value takes off
  // its share after armour: damage 20 against armour 8 leaves 12, and 0.25 of that removes 3, so 9
  // health is lost. Armour alone never brings a hit below 1.
  if (is_dead || invulnerable > 0.5f) return;
  int d = std::max(damage - GetArmor(), 1);
  d -= engine::RoundHalfEven(static_cast<double>(invulnerable) * d);
  if (d < 1) return;
  // Only health is lowered here; this method does not call Kill, even when the hit takes the last
  // of it.
  if (PlayerAttributeLink* attr = character ? character->Attributes() : nullptr)
    attr->AddAttribute(AttributeType::Health, static_cast<float>(-d));
  if (PlayerCharacterInventory* inv = character ? character->Inventory() : nullptr)
    inv->UpdateAllEquippedItemsDurability(false, -1.f);
  if (character) character->StopSleep();
  if (TheCamera* cam = TheCamera::Get()) cam->Shake(2.f, 0.5f);
  PlaySound(hit_sound);
  if (hit_fx) hit_fx->Instantiate(*scene(), transform()->position(), engine::QuatIdentity());
  onDamaged.Raise();
}

void PlayerCharacterCombat::Kill() {
  if (is_dead) return;
  if (character) character->StopMove();
  // Set before onDeath is raised, so a handler that calls Kill again returns at once. It also ends
  // the work of Update and TakeDamage.
  is_dead = true;
  PlaySound(death_sound);
  if (death_fx) death_fx->Instantiate(*scene(), transform()->position(), engine::QuatIdentity());
  onDeath.Raise();
}

}  // namespace Kestrin
