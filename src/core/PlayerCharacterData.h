#pragma once
// The saved data of one player: position, experience, gold, attributes,
// timed bonuses, counters, unlocks and pets.

#include <map>
#include <string>

#include "core/Vector3Data.h"
#include "data/DataEnums.h"

namespace Kestrin {

struct TimedBonusData {
  BonusType bonus = BonusType::None;
  float time = 0.f;  // game hours left
  float value = 0.f;

  template <class V>
  void Fields(V& v) {
    v("bonus", bonus);
    v("time", time);
    v("value", value);
  }
};

struct PlayerPetData {
  std::string pet_id;  // the creature definition
  std::string uid;

  template <class V>
  void Fields(V& v) {
    v("pet_id", pet_id);
    v("uid", uid);
  }
};

class PlayerCharacterData {
 public:
  int player_id = 0;
  Vector3Data position;
  int xp = 0;
  int gold = 0;
  std::map<AttributeType, float> attributes;
  std::map<BonusType, TimedBonusData> timed_bonus_effects;
  std::map<std::string, int> crafted_count;
  std::map<std::string, int> kill_count;
  std::map<std::string, bool> unlocked_ids;
  std::map<std::string, PlayerPetData> pets;

  PlayerCharacterData() = default;
  explicit PlayerCharacterData(int id) : player_id(id) {}

  template <class V>
  void Fields(V& v) {
    v("player_id", player_id);
    v("position", position);
    v("xp", xp);
    v("gold", gold);
    v("attributes", attributes);
    v("timed_bonus_effects", timed_bonus_effects);
    v("crafted_count", crafted_count);
    v("kill_count", kill_count);
    v("unlocked_ids", unlocked_ids);
    v("pets", pets);
  }

  // The entry of that player in the current state (created when missing);
  // none without a current state.
  static PlayerCharacterData* Get(int player_id);

  // Maps always exist in memory: a file without them reads as empty maps.
  void FixData() {}

  bool HasAttribute(AttributeType type) const;
  float GetAttributeValue(AttributeType type) const;
  void SetAttributeValue(AttributeType type, float value, float max);
  void AddAttributeValue(AttributeType type, float value, float max);

  // A bonus of that type lasting at least as long is kept as it is.
  void AddTimedBonus(BonusType type, float value, float duration);
  void RemoveTimedBonus(BonusType type);
  float GetTotalTimedBonus(BonusType type) const;

  void GainXP(int xp);

  void UnlockID(const std::string& id);
  void RemoveUnlockedID(const std::string& id);
  bool IsIDUnlocked(const std::string& id) const;

  void AddCraftCount(const std::string& craft_id, int value = 1);
  int GetCraftCount(const std::string& craft_id) const;
  void ResetCraftCount(const std::string& craft_id);
  void ResetCraftCount();

  void AddKillCount(const std::string& kill_id, int value = 1);
  int GetKillCount(const std::string& kill_id) const;
  void ResetKillCount(const std::string& kill_id);
  void ResetKillCount();

  void AddPet(const std::string& uid, const std::string& pet_id);
  void RemovePet(const std::string& uid);
};

}  // namespace Kestrin
