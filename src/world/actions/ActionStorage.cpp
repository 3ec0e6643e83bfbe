/*
 * Opens the storage of the used object for the character. The action is offered for objects with a
 * Storage component, and DoAction looks it up again, doing nothing without one.
 */
#include "world/actions/ActionStorage.h"

#include "engine/content/Serialize.h"
#include "world/Selectable.h"
#include "world/Storage.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(ActionStorage)

bool ActionStorage::CanDoAction(PlayerCharacter* character, Selectable* select) const {
  return select && select->GetComponent<Storage>();
}

void ActionStorage::DoAction(PlayerCharacter* character, Selectable* select) const {
  if (Storage* storage = select ? select->GetComponent<Storage>() : nullptr) storage->OpenStorage(character);
}

}  // namespace Kestrin
