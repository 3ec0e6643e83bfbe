#pragma once
// Digs up the clicked dig spot with an equipped tool of `required_item`
// (a shovel): after a while the spot gives up what is buried there and
// the tool wears by one use. Done on arrival, without a menu.

#include "world/AAction.h"

namespace Kestrin {

class GroupData;

class ActionDigAuto : public AAction {
  KESTRIN_REFLECT(ActionDigAuto)

 public:
  GroupData* required_item = nullptr;

  template <class V>
  void Fields(V& v) {
    AAction::Fields(v);
    v("required_item", required_item);
  }

  static constexpr float kDuration = 1.5f;

  using AAction::CanDoAction;
  using AAction::DoAction;
  void DoAction(PlayerCharacter* character, Selectable* select) const override;
  bool CanDoAction(PlayerCharacter* character, Selectable* select) const override;

 protected:
  // Once the spot is dug.
  virtual void AfterDig() const {}
};

}  // namespace Kestrin
