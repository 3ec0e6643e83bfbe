/*
 * Hands the animal on the used object to the character's riding component, which does the
 * mounting. The action is offered for an object with an AnimalRide; DoAction also needs the
 * character's PlayerCharacterRide and does nothing without it.
 */
#include "world/actions/ActionRide.h"

#include "creatures/AnimalRide.h"
#include "engine/content/Serialize.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterRide.h"
#include "world/Selectable.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(ActionRide)

bool ActionRide::CanDoAction(PlayerCharacter* character, Selectable* select) const {
  return select && select->GetComponent<AnimalRide>();
}

void ActionRide::DoAction(PlayerCharacter* character, Selectable* select) const {
  AnimalRide* animal = select ? select->GetComponent<AnimalRide>() : nullptr;
  PlayerCharacterRide* ride = character ? character->GetComponent<PlayerCharacterRide>() : nullptr;
  if (animal && ride) ride->RideAnimal(animal);
}

}  // namespace Kestrin
