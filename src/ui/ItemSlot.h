#pragma once
// What actions and world objects know of an inventory slot of the interface:
// the item it shows, the inventory behind it and its slot number there. The
// slot widgets of the panels implement it.

#include "data/InventoryData.h"

namespace Kestrin {

class ItemSlot {
 public:
  int index = 0;  // slot number in GetInventory()

  virtual ~ItemSlot() = default;

  // The item the slot shows, or none.
  virtual ItemData* GetItem() const = 0;
  virtual InventoryData* GetInventory() const = 0;
  // The inventory's stack at this slot's index, or none.
  virtual InventoryItemData* GetInventoryItem() const {
    InventoryData* inventory = GetInventory();
    return inventory ? inventory->GetItem(index) : nullptr;
  }
};

}  // namespace Kestrin
