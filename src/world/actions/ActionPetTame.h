#pragma once
// Tames the used animal for this character: from the object's menu, or by
// giving it an item of the merge target's liking (one of them is eaten).

#include "world/MAction.h"

namespace Kestrin {

class ActionPetTame : public MAction {
  KESTRIN_ACTION(ActionPetTame, MAction)

  void DoAction(PlayerCharacter* character, Selectable* select) const override;
  bool CanDoAction(PlayerCharacter* character, Selectable* select) const override;
  void DoAction(PlayerCharacter* character, ItemSlot* slot, Selectable* select) const override;
  bool CanDoAction(PlayerCharacter* character, ItemSlot* slot, Selectable* select) const override;
};

}  // namespace Kestrin
