/*
 * Passes the selected object's Destructible to the character's Attack; an object without one, or a
 * null argument, makes the action do nothing.
 */
#include "world/actions/ActionAttack.h"

#include "engine/content/Serialize.h"
#include "player/PlayerCharacter.h"
#include "world/Destructible.h"
#include "world/Selectable.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(ActionAttack)

void ActionAttack::DoAction(PlayerCharacter* character, Selectable* select) const {
  if (!character || !select) return;
  if (Destructible* target = select->GetComponent<Destructible>()) character->Attack(target);
}

}  // namespace Kestrin
