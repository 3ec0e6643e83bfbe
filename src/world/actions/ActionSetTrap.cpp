/*
 * Activates a trap that is not active yet. DoAction goes through CanDoAction first, which also
 * ensures that the object and its Trap exist before Activate() is called.
 */
#include "world/actions/ActionSetTrap.h"

#include "engine/content/Serialize.h"
#include "world/Selectable.h"
#include "world/Trap.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(ActionSetTrap)

bool ActionSetTrap::CanDoAction(PlayerCharacter*, Selectable* select) const {
  const Trap* trap = select ? select->GetComponent<Trap>() : nullptr;
  return trap && !trap->IsActive();
}

void ActionSetTrap::DoAction(PlayerCharacter* character, Selectable* select) const {
  if (CanDoAction(character, select)) select->GetComponent<Trap>()->Activate();
}

}  // namespace Kestrin
