#pragma once
// The item menu's plain actions on a stack: drop it, equip or unequip it,
// split it in two, and open it (a box or a bundle that holds other items).

#include <vector>

#include "world/SAction.h"

namespace Kestrin {

class SData;

// Drops the whole stack at the character's feet, or builds an item that
// cannot be dropped but can be placed.
class ActionDrop : public SAction {
  KESTRIN_ACTION(ActionDrop, SAction)

  void DoAction(PlayerCharacter* character, ItemSlot* slot) const override;
};

// Equips an equipment item, or unequips it from an equipment slot.
class ActionEquip : public SAction {
  KESTRIN_ACTION(ActionEquip, SAction)

  void DoAction(PlayerCharacter* character, ItemSlot* slot) const override;
  bool CanDoAction(PlayerCharacter* character, ItemSlot* slot) const override;
};

// Moves half a stack (rounded down) into an empty slot, with the stack's
// durability and a fresh unique id; an odd stack keeps the larger half.
class ActionSplit : public SAction {
  KESTRIN_ACTION(ActionSplit, SAction)

  void DoAction(PlayerCharacter* character, ItemSlot* slot) const override;
  bool CanDoAction(PlayerCharacter* character, ItemSlot* slot) const override;
};

// One unit of the slot is used up for what it holds: each item definition
// of `items` once, each loot roll by its chance.
class ActionOpen : public SAction {
  KESTRIN_ACTION(ActionOpen, SAction)

  std::vector<SData*> items;

  template <class V>
  void Fields(V& v) {
    SAction::Fields(v);
    v("items", items);
  }

  void DoAction(PlayerCharacter* character, ItemSlot* slot) const override;
};

}  // namespace Kestrin
