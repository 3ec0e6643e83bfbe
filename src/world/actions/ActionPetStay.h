#pragma once
// Tells a following pet of this character to stay where it is. Listed in the action menu of the used object.

#include "world/SAction.h"

namespace Kestrin {

class ActionPetStay : public SAction {
  KESTRIN_ACTION(ActionPetStay, SAction)

  void DoAction(PlayerCharacter* character, Selectable* select) const override;
  bool CanDoAction(PlayerCharacter* character, Selectable* select) const override;
};

}  // namespace Kestrin
