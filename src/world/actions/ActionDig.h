#pragma once
// Digs with an equipped tool from its equipment slot: the nearest dig spot
// within `dig_range` is dug up, else the nearest plant there is dug out
// (with its loot); never both. The tool wears by one use either way.

#include "world/SAction.h"

namespace Kestrin {

class ActionDig : public SAction {
  KESTRIN_ACTION(ActionDig, SAction)

  float dig_range = 2.f;

  template <class V>
  void Fields(V& v) {
    SAction::Fields(v);
    v("dig_range", dig_range);
  }

  static constexpr float kDuration = 1.5f;

  void DoAction(PlayerCharacter* character, ItemSlot* slot) const override;
  bool CanDoAction(PlayerCharacter* character, ItemSlot* slot) const override;
};

}  // namespace Kestrin
