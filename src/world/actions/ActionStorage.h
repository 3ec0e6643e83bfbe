#pragma once
// Opens the storage of the used object.

#include "world/AAction.h"

namespace Kestrin {

class ActionStorage : public AAction {
  KESTRIN_ACTION(ActionStorage, AAction)

  void DoAction(PlayerCharacter* character, Selectable* select) const override;
  bool CanDoAction(PlayerCharacter* character, Selectable* select) const override;
};

}  // namespace Kestrin
