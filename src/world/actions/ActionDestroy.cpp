/*
 * Breaks a Destructible after a delay: DoAction schedules the death, then plays the animation and
 * holds the character for the same kDelay, so both end together.
 */
#include "world/actions/ActionDestroy.h"

#include "engine/content/Serialize.h"
#include "player/PlayerCharacter.h"
#include "world/Destructible.h"
#include "world/Selectable.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(ActionDestroy)

bool ActionDestroy::CanDoAction(PlayerCharacter* character, Selectable* select) const {
  const Destructible* d = select ? select->GetComponent<Destructible>() : nullptr;
  return d && !d->IsDead();
}

void ActionDestroy::DoAction(PlayerCharacter* character, Selectable* select) const {
  if (!character || !CanDoAction(character, select)) return;
  // CanDoAction has already found the component on select, so it is used here without another null
  // check.
  select->GetComponent<Destructible>()->KillIn(kDelay);
  character->TriggerAnim(animation, select->transform()->position());
  character->TriggerAction(kDelay);
}

}  // namespace Kestrin
