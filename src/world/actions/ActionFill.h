#pragma once
// Fills an empty container on an object of the merge group (a water
// surface): one container becomes one filled item in the same inventory,
// equipped when that is the equipment. Filling needs an object: an item
// dropped on another item never fills.

#include "world/MAction.h"

namespace Kestrin {

class ItemData;

class ActionFill : public MAction {
  KESTRIN_ACTION(ActionFill, MAction)

  ItemData* filled_item = nullptr;

  template <class V>
  void Fields(V& v) {
    MAction::Fields(v);
    v("filled_item", filled_item);
  }

  void DoAction(PlayerCharacter* character, ItemSlot* slot, Selectable* select) const override;
  bool CanDoAction(PlayerCharacter* character, ItemSlot* slot, ItemSlot* slot_target) const override;

 protected:
  // The container is turned into the filled item; false when the slot or
  // the object no longer allows it.
  bool Fill(PlayerCharacter* character, ItemSlot* slot, Selectable* select) const;
};

// Fills a container from an object's stock (milking, for example): the
// provider gives one of its items for it.
class ActionFillProvider : public ActionFill {
  KESTRIN_ACTION(ActionFillProvider, ActionFill)

  void DoAction(PlayerCharacter* character, ItemSlot* slot, Selectable* select) const override;
  bool CanDoAction(PlayerCharacter* character, ItemSlot* slot, Selectable* select) const override;
};

}  // namespace Kestrin
