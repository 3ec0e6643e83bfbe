#pragma once
// Sets a sprung trap again.

#include "world/SAction.h"

namespace Kestrin {

class ActionSetTrap : public SAction {
  KESTRIN_ACTION(ActionSetTrap, SAction)

  void DoAction(PlayerCharacter* character, Selectable* select) const override;
  bool CanDoAction(PlayerCharacter* character, Selectable* select) const override;
};

}  // namespace Kestrin
