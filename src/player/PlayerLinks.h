#pragma once
// What the player character and its combat and inventory ask of the sibling
// components that come with later features: vital attributes, crafting and
// building, and the movement modes (and what the attributes ask of a sleep
// target). Each of those components derives from
// its link besides engine::Component; PlayerCharacter finds them on its
// object at creation like any component. A missing one answers the way an
// absent component does: no bonus, no penalty, never building, jumping,
// swimming, climbing or riding.

#include <functional>

#include "data/DataEnums.h"
#include "engine/core/Math.h"

namespace engine {
class AudioClip;
class GameObject;
}  // namespace engine

namespace Kestrin {

class Buildable;
class CharacterData;
class ConstructionData;
class PlantData;

// Vital attributes and bonus effects.
class PlayerAttributeLink {
 public:
  virtual ~PlayerAttributeLink() = default;
  // Equipment, nearby auras and timed bonuses of that type, summed.
  virtual float GetBonusEffectTotal(BonusType type) const = 0;
  virtual float GetSpeedMult() const = 0;   // at least 0.01
  virtual float GetAttackMult() const = 0;  // at least 0.01
  // Only attributes the player has change; values stay within their range.
  virtual void AddAttribute(AttributeType type, float value) = 0;

  // For the HUD and the actions; the answers of a player without attributes.
  virtual bool HasAttribute(AttributeType type) const { return false; }
  virtual float GetAttributeValue(AttributeType type) const { return 0.f; }
  virtual float GetAttributeMax(AttributeType type) const { return 100.f; }
  virtual void SetAttribute(AttributeType type, float value) {}
  virtual bool IsDepletingHP() const { return false; }  // an empty attribute drains health
};

// What a sleep target gives the sleeping character, per game hour. The
// action that puts the character to sleep derives from this besides
// SAction; a target without it gives nothing.
struct SleepRates {
  float hp = 0.f;
  float hunger = 0.f;
  float thirst = 0.f;
  float happiness = 0.f;
};

class PlayerSleepLink {
 public:
  virtual ~PlayerSleepLink() = default;
  virtual SleepRates GetSleepRates() const = 0;
};

// Crafting and build mode.
class PlayerCraftLink {
 public:
  virtual ~PlayerCraftLink() = default;
  virtual bool IsBuildMode() const = 0;
  virtual bool ClickedBuild() const = 0;      // a spot is confirmed; the character walks there
  virtual bool CanBuild() const = 0;          // the preview may be placed by key
  virtual bool IsInBuildRange() const = 0;
  virtual bool HasCurrentBuildable() const = 0;
  virtual float GetBuildRange() const = 0;    // reach of the current preview for this character
  virtual void StartCraftBuilding() = 0;      // where the preview stands
  virtual void StartCraftBuilding(const engine::Vec3& pos) = 0;
  virtual void TryBuildAt(const engine::Vec3& pos) = 0;
  virtual void CancelCrafting() = 0;
  // Finished objects in front of the character; none when nothing was made.
  virtual engine::GameObject* CraftConstruction(ConstructionData* data, bool pay_craft_cost) = 0;
  virtual engine::GameObject* CraftPlant(PlantData* data, int stage, bool pay_craft_cost) = 0;
  virtual engine::GameObject* CraftCharacter(CharacterData* data, bool pay_craft_cost) = 0;
  // The sound a finished object plays when built, or none.
  virtual engine::AudioClip* GetBuildAudio(engine::GameObject* built) const = 0;
  // Build mode for a placement preview, built where the player confirms;
  // the callback gets it once built. Without crafting nothing happens.
  using BuildCallback = std::function<void(Buildable*)>;
  virtual void CraftConstructionBuildMode(ConstructionData* data, bool pay_craft_cost = true,
                                          BuildCallback callback = {}) {}
  virtual void CraftPlantBuildMode(PlantData* data, int stage, bool pay_craft_cost = true,
                                   BuildCallback callback = {}) {}
  virtual void CraftCharacterBuildMode(CharacterData* data, bool pay_craft_cost = true,
                                       BuildCallback callback = {}) {}
};

class PlayerJumpLink {
 public:
  virtual ~PlayerJumpLink() = default;
  virtual bool IsJumping() const = 0;
  virtual void Jump() = 0;
};

class PlayerSwimLink {
 public:
  virtual ~PlayerSwimLink() = default;
  virtual bool IsSwimming() const = 0;
  virtual float GetSwimSpeed() const = 0;
};

class PlayerClimbLink {
 public:
  virtual ~PlayerClimbLink() = default;
  virtual bool IsClimbing() const = 0;
  virtual bool IsMoving() const = 0;
};

class PlayerRideLink {
 public:
  virtual ~PlayerRideLink() = default;
  virtual bool IsRiding() const = 0;
  // The ridden mount's object, or none.
  virtual engine::GameObject* GetMount() const = 0;
  virtual bool IsMountMoving() const = 0;
  // Where the rider stands once off the mount.
  virtual engine::Vec3 GetDismountPosition() const = 0;
};

}  // namespace Kestrin
