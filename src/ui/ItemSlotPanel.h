#pragma once
// A slot panel bound to one inventory (by type and uid). It redraws its
// slots from the inventory and turns their gestures into inventory
// operations for its player: select, merge two items by an action, stack,
// swap, move one item, equip and unequip, open the item's action menu, and
// use an item dropped on a world object. At most one item slot across all
// item panels is the selected one: the first found in registry order.

#include <string>
#include <vector>

#include "data/DataEnums.h"
#include "engine/scene/Registry.h"
#include "ui/UISlotPanel.h"

namespace Kestrin {

class InventoryData;
class ItemData;
class ItemSlot;
class MAction;
class PlayerCharacter;

class ItemSlotPanel : public UISlotPanel {
  KESTRIN_REFLECT(ItemSlotPanel)

 public:
  // Moves between different inventories go one item at a time, and equal
  // items do not stack.
  bool limit_one_item = false;

  engine::Event<ItemSlot*> onSelectSlot;
  engine::Event<ItemSlot*, ItemSlot*> onMergeSlot;  // the selected slot, the target

  engine::Ref<PlayerCharacter> current_player;
  InventoryType inventory_type = InventoryType::None;
  std::string inventory_uid;
  int inventory_size = 99;
  int selected_slot = -1;        // selected by a left click
  int selected_right_slot = -1;  // whose action menu is open

  template <class V>
  void Fields(V& v) {
    UISlotPanel::Fields(v);
    v("limit_one_item", limit_one_item);
    v("inventory_type", inventory_type);
    v("inventory_uid", inventory_uid);
    v("inventory_size", inventory_size);
  }

  void SetInventory(InventoryType type, const std::string& uid, int size);
  void SetPlayer(PlayerCharacter* player);
  virtual void InitPanel();
  // Panels that bind themselves to their player's inventories say so until
  // bound; InitPanel is then retried at the end of every frame, hidden or not.
  virtual bool NeedsBinding() const { return false; }
  void RefreshPanel() override;

  void CancelSelection();
  void CancelPlayerSelection();
  void MergeSlots(ItemSlot* selected, ItemSlot* clicked);
  void DoMergeAction(MAction* action, ItemSlot* slot_action, ItemSlot* slot_other);
  void SwapItems(ItemSlot* first, ItemSlot* second);
  void SetOneItem(ItemSlot* slot_select, ItemSlot* slot_target);
  void CombineItems(ItemSlot* first, ItemSlot* second);
  void UseItem(ItemSlot* slot, int quantity = 1);

  bool HasSlotSelected() const;
  int GetSelectedSlotIndex() const { return selected_slot; }
  ItemSlot* GetSlotByIndex(int index) const;
  ItemSlot* GetSelectedSlot() const;
  engine::Vec3 GetSlotWorldPosition(int index) const;
  const std::string& GetInventoryUID() const { return inventory_uid; }
  // None until that inventory exists in the saved state.
  InventoryData* GetInventory() const;
  bool IsInventorySet() const { return inventory_type != InventoryType::None; }
  bool IsPlayerSet() const { return current_player.get() != nullptr; }
  PlayerCharacter* GetPlayer() const { return current_player.get(); }
  int GetPlayerID() const;

  static bool ShouldShowDurability(const ItemData* item, float durability);
  static int GetFilterLevel(const ItemData* item, float durability);

  static void CancelSelectionAll();
  static ItemSlot* GetSelectedSlotInAllPanels();
  static ItemSlot* GetDragSlotInAllPanels();
  static ItemSlotPanel* Get(InventoryType type);
  static ItemSlotPanel* Get(const std::string& inventory_uid);
  static const std::vector<ItemSlotPanel*>& GetAll() { return engine::OrderedRegistry<ItemSlotPanel>::All(); }

  // Gesture handlers.
  virtual void OnClick(UISlot* slot);
  virtual void OnClickRight(UISlot* slot);
  virtual void OnDragStart(UISlot* slot);
  virtual void OnDragEnd(UISlot* slot);
  virtual void OnDragTo(UISlot* slot, UISlot* target);
  virtual void OnCancel(UISlot* slot);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 protected:
  // Shows one stack in a slot; false when there is none to show.
  bool ShowEntry(ItemSlot* slot, InventoryData* inventory, int inventory_slot);
  // Clears both selections when the selected slot shows nothing.
  void DropEmptySelection();

 private:
  void HideSlotMenu();
  // The item panels, apart from the registry of all slot panels.
  engine::OrderedRegistry<ItemSlotPanel>::Link item_slot_panels_;
};

}  // namespace Kestrin
