/*
 * Keeps the player's attributes moving with game time and turns empty ones into penalties. The
 * values live in the character's saved data; this component holds the definitions and the
 * multipliers derived from them. Each unpaused frame Update first applies the hourly changes, then
 * rebuilds the penalties from the new values, then tests for death, and last adds the effect of
 * sleep. Bonuses from equipment, auras and timed effects are summed on demand and alter the hourly
 * rates.
 */
#include "player/PlayerCharacterAttribute.h"

#include <algorithm>

#include "core/PlayerCharacterData.h"
#include "core/TheGame.h"
#include "data/AttributeData.h"
#include "data/BonusEffectData.h"
#include "data/InventoryData.h"
#include "data/ItemData.h"
#include "engine/content/Serialize.h"
#include "engine/core/Time.h"
#include "player/PlayerCharacter.h"
#include "world/BonusAura.h"
#include "world/SAction.h"
#include "world/WorldTools.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(PlayerCharacterAttribute)

namespace {
// Below this an attribute counts as empty.
constexpr float kEmpty = 0.01f;
}  // namespace

void PlayerCharacterAttribute::Awake() { character = GetComponent<PlayerCharacter>(); }

void PlayerCharacterAttribute::Start() {
  // A new player starts full; a saved player keeps what it had.
  PlayerCharacterData* data = CharacterData();
  if (!data) return;
  for (const AttributeData* def : attributes)
    if (def && !data->HasAttribute(def->type)) data->SetAttributeValue(def->type, def->start_value, def->max_value);
}

// ---- values ---------------------------------------------------------------------------

AttributeData* PlayerCharacterAttribute::GetAttribute(AttributeType type) const {
  // The first match wins, while Update walks the whole list, so a type listed twice would change
  // twice per frame. List each type once.
  for (AttributeData* def : attributes)
    if (def && def->type == type) return def;
  return nullptr;
}

float PlayerCharacterAttribute::GetAttributeValue(AttributeType type) const {
  const PlayerCharacterData* data = CharacterData();
  return data ? data->GetAttributeValue(type) : 0.f;
}

float PlayerCharacterAttribute::GetAttributeMax(AttributeType type) const {
  const AttributeData* def = GetAttribute(type);
  // An undefined attribute reports 100 instead of 0, so a value divided by its maximum stays
  // defined.
  return def ? def->max_value : 100.f;
}

void PlayerCharacterAttribute::AddAttribute(AttributeType type, float value) {
  PlayerCharacterData* data = CharacterData();
  const AttributeData* def = GetAttribute(type);
  // A type without a definition is ignored, which lets Update and UpdateSleep add to attributes
  // this character may not have.
  if (data && def) data->AddAttributeValue(type, value, def->max_value);
}

void PlayerCharacterAttribute::SetAttribute(AttributeType type, float value) {
  PlayerCharacterData* data = CharacterData();
  const AttributeData* def = GetAttribute(type);
  if (data && def) data->SetAttributeValue(type, value, def->max_value);
}

void PlayerCharacterAttribute::ResetAttribute(AttributeType type) {
  if (const AttributeData* def = GetAttribute(type)) SetAttribute(type, def->start_value);
}

// The floor is applied on reading, not in Update: an authored multiplier of 0 leaves the field at
// 0, but callers get 0.01 and never zero or a negative number.
float PlayerCharacterAttribute::GetSpeedMult() const { return std::max(move_speed_mult, 0.01f); }
float PlayerCharacterAttribute::GetAttackMult() const { return std::max(attack_mult, 0.01f); }

void PlayerCharacterAttribute::GainXP(int xp) {
  if (PlayerCharacterData* data = CharacterData()) data->GainXP(xp);
}

PlayerCharacterData* PlayerCharacterAttribute::CharacterData() const {
  return character ? character->Data() : nullptr;
}

// ---- bonuses ----------------------------------------------------------------------------

