#pragma once
// Eats the consumable in a slot without a menu, when the slot is used
// directly (a right click on it).

#include "world/AAction.h"

namespace Kestrin {

class ActionEatAuto : public AAction {
  KESTRIN_ACTION(ActionEatAuto, AAction)

  void DoAction(PlayerCharacter* character, ItemSlot* slot) const override;
  bool CanDoAction(PlayerCharacter* character, ItemSlot* slot) const override;
};

}  // namespace Kestrin
