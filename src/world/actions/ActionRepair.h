#pragma once
// A repair kit: used on a worn tool (of the merge group, wearing by use or
// by time) it makes it as new; used on a damaged construction of the
// player's side it restores all its hit points. Either takes `duration`
// seconds of standing still and one use of the kit.

#include "world/MAction.h"

namespace Kestrin {

class ActionRepair : public MAction {
  KESTRIN_ACTION(ActionRepair, MAction)

  float duration = 0.5f;

  template <class V>
  void Fields(V& v) {
    MAction::Fields(v);
    v("duration", duration);
  }

  void DoAction(PlayerCharacter* character, ItemSlot* slot, ItemSlot* slot_other) const override;
  void DoAction(PlayerCharacter* character, ItemSlot* slot, Selectable* select) const override;
  bool CanDoAction(PlayerCharacter* character, ItemSlot* slot, ItemSlot* slot_target) const override;
  bool CanDoAction(PlayerCharacter* character, ItemSlot* slot, Selectable* select) const override;
};

}  // namespace Kestrin
