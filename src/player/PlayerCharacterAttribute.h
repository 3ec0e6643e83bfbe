#pragma once
// The player's vital attributes changing over game time: their rates and
// the bonuses that raise them, the penalties of an empty attribute (health
// loss, slower movement, weaker attacks), death when health runs out, the
// recovery of sleeping, and the total of every bonus effect from equipment,
// nearby auras and timed bonuses. The values live in the saved
// PlayerCharacterData; this component holds the definitions.

#include <vector>

#include "data/DataEnums.h"
#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"
#include "player/PlayerLinks.h"

namespace Kestrin {

class AttributeData;
class PlayerCharacter;
class PlayerCharacterData;

class PlayerCharacterAttribute : public engine::Component, public PlayerAttributeLink {
  KESTRIN_REFLECT(PlayerCharacterAttribute)

 public:
  std::vector<AttributeData*> attributes;  // the attributes this player has

  template <class V>
  void Fields(V& v) {
    v("attributes", attributes);
  }

  // ---- run-time state ----
  PlayerCharacter* character = nullptr;
  float move_speed_mult = 1.f;
  float attack_mult = 1.f;
  bool depleting = false;  // some empty attribute drains health this frame

  // The first definition of that type, or none.
  AttributeData* GetAttribute(AttributeType type) const;
  bool HasAttribute(AttributeType type) const override { return GetAttribute(type) != nullptr; }
  float GetAttributeValue(AttributeType type) const override;
  // 100 for an attribute the player does not have.
  float GetAttributeMax(AttributeType type) const override;
  // Only for attributes the player has; kept within [0, max].
  void AddAttribute(AttributeType type, float value) override;
  void SetAttribute(AttributeType type, float value) override;
  void ResetAttribute(AttributeType type);

  float GetBonusEffectTotal(BonusType type) const override;
  float GetSpeedMult() const override;
  float GetAttackMult() const override;
  bool IsDepletingHP() const override { return depleting; }

  void GainXP(int xp);
  PlayerCharacterData* CharacterData() const;  // none without a character or a current state
  PlayerCharacter* GetCharacter() const { return character; }

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void UpdateSleep(float hours);
};

}  // namespace Kestrin
