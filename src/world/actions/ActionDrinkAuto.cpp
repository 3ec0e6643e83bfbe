/*
 * Passes its own four amounts to ActionDrinkPond::Drink, so both ways of drinking share the same
 * checks, timing and effects.
 */
#include "world/actions/ActionDrinkAuto.h"

#include "engine/content/Serialize.h"
#include "world/actions/ActionDrinkPond.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(ActionDrinkAuto)

void ActionDrinkAuto::DoAction(PlayerCharacter* character, Selectable* select) const {
  ActionDrinkPond::Drink(character, select, drink_hp, drink_hunger, drink_thirst, drink_happiness);
}

}  // namespace Kestrin
