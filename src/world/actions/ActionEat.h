#pragma once
// Eats the consumable in a slot.

#include "world/SAction.h"

namespace Kestrin {

class ActionEat : public SAction {
  KESTRIN_REFLECT(ActionEat)

 public:
  template <class V>
  void Fields(V& v) {
    SAction::Fields(v);
  }

  using SAction::CanDoAction;
  using SAction::DoAction;
  void DoAction(PlayerCharacter* character, ItemSlot* slot) const override;
  bool CanDoAction(PlayerCharacter* character, ItemSlot* slot) const override;

  static bool CanEat(const ItemSlot* slot);
  static void Eat(PlayerCharacter* character, ItemSlot* slot);
};

}  // namespace Kestrin
