/*
 * Stores stacks of items by slot number and moves, merges, wears out and counts them. The map is
 * sparse: a slot with no entry is empty, and stack placement also treats an entry with a quantity
 * of 0 or less as empty. AddItem picks a slot and hands over to AddItemAt, while the other
 * removals of a quantity go through RemoveItemAt, which erases an entry once it is used up.
 * Equipment uses the same map with EquipSlot values as keys. Rules such as stack limits and
 * spoilage come from the ItemData found by item id.
 */
#include "data/InventoryData.h"

#include <algorithm>
#include <utility>

#include "core/UniqueID.h"
#include "data/ItemData.h"
#include "engine/core/Time.h"

namespace Kestrin {

namespace {
// The stack limit for an id that has no definition.
constexpr int kMaxWithoutDefinition = 999;

int StackMax(const std::string& item_id) {
  const ItemData* idata = ItemData::Get(item_id);
  return idata ? idata->inventory_max : kMaxWithoutDefinition;
}
}  // namespace

// The pointer leads into the map and dangles once the entry is erased. An entry with quantity 0 is
// still returned, so callers that care must check the quantity.
InventoryItemData* InventoryData::GetItem(int slot) {
  auto it = items.find(slot);
  return it == items.end() ? nullptr : &it->second;
}

ItemData* InventoryData::GetItemData(int slot) {
  const InventoryItemData* e = GetItem(slot);
  return e ? e->GetItem() : nullptr;
}

bool InventoryData::HasItemIn(int slot) const {
  auto it = items.find(slot);
  return it != items.end() && it->second.quantity > 0;
}

bool InventoryData::IsItemIn(const std::string& item_id, int slot) const {
  auto it = items.find(slot);
  return it != items.end() && it->second.item_id == item_id && it->second.quantity > 0;
}

bool InventoryData::HasEmptySlot() const { return GetFirstEmptySlot() != -1; }

int InventoryData::GetFirstEmptySlot() const {
  // Only slots 0 to size - 1 are offered, even if the map holds entries under other keys.
  for (int i = 0; i < size; ++i) {
    auto it = items.find(i);
    if (it == items.end() || it->second.quantity <= 0) return i;
  }
  return -1;
}

// slot_max is the most a stack may already hold and still be chosen. With a limit of 20 and 5
// units to add, callers pass 15: a stack of 12 is chosen, one of 18 is passed over. Failing that,
// the first empty slot is returned, or -1.
int InventoryData::GetFirstItemSlot(const std::string& item_id, int slot_max) const {
  for (const auto& [slot, e] : items)
    if (e.item_id == item_id && e.quantity <= slot_max) return slot;
  return GetFirstEmptySlot();
}

bool InventoryData::CanTakeItem(const std::string& item_id, int quantity) const {
  return GetFirstItemSlot(item_id, StackMax(item_id) - quantity) != -1;
}

int InventoryData::AddItem(const std::string& item_id, int quantity, float durability, const std::string& uid) {
  if (quantity <= 0 || item_id.empty()) return -1;
  // The whole quantity goes to one slot and is not split over several part-filled stacks.
  int slot = GetFirstItemSlot(item_id, StackMax(item_id) - quantity);
  if (slot != -1) AddItemAt(item_id, slot, quantity, durability, uid);
  return slot;
}

// Does not check the stack limit; AddItem does that while choosing the slot, and direct callers
// must see to it themselves.
void InventoryData::AddItemAt(const std::string& item_id, int slot, int quantity, float durability,
                              const std::string& uid) {
  if (quantity <= 0 || slot < 0 || item_id.empty()) return;
  auto it = items.find(slot);
  // An entry of 0 or less is an empty slot: it takes the new stack as is
  // (averaging with it would divide by the sum of the two quantities).
  if (it != items.end() && it->second.quantity > 0) {
    const InventoryItemData& old = it->second;
    if (old.item_id == item_id) {
      int total = quantity + old.quantity;
      // The merged durability is weighted by quantity: 3 units at 10 added to 1 unit at 50 give
      // (30 + 50) / 4 = 20. The merged stack takes the incoming uid, and the old one is dropped.
      float mean = (static_cast<float>(quantity) * durability + static_cast<float>(old.quantity) * old.durability) /
                   static_cast<float>(total);
      it->second = InventoryItemData(item_id, total, mean, uid);
      return;
    }
    return;  // another item is there: the caller keeps its items
  }
  items[slot] = InventoryItemData(item_id, quantity, durability, uid);
}

void InventoryData::RemoveItemAt(int slot, int quantity) {
  if (slot < 0 || quantity < 0) return;
  auto it = items.find(slot);
  if (it == items.end() || it->second.quantity <= 0) return;
  // Asking for more than the stack holds simply empties the slot. Erasing the entry, not leaving
  // it at 0, matters to HasEquippedItem, which only tests that an entry exists.
  if (quantity >= it->second.quantity) {
    items.erase(it);
    return;
  }
  const InventoryItemData old = it->second;
  it->second = InventoryItemData(old.item_id, old.quantity - quantity, old.durability, old.uid);
}

void InventoryData::RemoveItem(const std::string& item_id, int quantity) {
  if (quantity <= 0 || item_id.empty()) return;
  // The removals are planned first because RemoveItemAt may erase the very entry the loop stands
  // on. Removing 6 from stacks of 4 and 5, met in that order, plans 4 and then 2. If too few are
  // held, all of them go and nothing reports the shortfall.
  std::vector<std::pair<int, int>> plan;
  int remaining = quantity;
  for (const auto& [slot, e] : items) {
    if (remaining <= 0) break;
    if (e.item_id != item_id || e.quantity <= 0) continue;
    int take = std::min(e.quantity, remaining);
    plan.emplace_back(slot, take);
    remaining -= take;
  }
  for (const auto& [slot, take] : plan) RemoveItemAt(slot, take);
}

void InventoryData::SwapItemSlots(int slot1, int slot2) {
  if (slot1 == slot2) return;
  auto a = items.find(slot1);
  auto b = items.find(slot2);
  const bool has_a = a != items.end(), has_b = b != items.end();
  if (has_a && has_b) {
    std::swap(a->second, b->second);
  } else if (has_a) {
    // Filling slot2 inserts into the same map, so the old entry is then erased by key and does not
    // rely on the iterator surviving the insertion.
    items[slot2] = std::move(a->second);
    items.erase(slot1);
  } else if (has_b) {
    items[slot1] = std::move(b->second);
    items.erase(slot2);
  }
}

void InventoryData::AddItemDurability(int slot, float value) {
  // The value is added as is, with no clamping, so a negative one wears the item. A stack brought
  // to zero stays until UpdateAllDurability removes it.
  if (InventoryItemData* e = GetItem(slot)) e->durability += value;
}

void InventoryData::UpdateAllDurability(float game_speed) {
  // The durability lost this frame: a delta_time of 0.5 at a game_speed of 0.5 costs 0.25.
  const float spent = engine::Time::delta_time * game_speed;
  // Worn-out slots are collected and handled after the loop, since replacing them erases and
  // inserts entries.
  std::vector<int> worn_out;
  for (auto& [slot, e] : items) {
    const ItemData* idata = e.GetItem();
    if (!idata) continue;
    if (idata->durability_type == DurabilityType::Spoilage ||
        (idata->durability_type == DurabilityType::UsageTime && type == InventoryType::Equipment))
      e.durability -= spent;
    // Tested for stacks that lost nothing in this pass too, so wear applied elsewhere, as by
    // AddItemDurability, also ends here.
    if (idata->HasDurability() && e.durability <= 0.f) worn_out.push_back(slot);
  }
  for (int slot : worn_out) {
    // A copy, because the entry is erased before its quantity and definition are used.
    InventoryItemData old = items[slot];
    const ItemData* idata = old.GetItem();
    RemoveItemAt(slot, old.quantity);
    // The used-up stack leaves its containers in the same slot, one per unit: 3 worn-out items
    // become 3 containers, at full durability and with a new uid. The removal has to come first,
    // as AddItemAt refuses a slot that holds another item.
    if (idata && idata->container_data)
      AddItemAt(idata->container_data->id, slot, old.quantity, idata->container_data->durability,
                UniqueID::GenerateUniqueID(11, 17));
  }
}

int InventoryData::CountItem(const std::string& item_id) const {
  int n = 0;
  for (const auto& [slot, e] : items)
    if (e.item_id == item_id) n += e.quantity;
  return n;
}

// The count is summed over all slots, so stacks of 2 and 3 satisfy a quantity of 5.
bool InventoryData::HasItem(const std::string& item_id, int quantity) const { return CountItem(item_id) >= quantity; }

int InventoryData::CountItemInGroup(const GroupData* group) const {
  int n = 0;
  for (const auto& [slot, e] : items) {
    const ItemData* idata = e.GetItem();
    // Stacks whose definition is not found belong to no group and are left out.
    if (idata && idata->HasGroup(group)) n += e.quantity;
  }
  return n;
}

bool InventoryData::HasItemInGroup(const GroupData* group, int quantity) const {
  return CountItemInGroup(group) >= quantity;
}

InventoryItemData* InventoryData::GetFirstItemInGroup(const GroupData* group) {
  for (auto& [slot, e] : items) {
    const ItemData* idata = e.GetItem();
    if (idata && e.quantity > 0 && idata->HasGroup(group)) return &e;
  }
  return nullptr;
}

// Overwrites whatever the slot held; a caller that wants to keep the former item must take it out
// first.
void InventoryData::EquipItem(EquipSlot slot, const std::string& item_id, float durability, const std::string& uid) {
  items[static_cast<int>(slot)] = InventoryItemData(item_id, 1, durability, uid);
}

// The entry is discarded, not returned to any inventory. An empty slot is left as it is.
void InventoryData::UnequipItem(EquipSlot slot) { items.erase(static_cast<int>(slot)); }

bool InventoryData::HasEquippedItem(EquipSlot slot) const { return items.count(static_cast<int>(slot)) > 0; }

InventoryItemData* InventoryData::GetEquippedItem(EquipSlot slot) { return GetItem(static_cast<int>(slot)); }

ItemData* InventoryData::GetEquippedItemData(EquipSlot slot) { return GetItemData(static_cast<int>(slot)); }

// The first weapon met in the map is taken, whatever slot it is in; the definition decides, not
// the slot.
InventoryItemData* InventoryData::GetEquippedWeapon() {
  for (auto& [slot, e] : items) {
    const ItemData* idata = e.GetItem();
    if (idata && idata->IsWeapon()) return &e;
  }
  return nullptr;
}

EquipSlot InventoryData::GetEquippedWeaponSlot() {
  for (auto& [slot, e] : items) {
    const ItemData* idata = e.GetItem();
    // The cast is meaningful only in an equipment inventory, where the keys are EquipSlot values.
    if (idata && idata->IsWeapon()) return static_cast<EquipSlot>(slot);
  }
  return EquipSlot::None;
}

ItemData* InventoryData::GetEquippedWeaponData() {
  InventoryItemData* e = GetEquippedWeapon();
  return e ? e->GetItem() : nullptr;
}

void InventoryData::SwapInventoryItems(InventoryData* inventory1, int slot1, InventoryData* inventory2, int slot2) {
  if (!inventory1 || !inventory2) return;
  // A bag never goes inside a bag.
  const ItemData* item1 = inventory1->GetItemData(slot1);
  // Both directions are checked, since a swap moves each item into the other's inventory.
  const ItemData* item2 = inventory2->GetItemData(slot2);
  if (item1 && item1->IsBag() && inventory2->type == InventoryType::Bag) return;
  if (item2 && item2->IsBag() && inventory1->type == InventoryType::Bag) return;
  // Within one inventory both slots share a map, so SwapItemSlots takes over; it also handles two
  // equal slots.
  if (inventory1 == inventory2) {
    inventory1->SwapItemSlots(slot1, slot2);
    return;
  }

  auto a = inventory1->items.find(slot1);
  auto b = inventory2->items.find(slot2);
  const bool has_a = a != inventory1->items.end(), has_b = b != inventory2->items.end();
  if (has_a && has_b) {
    std::swap(a->second, b->second);
  } else if (has_a) {
    inventory2->items[slot2] = std::move(a->second);
    // The insertion went into the other inventory's map, so this iterator is still valid.
    inventory1->items.erase(a);
  } else if (has_b) {
    inventory1->items[slot1] = std::move(b->second);
    inventory2->items.erase(b);
  }
}

void InventoryData::CombineInventoryItems(InventoryData* inventory1, int slot1, InventoryData* inventory2,
                                          int slot2) {
  if (!inventory1 || !inventory2) return;
  const InventoryItemData* first = inventory1->GetItem(slot1);
  const InventoryItemData* second = inventory2->GetItem(slot2);
  // Both slots must already hold the same item; moving into an empty slot is left to
  // SwapInventoryItems.
  if (!first || !second || first->item_id != second->item_id) return;
  // Copied because RemoveItemAt erases the entry that first points to.
  const InventoryItemData moved = *first;
  inventory1->RemoveItemAt(slot1, moved.quantity);
  // Merging 2 units at durability 10 into 6 at 50 leaves 8 at (20 + 300) / 8 = 40, under the moved
  // stack's uid. If both arguments name the same slot, the stack is taken out and put back
  // unchanged.
  inventory2->AddItemAt(moved.item_id, slot2, moved.quantity, moved.durability, moved.uid);
}

}  // namespace Kestrin
