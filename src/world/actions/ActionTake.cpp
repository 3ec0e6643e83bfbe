/*
 * Turns a placed construction, or a creature whose data names an item, back into that item. The
 * object's data settles which item it is and with what durability; then room is looked for, the
 * item is added and the object is destroyed. That order keeps the object in place when there is no
 * item or no room for it.
 */
#include "world/actions/ActionTake.h"

#include "core/WorldRecords.h"
#include "creatures/Character.h"
#include "data/CharacterData.h"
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
  const Character* creature = select->GetComponent<Character>();
  ItemData* item = nullptr;
  float durability = 0.f;
  if (construction && construction->data && construction->data->take_item_data) {
    item = construction->data->take_item_data;
    const BuiltConstructionData* record = construction->SaveData();
    // For an item with a full durability of 20, a record of 7 gives 7 back, while a record of
    // 0.005, or no record, gives 20.
    durability = record && record->durability > kWornOut ? record->durability : item->durability;
  } else if (creature && creature->data && creature->data->take_item_data) {
    // Reached when the construction branch found no item. No wear is read for a creature, so its
    // item comes with full durability.
    item = creature->data->take_item_data;
    durability = item->durability;
  }
  if (!item) return;
  InventoryData* target = inventory->GetValidInventory(item, 1);
  if (!target) return;  // without room it stays in the world
  // The item takes over the object's unique id, which is read before the object is destroyed.
  target->AddItem(item->id, 1, durability, select->GetUID());
  select->Destroy();
}

}  // namespace Kestrin
