#pragma once
// Digs up the clicked dig spot with an equipped tool of `required_item`
// (a shovel): after a while the spot gives up what is buried there and
// the tool wears by one use. Done on arrival, without a menu.

#include "world/actions/AToolAction.h"

namespace Kestrin {

class ActionDigAuto : public AToolAction {
  KESTRIN_ACTION(ActionDigAuto, AToolAction)

  static constexpr float kDuration = 1.5f;

  void DoAction(PlayerCharacter* character, Selectable* select) const override;
  bool CanDoAction(PlayerCharacter* character, Selectable* select) const override;

 protected:
  // Once the spot is dug.
  virtual void AfterDig() const {}
};

}  // namespace Kestrin
