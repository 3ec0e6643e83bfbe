/*
 * Eats from an item slot: CanEat decides by item type, and Eat passes the slot's inventory and
 * index to the character's EatItem.
 */
#include "world/actions/ActionEat.h"

#include "data/InventoryData.h"
#include "data/ItemData.h"
#include "engine/content/Serialize.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterInventory.h"
#include "ui/ItemSlot.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(ActionEat)

void ActionEat::DoAction(PlayerCharacter* character, ItemSlot* slot) const { Eat(character, slot); }

bool ActionEat::CanDoAction(PlayerCharacter* character, ItemSlot* slot) const { return CanEat(slot); }

bool ActionEat::CanEat(const ItemSlot* slot) {
  const ItemData* item = slot ? slot->GetItem() : nullptr;
  return item && item->type == ItemType::Consumable;
}

// Tests only its pointers, not the item type, so a caller asks CanEat first, as ActionEatAuto
// does.
void ActionEat::Eat(PlayerCharacter* character, ItemSlot* slot) {
  if (!character || !slot || !character->Inventory()) return;
  character->Inventory()->EatItem(slot->GetInventory(), slot->index);
}

}  // namespace Kestrin
