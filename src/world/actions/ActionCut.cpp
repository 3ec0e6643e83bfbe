/*
 * Exchanges one unit in the slot for one cut_item at once, with no wait or animation. All checks
 * come before the first change, so a refused cut leaves both inventories as they were.
 */
#include "world/actions/ActionCut.h"

#include "data/GroupData.h"
#include "data/InventoryData.h"
#include "data/ItemData.h"
#include "engine/content/Serialize.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterInventory.h"
#include "ui/ItemSlot.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(ActionCut)

void ActionCut::DoAction(PlayerCharacter* character, ItemSlot* slot, ItemSlot* slot_other) const {
  if (!character || !slot || !slot_other || !cut_item || !character->Inventory()) return;
  InventoryData* inventory = slot->GetInventory();
  const ItemData* item = slot->GetItem();
  if (!inventory || !item || !inventory->IsItemIn(item->id, slot->index)) return;
  if (!MAction::CanDoAction(character, slot, slot_other)) return;  // the tool is of the merge group
  // Only the cut item loses a unit, the tool in slot_other is not touched: a stack of 5 becomes 4
  // plus one cut_item.
  inventory->RemoveItemAt(slot->index, 1);
  character->Inventory()->GainItem(cut_item, 1);
}

}  // namespace Kestrin
