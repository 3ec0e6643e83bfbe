/*
 * Gives the actions their shared access to slots, equipment and rewards. A SlotRef is filled once
 * by Of with plain values and resolves them to a live stack again on each use, so it can wait in a
 * timed callback. FindEquippedSlot yields the index that WearEquipped takes, and GainEntry chooses
 * by the entry's run-time type how much the character gets.
 */
#include "world/actions/ActionTools.h"

#include "data/GroupData.h"
#include "data/InventoryData.h"
#include "data/ItemData.h"
#include "data/LootData.h"
#include "engine/core/Random.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterAnim.h"
#include "player/PlayerCharacterInventory.h"
#include "ui/ItemSlot.h"
#include "world/WorldTools.h"

namespace Kestrin {

SlotRef SlotRef::Of(const ItemSlot* slot) {
  SlotRef ref;
  const InventoryData* inventory = slot ? slot->GetInventory() : nullptr;
  const ItemData* item = slot ? slot->GetItem() : nullptr;
  // The reference returned here keeps its defaults, type None and no item id, so Stack() and
  // Inventory() give null for it.
  if (!inventory || !item) return ref;
  ref.type = inventory->type;
  ref.inventory_uid = inventory->uid;
  ref.index = slot->index;
  ref.item_id = item->id;
  return ref;
}

InventoryData* SlotRef::Inventory() const {
  // Get is reached only for an inventory that exists, so a reference whose inventory has gone
  // resolves to null.
  if (type == InventoryType::None || !InventoryData::Exists(inventory_uid)) return nullptr;
  return InventoryData::Get(type, inventory_uid);
}

InventoryItemData* SlotRef::Stack() const {
  InventoryData* inventory = item_id.empty() ? nullptr : Inventory();
  // The item id is compared as well as the index: if the slot was refilled with another item, the
  // reference no longer holds. Another stack of the same item in that slot does pass.
  return inventory && inventory->IsItemIn(item_id, index) ? inventory->GetItem(index) : nullptr;
}

bool SlotRef::RemoveOne() const {
  if (!Holds()) return false;
  // Inventory() cannot be null here, because Holds() has just found the stack through it.
  Inventory()->RemoveItemAt(index, 1);
  return true;
}

const std::string& ActionTools::Anim(const PlayerCharacter* character, std::string PlayerCharacterAnim::*anim) {
  return PlayerCharacterAnim::NameOf(character, anim);
}

int ActionTools::FindEquippedSlot(const PlayerCharacter* character, const GroupData* group) {
  InventoryData* equip = character && group ? character->GetEquipData() : nullptr;
  if (!equip) return -1;
  for (const auto& [slot, entry] : equip->items) {
    const ItemData* item = entry.GetItem();
    // Entries with no known item or with quantity 0 are passed over; the first match in the order
    // of the equipment's map wins.
    if (item && entry.quantity > 0 && item->HasGroup(group)) return slot;
  }
  return -1;
}

void ActionTools::WearEquipped(const PlayerCharacter* character, int equip_slot, float amount) {
  InventoryData* equip = character ? character->GetEquipData() : nullptr;
  // The amount is negated because AddItemDurability adds. An index of -1, the result of a search
  // that found nothing, is ignored.
  if (equip && equip_slot >= 0 && equip->HasItemIn(equip_slot)) equip->AddItemDurability(equip_slot, -amount);
}

void ActionTools::GainEntry(PlayerCharacter* character, const SData* entry) {
  PlayerCharacterInventory* inventory = character ? character->Inventory() : nullptr;
  if (!inventory || !entry) return;
  if (const auto* item = dynamic_cast<const ItemData*>(entry)) {
    // GainItem takes a non-const pointer, hence the cast on an entry that came in as const.
    inventory->GainItem(const_cast<ItemData*>(item), 1);
  } else if (const auto* loot = dynamic_cast<const LootData*>(entry); loot && loot->item) {
    // A probability of 0.25 succeeds in about a quarter of the draws, and 1 in all of them. A
    // failed roll gives nothing, not a smaller quantity.
    if (engine::Random::Value() <= loot->probability) inventory->GainItem(loot->item, loot->quantity);
  }
}

void ActionTools::PlaySFX(const std::string& channel, engine::AudioClip* clip) {
  WorldTools::PlaySFX(channel, clip, 0.8f);
}

}  // namespace Kestrin
