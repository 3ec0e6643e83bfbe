/*
 * Applies ActionEat's test and effect to a directly used slot; DoAction repeats the test, so
 * anything but a consumable is left alone.
 */
#include "world/actions/ActionEatAuto.h"

#include "engine/content/Serialize.h"
#include "world/actions/ActionEat.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(ActionEatAuto)

void ActionEatAuto::DoAction(PlayerCharacter* character, ItemSlot* slot) const {
  if (ActionEat::CanEat(slot)) ActionEat::Eat(character, slot);
}

bool ActionEatAuto::CanDoAction(PlayerCharacter* character, ItemSlot* slot) const { return ActionEat::CanEat(slot); }

}  // namespace Kestrin
