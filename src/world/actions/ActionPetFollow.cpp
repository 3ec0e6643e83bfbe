/*
 * Calls a pet back to its master's side. CanDoAction holds the conditions of mastership and not
 * yet following; DoAction looks only for the Pet, so the conditions must be asked first.
 */
#include "world/actions/ActionPetFollow.h"

#include "creatures/Pet.h"
#include "engine/content/Serialize.h"
#include "player/PlayerCharacter.h"
#include "world/Selectable.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(ActionPetFollow)

bool ActionPetFollow::CanDoAction(PlayerCharacter* character, Selectable* select) const {
  const Pet* pet = select ? select->GetComponent<Pet>() : nullptr;
  return pet && pet->IsMaster(character) && !pet->IsFollow();
}

void ActionPetFollow::DoAction(PlayerCharacter* character, Selectable* select) const {
  if (Pet* pet = select ? select->GetComponent<Pet>() : nullptr) pet->Follow();
}

}  // namespace Kestrin
