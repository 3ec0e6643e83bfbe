/*
 * Moves whole batches of input from a slot into a furnace. CanDoAction asks for free space and an
 * item, DoAction works out the batches and offers them, and the slot then pays for what was
 * accepted.
 */
#include "world/actions/ActionFurnace.h"

#include "data/GroupData.h"
#include "data/InventoryData.h"
#include "data/ItemData.h"
#include "engine/content/Serialize.h"
#include "ui/ItemSlot.h"
#include "world/Furnace.h"
#include "world/Selectable.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(ActionFurnace)

bool ActionFurnace::CanDoAction(PlayerCharacter* character, ItemSlot* slot, Selectable* select) const {
  const Furnace* furnace = select ? select->GetComponent<Furnace>() : nullptr;
  // The quantity test also keeps the division in DoAction from dividing by zero.
  return furnace && furnace->CountItemSpace() > 0 && slot && slot->GetItem() && melt_item_quantity > 0;
}

void ActionFurnace::DoAction(PlayerCharacter* character, ItemSlot* slot, Selectable* select) const {
  if (!CanDoAction(character, slot, select) || !melt_item) return;
  Furnace* furnace = select->GetComponent<Furnace>();
  InventoryData* inventory = slot->GetInventory();
  ItemData* item = slot->GetItem();
  const InventoryItemData* stack = inventory ? inventory->GetItem(slot->index) : nullptr;
  if (!stack || !inventory->IsItemIn(item->id, slot->index)) return;
  // Rounds down, so a remainder stays in the slot: 7 units at 3 per batch offer 2 batches. If the
  // furnace accepts 1, 3 units are removed and 4 remain.
  const int batches = stack->quantity / melt_item_quantity;
  if (batches <= 0) return;
  const int accepted = furnace->PutItem(item, melt_item, duration, batches);
  if (accepted > 0) inventory->RemoveItemAt(slot->index, accepted * melt_item_quantity);
}

}  // namespace Kestrin
