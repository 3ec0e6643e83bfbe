#include "world/actions/ActionFill.h"

#include "data/GroupData.h"
#include "data/InventoryData.h"
#include "data/ItemData.h"
#include "engine/content/Serialize.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterInventory.h"
#include "ui/ItemSlot.h"
#include "world/Selectable.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(ActionFill)

void ActionFill::DoAction(PlayerCharacter* character, ItemSlot* slot, Selectable* select) const {
  if (!character || !slot || !select || !filled_item || !character->Inventory()) return;
  if (!MAction::CanDoAction(character, slot, select)) return;
  InventoryData* inventory = slot->GetInventory();
  const ItemData* item = slot->GetItem();
  if (!inventory || !item || !inventory->IsItemIn(item->id, slot->index)) return;
  inventory->RemoveItemAt(slot->index, 1);
  character->Inventory()->GainItem(inventory, filled_item, 1);
}

}  // namespace Kestrin
