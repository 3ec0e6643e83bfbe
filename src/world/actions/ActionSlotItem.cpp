/*
 * Runs the item menu's changes to one stack. Dropping and equipping pass the slot's inventory and
 * index on to the character's inventory component, while splitting moves the units between slots
 * itself and opening uses up one unit before it gives out the contents. Each action needs a
 * character with an inventory and does nothing without one.
 */
#include "world/actions/ActionSlotItem.h"

#include "core/UniqueID.h"
#include "data/CraftData.h"
#include "data/InventoryData.h"
#include "data/ItemData.h"
#include "engine/content/Serialize.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterInventory.h"
#include "ui/ItemSlot.h"
#include "world/actions/ActionTools.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(ActionDrop)
KESTRIN_REFLECT_IMPL(ActionEquip)
KESTRIN_REFLECT_IMPL(ActionSplit)
KESTRIN_REFLECT_IMPL(ActionOpen)

namespace {
PlayerCharacterInventory* InventoryOf(PlayerCharacter* character) {
  return character ? character->Inventory() : nullptr;
}
}  // namespace

void ActionDrop::DoAction(PlayerCharacter* character, ItemSlot* slot) const {
  if (PlayerCharacterInventory* inventory = InventoryOf(character); inventory && slot)
    inventory->DropItem(slot->GetInventory(), slot->index);
}

bool ActionEquip::CanDoAction(PlayerCharacter*, ItemSlot* slot) const {
  const ItemData* item = slot ? slot->GetItem() : nullptr;
  return item && item->type == ItemType::Equipment;
}

void ActionEquip::DoAction(PlayerCharacter* character, ItemSlot* slot) const {
  PlayerCharacterInventory* inventory = InventoryOf(character);
  InventoryData* from = slot ? slot->GetInventory() : nullptr;
  // The type check is repeated here, so an item that is not equipment reaches neither of the two
  // calls below.
  if (!inventory || !from || !CanDoAction(character, slot)) return;
  // An equipment slot's index is the equip slot it shows.
  if (from->type == InventoryType::Equipment)
    inventory->UnequipItem(static_cast<EquipSlot>(slot->index));
  else
    inventory->EquipItem(from, slot->index);
}

bool ActionSplit::CanDoAction(PlayerCharacter*, ItemSlot* slot) const {
  const InventoryItemData* stack = slot ? slot->GetInventoryItem() : nullptr;
  const InventoryData* inventory = slot ? slot->GetInventory() : nullptr;
  // Two units are the least that can be split, since half of 1 rounds down to 0 and nothing would
  // move.
  return slot && slot->GetItem() && stack && stack->quantity >= 2 && inventory && inventory->HasEmptySlot();
}

void ActionSplit::DoAction(PlayerCharacter* character, ItemSlot* slot) const {
  PlayerCharacterInventory* inventory = InventoryOf(character);
  if (!inventory || !CanDoAction(character, slot)) return;
  InventoryData* own = slot->GetInventory();
  // A copy, because RemoveItemAt changes the stored entry while its item id and durability are
  // still needed for the new stack.
  const InventoryItemData stack = *slot->GetInventoryItem();
  // Integer division: a stack of 7 moves 3 and keeps 4.
  const int half = stack.quantity / 2;
  // Where the half goes is settled first, so that it is never lost.
  InventoryData* target = own->CanTakeItem(stack.item_id, half) ? own
                                                                 : inventory->GetValidInventory(stack.GetItem(), half);
  // The half goes to an empty slot by index, so it becomes a stack of its own instead of joining
  // the one it came from. Without a target or an empty slot the stack stays whole.
  const int empty = target ? target->GetFirstEmptySlot() : -1;
  if (empty < 0) return;
  own->RemoveItemAt(slot->index, half);
  target->AddItemAt(stack.item_id, empty, half, stack.durability, UniqueID::GenerateUniqueID(11, 17));
}

void ActionOpen::DoAction(PlayerCharacter* character, ItemSlot* slot) const {
  // The unit is taken first and its removal is the condition for the rest: if the slot holds
  // nothing to remove, no contents are given out. Null entries in the list are skipped by
  // GainEntry.
  if (!InventoryOf(character) || !SlotRef::Of(slot).RemoveOne()) return;
  for (const SData* entry : items) ActionTools::GainEntry(character, entry);
}

}  // namespace Kestrin
