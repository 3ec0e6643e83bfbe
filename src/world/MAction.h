#pragma once
// A merge action: an item used on another item or on a world object. Its
// merge_target group limits what it merges with; without one it merges with
// anything.

#include "world/SAction.h"

namespace Kestrin {

class GroupData;
class ItemData;

class MAction : public SAction {
  KESTRIN_REFLECT(MAction)

 public:
  GroupData* merge_target = nullptr;

  template <class V>
  void Fields(V& v) {
    SAction::Fields(v);
    v("merge_target", merge_target);
  }

  using SAction::CanDoAction;
  using SAction::DoAction;

  // Started from the item's own menu: merges with the nearest object of the
  // target group.
  void DoAction(PlayerCharacter* character, ItemSlot* slot) const override;
  bool CanDoAction(PlayerCharacter* character, ItemSlot* slot) const override;

  virtual void DoAction(PlayerCharacter* character, ItemSlot* slot, ItemSlot* slot_other) const {}
  virtual void DoAction(PlayerCharacter* character, ItemSlot* slot, Selectable* select) const {}
  virtual bool CanDoAction(PlayerCharacter* character, ItemSlot* slot, ItemSlot* slot_target) const;
  virtual bool CanDoAction(PlayerCharacter* character, ItemSlot* slot, Selectable* select) const;

  // The group test alone, for an item that is not in a slot.
  bool MergesWith(const ItemData* other) const;  // false for no item

 protected:
  MAction() = default;
};

}  // namespace Kestrin
