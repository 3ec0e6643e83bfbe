#pragma once
// Drinks from a water surface when it is used directly (a click on it),
// as ActionDrinkPond does from a menu.

#include "world/AAction.h"

namespace Kestrin {

class ActionDrinkAuto : public AAction {
  KESTRIN_ACTION(ActionDrinkAuto, AAction)

  float drink_hp = 0.f;
  float drink_hunger = 0.f;
  float drink_thirst = 0.f;
  float drink_happiness = 0.f;

  template <class V>
  void Fields(V& v) {
    AAction::Fields(v);
    v("drink_hp", drink_hp);
    v("drink_hunger", drink_hunger);
    v("drink_thirst", drink_thirst);
    v("drink_happiness", drink_happiness);
  }

  void DoAction(PlayerCharacter* character, Selectable* select) const override;
};

}  // namespace Kestrin
