#pragma once
// Cooks one item of a slot on an object of the merge group (a lit fire):
// after `duration` real seconds of standing still the raw item becomes the
// cooked one; moving first cancels and keeps the raw item.

#include "world/MAction.h"

namespace Kestrin {

class ItemData;

class ActionCook : public MAction {
  KESTRIN_ACTION(ActionCook, MAction)

  ItemData* cooked_item = nullptr;
  float duration = 0.5f;

  template <class V>
  void Fields(V& v) {
    MAction::Fields(v);
    v("cooked_item", cooked_item);
    v("duration", duration);
  }

  void DoAction(PlayerCharacter* character, ItemSlot* slot, Selectable* select) const override;
};

}  // namespace Kestrin
