#pragma once
// Sleeps on a bed (any construction offering the action): the game clock runs
// faster and the attributes change by the rates below per game hour.

#include "player/PlayerLinks.h"
#include "world/SAction.h"

namespace Kestrin {

class ActionSleep : public SAction, public PlayerSleepLink {
  KESTRIN_ACTION(ActionSleep, SAction)

  float sleep_hp_hour = 0.f;
  float sleep_hunger_hour = 0.f;
  float sleep_thirst_hour = 0.f;
  float sleep_hapiness_hour = 0.f;
  float sleep_speed_mult = 8.f;

  template <class V>
  void Fields(V& v) {
    SAction::Fields(v);
    v("sleep_hp_hour", sleep_hp_hour);
    v("sleep_hunger_hour", sleep_hunger_hour);
    v("sleep_thirst_hour", sleep_thirst_hour);
    v("sleep_hapiness_hour", sleep_hapiness_hour);
    v("sleep_speed_mult", sleep_speed_mult);
  }

  void DoAction(PlayerCharacter* character, Selectable* select) const override;
  SleepRates GetSleepRates() const override;
};

}  // namespace Kestrin
