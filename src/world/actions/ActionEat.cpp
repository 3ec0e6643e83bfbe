#include "world/actions/ActionEat.h"

#include "data/InventoryData.h"
#include "data/ItemData.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterInventory.h"
#include "ui/ItemSlot.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(ActionEat)

void ActionEat::DoAction(PlayerCharacter* character, ItemSlot* slot) const {
  if (!character || !slot || !character->Inventory()) return;
  character->Inventory()->EatItem(slot->GetInventory(), slot->index);
}

bool ActionEat::CanDoAction(PlayerCharacter* character, ItemSlot* slot) const {
  const ItemData* item = slot ? slot->GetItem() : nullptr;
  return item && item->type == ItemType::Consumable;
}

}  // namespace Kestrin
