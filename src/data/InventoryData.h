#pragma once
// One collection of item stacks (a player's inventory or equipment, a bag,
// a storage): a sparse map of slot to stack, saved with the game. Slots are
// walked in ascending order wherever the order decides ties.
//
// Adding to or removing from a slot stores a new entry there, so a pointer
// from GetItem may no longer show (or point at) the slot's stack afterwards;
// copy the entry to keep its old values.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "data/DataEnums.h"
#include "data/DefinitionCache.h"
#include "data/ItemData.h"

namespace Kestrin {

class GroupData;

class InventoryItemData {
 public:
  std::string item_id;
  int quantity = 0;      // 0 or less counts as an empty slot
  float durability = 0;  // in the units of the item's durability type
  std::string uid;

  InventoryItemData() = default;
  InventoryItemData(std::string id, int q, float dura, std::string uid_)
      : item_id(std::move(id)), quantity(q), durability(dura), uid(std::move(uid_)) {}

  // ItemData::Get(item_id), remembered until the registry changes.
  ItemData* GetItem() const { return item_cache_.Get(item_id); }

  template <class V>
  void Fields(V& v) {
    v("item_id", item_id);
    v("quantity", quantity);
    v("durability", durability);
    v("uid", uid);
  }

 private:
  DefinitionCache<ItemData> item_cache_;
};

class InventoryData {
 public:
  std::map<int, InventoryItemData> items;
  InventoryType type = InventoryType::None;
  std::string uid;
  int size = 99;

  InventoryData() = default;
  InventoryData(InventoryType t, std::string uid_) : type(t), uid(std::move(uid_)) {}

  template <class V>
  void Fields(V& v) {
    v("items", items);
    v("type", type);
    v("uid", uid);
    v("size", size);
  }

  // Lookups through the current saved state (defined with PlayerData).
  static InventoryData* Get(InventoryType type, const std::string& uid);
  static InventoryData* Get(InventoryType type, int player_id);
  static InventoryData* GetEquip(InventoryType type, int player_id);
  static bool Exists(const std::string& uid);

  // Slots and stacks.
  InventoryItemData* GetItem(int slot);
  ItemData* GetItemData(int slot);
  bool HasItemIn(int slot) const;
  bool IsItemIn(const std::string& item_id, int slot) const;
  bool HasEmptySlot() const;
  int GetFirstEmptySlot() const;
  int GetFirstItemSlot(const std::string& item_id, int slot_max) const;
  bool CanTakeItem(const std::string& item_id, int quantity) const;
  int AddItem(const std::string& item_id, int quantity, float durability, const std::string& uid);
  void AddItemAt(const std::string& item_id, int slot, int quantity, float durability, const std::string& uid);
  void RemoveItemAt(int slot, int quantity);
  void RemoveItem(const std::string& item_id, int quantity);
  void SwapItemSlots(int slot1, int slot2);
  void AddItemDurability(int slot, float value);
  // Spends time-based durability for one frame (game_speed in game hours
  // per real second) and turns spent stacks into their container.
  void UpdateAllDurability(float game_speed);

  // Counting.
  int CountItem(const std::string& item_id) const;
  bool HasItem(const std::string& item_id, int quantity = 1) const;
  int CountItemInGroup(const GroupData* group) const;
  bool HasItemInGroup(const GroupData* group, int quantity = 1) const;
  InventoryItemData* GetFirstItemInGroup(const GroupData* group);

  // Equipment inventories: slots are EquipSlot values.
  void EquipItem(EquipSlot slot, const std::string& item_id, float durability, const std::string& uid);
  void UnequipItem(EquipSlot slot);
  bool HasEquippedItem(EquipSlot slot) const;
  InventoryItemData* GetEquippedItem(EquipSlot slot);
  ItemData* GetEquippedItemData(EquipSlot slot);
  InventoryItemData* GetEquippedWeapon();
  EquipSlot GetEquippedWeaponSlot();
  ItemData* GetEquippedWeaponData();

  // Between two inventories (PlayerData's operations of the same names
  // forward here). A swap that would put a bag inside a bag is refused;
  // combining moves the whole first stack onto a stack of the same item.
  static void SwapInventoryItems(InventoryData* inventory1, int slot1, InventoryData* inventory2, int slot2);
  static void CombineInventoryItems(InventoryData* inventory1, int slot1, InventoryData* inventory2, int slot2);

  void FixData() {}  // `items` always exists in memory; kept for symmetry with loaded states
};

}  // namespace Kestrin
