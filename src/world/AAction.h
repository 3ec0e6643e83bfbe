#pragma once
// An automatic action: done without a menu, on a click or on arrival.

#include "world/SAction.h"

namespace Kestrin {

class AAction : public SAction {
  KESTRIN_REFLECT(AAction)

 public:
  template <class V>
  void Fields(V& v) {
    SAction::Fields(v);
  }

  // Called when the action's item slot is merely selected.
  virtual void DoSelectAction(PlayerCharacter* character, ItemSlot* slot) const {}

 protected:
  AAction() = default;
};

}  // namespace Kestrin