float PlayerCharacterAttribute::GetBonusEffectTotal(BonusType type) const {
  if (!character) return 0.f;
  float total = 0.f;

  if (const InventoryData* equip = character->GetEquipData())
    for (const auto& [slot, entry] : equip->items) {
      // A slot entry can remain with quantity 0; it must not give its bonus.
      const ItemData* item = entry.quantity > 0 ? entry.GetItem() : nullptr;
      if (!item) continue;
      for (const BonusEffectData* bonus : item->equip_bonus)
        if (bonus && bonus->type == type) total += bonus->value;
    }

  const engine::Vec3 pos = character->GetPosition();
  // Auras stack: two of value 0.2 in range add 0.4. A character exactly at the range gets nothing.
  for (const BonusAura* aura : BonusAura::GetAll())
    if (aura->effect && aura->effect->type == type &&
        engine::Distance(aura->transform()->position(), pos) < aura->range)
      total += aura->effect->value;

  if (const PlayerCharacterData* data = CharacterData()) total += data->GetTotalTimedBonus(type);
  return total;
}

// ---- every frame --------------------------------------------------------------------------

void PlayerCharacterAttribute::Update() {
  // On this early return the multipliers keep their last values. The death test also stops Kill
  // from being called again every frame once the character is dead.
  if (WorldTools::IsGamePaused() || !character || character->IsDead()) return;
  PlayerCharacterData* data = CharacterData();
  if (!data) return;
  const TheGame* game = TheGame::Get();
  // Game hours per real second, so h * dt is the hours passed this frame. Without a TheGame it is
  // 0 and no attribute drifts.
  const float h = game ? game->game_speed_per_sec : 0.f;
  const float dt = engine::Time::delta_time;

  for (const AttributeData* def : attributes) {
    if (!def) continue;
    const float bonus = GetBonusEffectTotal(BonusEffectData::GetAttributeBonusType(def->type));
    // The bonus changes the hourly rate, not the value itself. With h 0.02, dt 0.5, a rate of -5
    // and a bonus of 2, the change is 0.01 * -3 = -0.03.
    data->AddAttributeValue(def->type, dt * h * (def->value_per_hour + bonus), def->max_value);
  }

  // Several empty attributes multiply their penalties and add their health losses.
  move_speed_mult = 1.f;
  attack_mult = 1.f;
  // All three are rebuilt from neutral each frame, so a penalty ends as soon as its attribute is
  // refilled.
  depleting = false;
  for (const AttributeData* def : attributes) {
    if (!def || data->GetAttributeValue(def->type) >= kEmpty) continue;
    // Two empty attributes with multipliers 0.5 and 0.8 leave 0.4 of the speed.
    move_speed_mult *= def->deplete_move_mult;
    attack_mult *= def->deplete_attack_mult;
    // The loss is authored as a negative number of health per game hour and is added as it stands;
    // a positive one would heal and does not count as depleting.
    AddAttribute(AttributeType::Health, h * def->deplete_hp_loss * dt);
    if (def->deplete_hp_loss < 0.f) depleting = true;
  }

  // Without a health attribute there is nothing to run out of.
  if (HasAttribute(AttributeType::Health) && data->GetAttributeValue(AttributeType::Health) < kEmpty)
    character->Kill();

  // Comes after the death test, so health gained by sleeping counts only from the next frame's
  // test. These rates are added on top of the normal hourly changes.
  if (character->IsSleeping()) UpdateSleep(h * dt);
}

void PlayerCharacterAttribute::UpdateSleep(float hours) {
  // The cast gives null both when there is no sleep target and when the action offers no sleep
  // rates; sleep then changes nothing here.
  const auto* target = dynamic_cast<const PlayerSleepLink*>(character->GetSleepTarget());
  if (!target) return;
  const SleepRates rates = target->GetSleepRates();
  // Rates are per game hour and signed: 5 health per hour over 0.01 hours adds 0.05, and a
  // negative hunger rate drains it.
  AddAttribute(AttributeType::Health, hours * rates.hp);
  AddAttribute(AttributeType::Hunger, hours * rates.hunger);
  AddAttribute(AttributeType::Thirst, hours * rates.thirst);
  AddAttribute(AttributeType::Happiness, hours * rates.happiness);
}

}  // namespace Kestrin
