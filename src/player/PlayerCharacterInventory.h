#pragma once
// The player character's view of its inventories: the main inventory, the
// equipment (one slot per EquipSlot) and the inventory of the best equipped
// bag. It decides where items go and come from, takes items from the world,
// gains, uses, eats, drops, builds, equips and unequips them, wears out
// equipment, and keeps the models of equipped items on the body's attach
// points. Counting and taking look at the main inventory first, then the
// equipment, then the bag.

#include <map>
#include <string>
#include <vector>

#include "data/DataEnums.h"
#include "engine/content/Reflect.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"

namespace Kestrin {

class EquipAttach;
class EquipItem;
class GroupData;
class InventoryData;
class InventoryItemData;
class Item;
class ItemData;
class PlayerCharacter;

class PlayerCharacterInventory : public engine::Component {
  KESTRIN_REFLECT(PlayerCharacterInventory)

 public:
  int inventory_size = 15;  // the main inventory's size, set at every scene start
  std::vector<ItemData*> starting_items;  // one of each, when the player has no saved inventory

  engine::Event<Item*> onTakeItem;  // a take from the world starts
  engine::Event<Item*> onDropItem;  // the new world item of a drop

  PlayerCharacter* character = nullptr;
  std::vector<engine::Ref<Kestrin::EquipAttach>> equip_attachments;
  // Item id -> the model shown for it (null when the item has no model).
  std::map<std::string, engine::Ref<Kestrin::EquipItem>> equipped_items;

  template <class V>
  void Fields(V& v) {
    v("inventory_size", inventory_size);
    v("starting_items", starting_items);
  }

  // ---- inventories ----
  InventoryData* GetInventoryData() const;
  InventoryData* GetEquipData() const;
  InventoryData* GetBagData() const;  // of the best equipped bag, or none

  // ---- taking and gaining ----
  // Faces the item, holds the character 0.4 s, then adds it if it still fits.
  void TakeItem(Item* item);
  void TakeItem(InventoryData* inventory, Item* item);
  // At once, without facing, event or delay.
  void AutoTakeItem(Item* item);
  void AutoTakeItem(InventoryData* inventory, Item* item);
  // What does not fit is dropped at the character's feet.
  void GainItem(ItemData* item, int quantity = 1);
  void GainItem(ItemData* item, int quantity, const engine::Vec3& source_pos);
  void GainItem(InventoryData* inventory, ItemData* item, int quantity = 1);
  void GainItem(InventoryData* inventory, ItemData* item, int quantity, const engine::Vec3& source_pos);

  // ---- slot actions ----
  void EatItem(int slot);
  void EatItem(InventoryData* inventory, int slot);
  void DropItem(int slot);
  void DropItem(InventoryData* inventory, int slot);
  void BuildItem(int slot);
  void BuildItem(InventoryData* inventory, int slot);

  // ---- consuming (containers such as bottles come back) ----
  void UseItem(ItemData* item, int quantity = 1);
  void UseItem(InventoryData* inventory, ItemData* item, int quantity = 1);
  void UseItemInGroup(GroupData* group, int quantity = 1);
  void UseItemInGroup(InventoryData* inventory, GroupData* group, int quantity = 1);
  void RemoveItem(ItemData* item, int quantity = 1) { UseItem(item, quantity); }

  // ---- equipment ----
  void EquipItem(int islot);
  void EquipItem(InventoryData* inventory, int islot);
  void EquipItemTo(int islot, EquipSlot eslot);
  void EquipItemTo(InventoryData* inventory, int islot, EquipSlot eslot);
  void UnequipItem(EquipSlot eslot);
  void UnequipItemTo(EquipSlot eslot, int islot);
  void UnequipItemTo(InventoryData* inventory, EquipSlot eslot, int islot);
  void RemoveEquipItem(EquipSlot eslot);
  // Adds `value` to the durability of every equipped weapon (or every other
  // equipped item) that wears by use.
  void UpdateAllEquippedItemsDurability(bool weapon, float value);

  // ---- moving between slots ----
  void SwapItems(InventoryData* inventory1, int slot1, InventoryData* inventory2, int slot2);
  void CombineItems(InventoryData* inventory1, int slot1, InventoryData* inventory2, int slot2);

  // ---- queries ----
  bool HasItem(ItemData* item, int quantity = 1) const;
  int CountItem(ItemData* item) const;
  bool HasItemInGroup(GroupData* group, int quantity = 1) const;
  int CountItemInGroup(GroupData* group) const;
  bool HasEmptySlot() const;
  InventoryItemData* GetFirstItemInGroup(GroupData* group) const;
  bool CanTakeItem(ItemData* item, int quantity = 1) const;
  InventoryData* GetValidInventory(ItemData* item, int quantity) const;
  InventoryItemData* GetBestEquippedBag() const;
  std::vector<InventoryItemData*> GetAllEquippedBags() const;
  Kestrin::EquipAttach* GetEquipAttachment(EquipSlot slot, EquipSide side) const;
  Kestrin::EquipItem* GetEquippedWeaponMesh() const;
  Kestrin::EquipItem* GetEquippedItemMesh(EquipSlot slot) const;
  PlayerCharacter* GetCharacter() const { return character; }
  int PlayerID() const;

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  // Where an item coming in without an explicit inventory goes.
  InventoryData* GetIncomingInventory(ItemData* item, int quantity) const;
  void AddContainer(InventoryData* inventory, ItemData* item, int quantity);
  // Adds a world item to the inventory and takes it out of the world, if it still fits.
  void AddWorldItem(InventoryData* inventory, Item* item);
  void UpdateEquippedModels();
  void TakeFX(const engine::Vec3& from, ItemData* item, InventoryData* inventory, int slot);
  Kestrin::EquipItem* MeshOf(const std::string& item_id) const;
};

}  // namespace Kestrin
