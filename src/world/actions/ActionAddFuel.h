#pragma once
// Puts one fuel item from a slot on a fire pit.

#include "world/MAction.h"

namespace Kestrin {

class ActionAddFuel : public MAction {
  KESTRIN_ACTION(ActionAddFuel, MAction)

  void DoAction(PlayerCharacter* character, ItemSlot* slot, Selectable* select) const override;
};

}  // namespace Kestrin
