#pragma once
// Tells a tamed pet of this character to follow it again. Done without a menu when the object is used.

#include "world/AAction.h"

namespace Kestrin {

class ActionPetFollow : public AAction {
  KESTRIN_REFLECT(ActionPetFollow)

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
