#pragma once
// Cuts the item that carries the action with another item of the merge
// group (a knife, an axe): one unit becomes one `cut_item`.

#include "world/MAction.h"

namespace Kestrin {

class ItemData;

class ActionCut : public MAction {
  KESTRIN_ACTION(ActionCut, MAction)

  ItemData* cut_item = nullptr;

  template <class V>
  void Fields(V& v) {
    MAction::Fields(v);
    v("cut_item", cut_item);
  }

  void DoAction(PlayerCharacter* character, ItemSlot* slot, ItemSlot* slot_other) const override;
};

}  // namespace Kestrin
