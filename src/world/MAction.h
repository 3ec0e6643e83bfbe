#pragma once
// A merge action: an item used on another item or on a world object. Its
// merge_target group limits what it merges with; without one it merges with
// anything.

#include <vector>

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

  // The group test alone, for lookups that have no slot or object at hand.
  bool MergesWith(const ItemData* other) const;                   // false for no item
  bool MergesWith(const std::vector<GroupData*>& other_groups) const;

  // What the defaults above need to know about selectables and inventory
  // slots. Those classes fill these in; an unanswered question (null) reads
  // as none or false.
  struct Links {
    ItemData* (*slot_item)(const ItemSlot* slot);
    bool (*selectable_has_group)(const Selectable* select, const GroupData* group);
    Selectable* (*nearest_in_group)(const GroupData* group, const PlayerCharacter* character);
    bool (*is_in_use_range)(const Selectable* select, const PlayerCharacter* character);
  };
  static inline Links links;

 protected:
  MAction() = default;
};

}  // namespace Kestrin
