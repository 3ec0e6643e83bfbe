#pragma once
// What a player does to a plant on a click, without a menu: harvest a ripe
// fruit, water it with an equipped watering can, or cut it back to its
// first stage for its loot.

#include "world/AAction.h"
#include "world/actions/AToolAction.h"

namespace Kestrin {

// The ripe fruit goes into the character's inventory.
class ActionHarvest : public AAction {
  KESTRIN_ACTION(ActionHarvest, AAction)

  static constexpr float kDuration = 0.5f;

  void DoAction(PlayerCharacter* character, Selectable* select) const override;
  bool CanDoAction(PlayerCharacter* character, Selectable* select) const override;
};

// Waters at once with the first equipped item of `required_item`: a can
// that wears by use loses one use, any other is emptied into its container.
class ActionWaterPlant : public AToolAction {
  KESTRIN_ACTION(ActionWaterPlant, AToolAction)

  static constexpr float kDuration = 1.f;

  void DoAction(PlayerCharacter* character, Selectable* select) const override;
  bool CanDoAction(PlayerCharacter* character, Selectable* select) const override;
};

// Back to stage 0, with the death sound and one of each loot; the plant
// lives on.
class ActionCutPlant : public AAction {
  KESTRIN_ACTION(ActionCutPlant, AAction)

  static constexpr float kDuration = 0.5f;

  void DoAction(PlayerCharacter* character, Selectable* select) const override;
  bool CanDoAction(PlayerCharacter* character, Selectable* select) const override;
};

}  // namespace Kestrin
