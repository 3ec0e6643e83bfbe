/*
 * Starts fishing at an ItemProvider that still has stock. DoAction only checks the conditions,
 * turns the character and hands the provider to FishItem, which carries on from there.
 */
#include "world/actions/ActionFish.h"

#include "data/GroupData.h"
#include "engine/content/Serialize.h"
#include "player/PlayerCharacter.h"
#include "world/ItemProvider.h"
#include "world/Selectable.h"
#include "world/actions/ActionTools.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(ActionFish)

bool ActionFish::CanDoAction(PlayerCharacter* character, Selectable* select) const {
  const ItemProvider* spot = select ? select->GetComponent<ItemProvider>() : nullptr;
  // The order matters: character and spot are tested before the calls that use them, and DoAction
  // relies on this for its own unchecked pointers.
  return character && spot && spot->HasItem() && ActionTools::HasEquipped(character, fishing_rod) &&
         !character->IsSwimming();
}

void ActionFish::DoAction(PlayerCharacter* character, Selectable* select) const {
  if (!CanDoAction(character, select)) return;
  character->FaceTorward(select->GetPosition());
  character->FishItem(select->GetComponent<ItemProvider>(), 1);
}

}  // namespace Kestrin
