#pragma once
// Tells a following pet of this character to stay where it is. Done without a menu when the object is used.

#include "world/AAction.h"

namespace Kestrin {

class ActionPetStay : public AAction {
  KESTRIN_REFLECT(ActionPetStay)

 public:
  template <class V>
  void Fields(V& v) {
    AAction::Fields(v);
  }

  using AAction::CanDoAction;
  using AAction::DoAction;
  void DoAction(PlayerCharacter* character, Selectable* select) const override;
  bool CanDoAction(PlayerCharacter* character, Selectable* select) const override;
};

}  // namespace Kestrin
