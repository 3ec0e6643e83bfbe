#pragma once
// Mounts the used animal. Listed in the action menu of the used object.

#include "world/SAction.h"

namespace Kestrin {

class ActionRide : public SAction {
  KESTRIN_ACTION(ActionRide, SAction)

  void DoAction(PlayerCharacter* character, Selectable* select) const override;
  bool CanDoAction(PlayerCharacter* character, Selectable* select) const override;
};

}  // namespace Kestrin
