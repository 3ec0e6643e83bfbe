#pragma once
// Attacks the object from its action menu: the character walks into range
// and strikes, as a click on an object it may auto-attack does.

#include "world/SAction.h"

namespace Kestrin {

class ActionAttack : public SAction {
  KESTRIN_ACTION(ActionAttack, SAction)

  void DoAction(PlayerCharacter* character, Selectable* select) const override;
};

}  // namespace Kestrin
