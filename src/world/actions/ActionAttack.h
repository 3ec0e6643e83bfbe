#pragma once
// Attacks the object from its action menu: the character walks into range
// and strikes, as a click on an object it may auto-attack does.

#include "world/SAction.h"

namespace Kestrin {

class ActionAttack : public SAction {
  KESTRIN_REFLECT(ActionAttack)

 public:
  template <class V>
  void Fields(V& v) {
    SAction::Fields(v);
  }

  using SAction::DoAction;
  void DoAction(PlayerCharacter* character, Selectable* select) const override;
};

}  // namespace Kestrin
