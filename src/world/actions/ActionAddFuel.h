#pragma once
// Puts one fuel item from a slot on a fire pit.

#include "world/MAction.h"

namespace Kestrin {

class ActionAddFuel : public MAction {
  KESTRIN_REFLECT(ActionAddFuel)

 public:
  template <class V>
  void Fields(V& v) {
    MAction::Fields(v);
  }

  using MAction::CanDoAction;
  using MAction::DoAction;
  void DoAction(PlayerCharacter* character, ItemSlot* slot, Selectable* select) const override;
};

}  // namespace Kestrin
