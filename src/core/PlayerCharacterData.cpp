/*
 * Changes and reads one player's saved progress: attributes, timed bonuses, experience, counters,
 * unlocks and pets. Get finds the player's entry through the current PlayerData, and the other
 * methods work on that entry's own maps. Reads give zero or false for a missing key without
 * inserting it, so asking never adds to the save. Nothing here writes to disk or counts bonus time
 * down.
 */
#include "core/PlayerCharacterData.h"

#include "core/PlayerData.h"

namespace Kestrin {

namespace {
// Clamps to 0..max the way the attribute code expects when max is below 0:
// the low bound wins for values under it, max for everything else.
float ClampToMax(float value, float max) {
  if (value < 0.f) return 0.f;
  if (value > max) return max;
  return value;
}
}  // namespace

PlayerCharacterData* PlayerCharacterData::Get(int player_id) {
  PlayerData* pdata = PlayerData::Get();
  return pdata ? pdata->GetPlayerCharacter(player_id) : nullptr;
}

bool PlayerCharacterData::HasAttribute(AttributeType type) const { return attributes.count(type) > 0; }

float PlayerCharacterData::GetAttributeValue(AttributeType type) const {
  auto it = attributes.find(type);
  return it == attributes.end() ? 0.f : it->second;
}

void PlayerCharacterData::SetAttributeValue(AttributeType type, float value, float max) {
  attributes[type] = ClampToMax(value, max);
}

// A missing attribute counts as 0 before the addition. The sum is clamped, not the step: 90 plus
// 20 with a max of 100 stores 100, and 10 plus -30 stores 0.
void PlayerCharacterData::AddAttributeValue(AttributeType type, float value, float max) {
  auto it = attributes.find(type);
  float v = it == attributes.end() ? value : it->second + value;
  attributes[type] = ClampToMax(v, max);
}

// Only the durations are compared, not the values, and bonuses of one type do not add up. With 2
// hours left at value 10, a new bonus of 3 hours at value 5 takes over, while one of 2 hours
// changes nothing.
void PlayerCharacterData::AddTimedBonus(BonusType type, float value, float duration) {
  auto it = timed_bonus_effects.find(type);
  if (it != timed_bonus_effects.end() && it->second.time >= duration) return;
  timed_bonus_effects[type] = TimedBonusData{type, duration, value};
}

void PlayerCharacterData::RemoveTimedBonus(BonusType type) { timed_bonus_effects.erase(type); }

// An entry with no time left can still be in the map and counts as no bonus.
float PlayerCharacterData::GetTotalTimedBonus(BonusType type) const {
  auto it = timed_bonus_effects.find(type);
  return it != timed_bonus_effects.end() && it->second.time > 0.f ? it->second.value : 0.f;
}

void PlayerCharacterData::GainXP(int value) { xp += value; }

void PlayerCharacterData::UnlockID(const std::string& id) {
  if (!id.empty()) unlocked_ids[id] = true;
}

void PlayerCharacterData::RemoveUnlockedID(const std::string& id) { unlocked_ids.erase(id); }

// A key stored with false counts as locked.
bool PlayerCharacterData::IsIDUnlocked(const std::string& id) const {
  auto it = unlocked_ids.find(id);
  return it != unlocked_ids.end() && it->second;
}

void PlayerCharacterData::AddCraftCount(const std::string& craft_id, int value) {
  if (!craft_id.empty()) crafted_count[craft_id] += value;
}

int PlayerCharacterData::GetCraftCount(const std::string& craft_id) const {
  auto it = crafted_count.find(craft_id);
  return it == crafted_count.end() ? 0 : it->second;
}

void PlayerCharacterData::ResetCraftCount(const std::string& craft_id) { crafted_count.erase(craft_id); }
void PlayerCharacterData::ResetCraftCount() { crafted_count.clear(); }

void PlayerCharacterData::AddKillCount(const std::string& kill_id, int value) {
  if (!kill_id.empty()) kill_count[kill_id] += value;
}

int PlayerCharacterData::GetKillCount(const std::string& kill_id) const {
  auto it = kill_count.find(kill_id);
  return it == kill_count.end() ? 0 : it->second;
}

void PlayerCharacterData::ResetKillCount(const std::string& kill_id) { kill_count.erase(kill_id); }
void PlayerCharacterData::ResetKillCount() { kill_count.clear(); }

// Adding a known uid again replaces its pet.
void PlayerCharacterData::AddPet(const std::string& uid, const std::string& pet_id) {
  pets[uid] = PlayerPetData{pet_id, uid};
}

void PlayerCharacterData::RemovePet(const std::string& uid) { pets.erase(uid); }

}  // namespace Kestrin
