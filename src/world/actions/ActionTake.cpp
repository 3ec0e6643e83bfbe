#include "world/actions/ActionTake.h"

#include "core/WorldRecords.h"
#include "data/ConstructionData.h"
#include "data/InventoryData.h"
#include "data/ItemData.h"
#include "engine/content/Serialize.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterInventory.h"
#include "world/Construction.h"
#include "world/Selectable.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(ActionTake)

namespace {
// A worn-out record (durability 0) gives the item back as new.
constexpr float kWornOut = 0.01f;
}

void ActionTake::DoAction(PlayerCharacter* character, Selectable* select) const {
  PlayerCharacterInventory* inventory = character ? character->Inventory() : nullptr;
  if (!inventory || !select) return;
  const Construction* construction = select->GetComponent<Construction>();
  ItemData* item = construction && construction->data ? construction->data->take_item_data : nullptr;
  // A creature with its own take_item_data is taken the same way, with the
  // item's full durability (Character, which comes with the creatures).
  if (!item) return;
  InventoryData* target = inventory->GetValidInventory(item, 1);
  if (!target) return;
  const BuiltConstructionData* record = construction->SaveData();
  const float durability = record && record->durability > kWornOut ? record->durability : item->durability;
  target->AddItem(item->id, 1, durability, select->GetUID());
  select->Destroy();
}

}  // namespace Kestrin
