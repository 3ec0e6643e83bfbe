#pragma once
// Drinks from a water surface: a short held action, then the attributes change.

#include "world/SAction.h"

namespace Kestrin {

class ActionDrinkPond : public SAction {
  KESTRIN_ACTION(ActionDrinkPond, SAction)

  float drink_hp = 0.f;
  float drink_hunger = 0.f;
  float drink_thirst = 0.f;
  float drink_happiness = 0.f;

  template <class V>
  void Fields(V& v) {
    SAction::Fields(v);
    v("drink_hp", drink_hp);
    v("drink_hunger", drink_hunger);
    v("drink_thirst", drink_thirst);
    v("drink_happiness", drink_happiness);
  }

  static constexpr float kDuration = 0.5f;

  void DoAction(PlayerCharacter* character, Selectable* select) const override;

  // Shared with the automatic variant.
  static void Drink(PlayerCharacter* character, Selectable* select, float hp, float hunger, float thirst,
                    float happiness);
};

}  // namespace Kestrin
