/*
 * Puts the character to sleep with this action as the source of the hourly rates: Sleep receives
 * the action itself, which answers GetSleepRates. An object that is not a construction is ignored.
 */
#include "world/actions/ActionSleep.h"

#include "engine/content/Serialize.h"
#include "player/PlayerCharacter.h"
#include "world/Construction.h"
#include "world/Selectable.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(ActionSleep)

void ActionSleep::DoAction(PlayerCharacter* character, Selectable* select) const {
  if (!character || !select || !select->GetComponent<Construction>()) return;
  character->Sleep(this, sleep_speed_mult);
}

SleepRates ActionSleep::GetSleepRates() const {
  // Filled by position, so this order has to match the order of the members in SleepRates.
  return {sleep_hp_hour, sleep_hunger_hour, sleep_thirst_hour, sleep_hapiness_hour};
}

}  // namespace Kestrin
