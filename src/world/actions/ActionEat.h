/*
 * Declares the eat action, with its test and effect as statics so that ActionEatAuto can use them
 * without an instance.
 */
#pragma once
// Eats the consumable in a slot.

#include "world/SAction.h"

namespace Kestrin {

class ActionEat : public SAction {
  KESTRIN_ACTION(ActionEat, SAction)

  void DoAction(PlayerCharacter* character, ItemSlot* slot) const override;
  bool CanDoAction(PlayerCharacter* character, ItemSlot* slot) const override;

  static bool CanEat(const ItemSlot* slot);
  static void Eat(PlayerCharacter* character, ItemSlot* slot);
};

}  // namespace Kestrin
