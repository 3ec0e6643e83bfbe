#include "world/actions/ActionAddFuel.h"

#include "data/GroupData.h"
#include "data/InventoryData.h"
#include "data/ItemData.h"
#include "engine/content/Serialize.h"
#include "ui/ItemSlot.h"
#include "world/Firepit.h"
#include "world/Selectable.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(ActionAddFuel)

void ActionAddFuel::DoAction(PlayerCharacter* character, ItemSlot* slot, Selectable* select) const {
  if (!slot || !select) return;
  Firepit* fire = select->GetComponent<Firepit>();
  InventoryData* inventory = slot->GetInventory();
  const ItemData* item = slot->GetItem();
  // The unit is taken from the slot itself, so that slot must still hold it.
  if (!fire || !inventory || !item || !inventory->IsItemIn(item->id, slot->index)) return;
  fire->AddFuel(fire->wood_add_fuel);
  inventory->RemoveItemAt(slot->index, 1);
}

}  // namespace Kestrin
