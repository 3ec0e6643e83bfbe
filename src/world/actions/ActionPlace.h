#pragma once
// Placing from the item menu: the item's construction (or creature) or its
// plant enters build mode for free; the item is used up once the build is
// done, and a cancelled placement keeps it.

#include "world/SAction.h"

namespace Kestrin {

// A construction keeps the wear of the unit it was built from.
class ActionBuild : public SAction {
  KESTRIN_ACTION(ActionBuild, SAction)

  void DoAction(PlayerCharacter* character, ItemSlot* slot) const override;
};

// Sows a seed: its plant at stage 0.
class ActionPlant : public SAction {
  KESTRIN_ACTION(ActionPlant, SAction)

  void DoAction(PlayerCharacter* character, ItemSlot* slot) const override;
  bool CanDoAction(PlayerCharacter* character, ItemSlot* slot) const override;
};

}  // namespace Kestrin
