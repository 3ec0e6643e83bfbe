#pragma once
// Opens the storage of the used object.

#include "world/AAction.h"

namespace Kestrin {

class ActionStorage : public AAction {
  KESTRIN_REFLECT(ActionStorage)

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
