#pragma once
// Picks a built construction back up as the item it was placed from,
// keeping its wear; without room it stays in the world.

#include "world/SAction.h"

namespace Kestrin {

class ActionTake : public SAction {
  KESTRIN_ACTION(ActionTake, SAction)

  void DoAction(PlayerCharacter* character, Selectable* select) const override;
};

}  // namespace Kestrin
