#pragma once
// Tells a tamed pet of this character to follow it again. Listed in the action menu of the used object.

#include "world/SAction.h"

namespace Kestrin {

class ActionPetFollow : public SAction {
  KESTRIN_ACTION(ActionPetFollow, SAction)

  void DoAction(PlayerCharacter* character, Selectable* select) const override;
  bool CanDoAction(PlayerCharacter* character, Selectable* select) const override;
};

}  // namespace Kestrin
