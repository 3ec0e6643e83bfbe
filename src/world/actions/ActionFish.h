#pragma once
// Fishes at a spot that still has fish: with a rod of `fishing_rod`
// equipped and not swimming, the character stands still for a while and
// catches one of the spot's items.

#include "world/SAction.h"

namespace Kestrin {

class GroupData;

class ActionFish : public SAction {
  KESTRIN_ACTION(ActionFish, SAction)

  GroupData* fishing_rod = nullptr;

  template <class V>
  void Fields(V& v) {
    SAction::Fields(v);
    v("fishing_rod", fishing_rod);
  }

  void DoAction(PlayerCharacter* character, Selectable* select) const override;
  bool CanDoAction(PlayerCharacter* character, Selectable* select) const override;
};

}  // namespace Kestrin
