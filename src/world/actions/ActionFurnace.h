#pragma once
// Feeds a furnace from a slot: every `melt_item_quantity` inputs make one
// `melt_item` after `duration` game hours; only the batches the furnace
// accepts are taken from the slot.

#include "world/MAction.h"

namespace Kestrin {

class ItemData;

class ActionFurnace : public MAction {
  KESTRIN_ACTION(ActionFurnace, MAction)

  ItemData* melt_item = nullptr;
  int melt_item_quantity = 1;
  float duration = 1.f;  // game hours

  template <class V>
  void Fields(V& v) {
    MAction::Fields(v);
    v("melt_item", melt_item);
    v("melt_item_quantity", melt_item_quantity);
    v("duration", duration);
  }

  void DoAction(PlayerCharacter* character, ItemSlot* slot, Selectable* select) const override;
  bool CanDoAction(PlayerCharacter* character, ItemSlot* slot, Selectable* select) const override;
};

}  // namespace Kestrin
