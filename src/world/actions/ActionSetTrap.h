#pragma once
// Sets a sprung trap again.

#include "world/SAction.h"

namespace Kestrin {

class ActionSetTrap : public SAction {
  KESTRIN_REFLECT(ActionSetTrap)

 public:
  template <class V>
  void Fields(V& v) {
    SAction::Fields(v);
  }

  using SAction::CanDoAction;
  using SAction::DoAction;
  void DoAction(PlayerCharacter* character, Selectable* select) const override;
  bool CanDoAction(PlayerCharacter* character, Selectable* select) const override;
};

}  // namespace Kestrin
