#pragma once
// Eats the consumable in a slot without a menu, when the slot is used
// directly (a right click on it).

#include "world/AAction.h"

namespace Kestrin {

class ActionEatAuto : public AAction {
  KESTRIN_REFLECT(ActionEatAuto)

 public:
  template <class V>
  void Fields(V& v) {
    AAction::Fields(v);
  }

  using AAction::CanDoAction;
  using AAction::DoAction;
  void DoAction(PlayerCharacter* character, ItemSlot* slot) const override;
  bool CanDoAction(PlayerCharacter* character, ItemSlot* slot) const override;
};

}  // namespace Kestrin
