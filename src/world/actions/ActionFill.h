#pragma once
// Fills an empty container on a water surface of the merge group: one
// container becomes one filled item in the same inventory.

#include "world/MAction.h"

namespace Kestrin {

class ItemData;

class ActionFill : public MAction {
  KESTRIN_REFLECT(ActionFill)

 public:
  ItemData* filled_item = nullptr;

  template <class V>
  void Fields(V& v) {
    MAction::Fields(v);
    v("filled_item", filled_item);
  }

  using MAction::CanDoAction;
  using MAction::DoAction;
  void DoAction(PlayerCharacter* character, ItemSlot* slot, Selectable* select) const override;
};

}  // namespace Kestrin
