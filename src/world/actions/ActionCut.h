#pragma once
// Cuts the item that carries the action with another item of the merge
// group (a knife, an axe): one unit becomes one `cut_item`.

#include "world/MAction.h"

namespace Kestrin {

class ItemData;

class ActionCut : public MAction {
  KESTRIN_REFLECT(ActionCut)

 public:
  ItemData* cut_item = nullptr;

  template <class V>
  void Fields(V& v) {
    MAction::Fields(v);
    v("cut_item", cut_item);
  }

  using MAction::CanDoAction;
  using MAction::DoAction;
  void DoAction(PlayerCharacter* character, ItemSlot* slot, ItemSlot* slot_other) const override;
};

}  // namespace Kestrin
