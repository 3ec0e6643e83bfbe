#pragma once
// A slot that shows one inventory stack: icon, quantity, title, durability
// percentage, spoilage tint and highlight. Actions and world objects see
// the item it shows, the inventory behind it (its panel's) and its slot
// number there (index).

#include <string>

#include "data/InventoryData.h"
#include "ui/UISlot.h"

namespace engine {
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace Kestrin {

class CraftData;
class ItemSlotPanel;

class ItemSlot : public UISlot {
  KESTRIN_REFLECT(ItemSlot)

 public:
  static constexpr float kGainPulseTime = 0.25f;

  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Text> value;  // quantity
  engine::Ref<engine::Text> title;
  engine::Ref<engine::Text> dura;
  engine::Ref<engine::Image> default_icon;  // shown when empty
  engine::Ref<engine::Image> highlight;
  engine::Ref<engine::Image> filter;  // spoilage tint
  float highlight_opacity = 1.f;      // the highlight's authored alpha, read before the first frame

  CraftData* item = nullptr;
  int quantity = 0;
  float durability = 0.f;  // the shown percentage
  float gain_timer = 0.f;  // the gain pulse of the icon runs while above 0

  template <class V>
  void Fields(V& v) {
    UISlot::Fields(v);
    v("icon", icon);
    v("value", value);
    v("title", title);
    v("dura", dura);
    v("default_icon", default_icon);
    v("highlight", highlight);
    v("filter", filter);
    v("highlight_opacity", highlight_opacity);
  }

  void SetSlot(CraftData* item, int quantity, bool selected = false);
  void SetSlotCustom(engine::Sprite* sprite, const std::string& title, int quantity, bool selected = false);
  void SetDurability(int durability, bool show_value);
  // 0 no tint, 1 yellow, 2 and above red.
  void SetFilter(int level);
  void ShowTitle();
  void Select();
  void Unselect();
  void SelectSlot() override { Select(); }
  void UnselectSlot() override { Unselect(); }
  // The icon pulses when the stack changes.
  void AnimateGain();

  CraftData* GetCraftable() const { return item; }
  // The item definition shown, or none.
  virtual ItemData* GetItem() const;
  int GetQuantity() const { return quantity; }
  float GetDurability() const { return durability; }
  // The panel's inventory (none outside an item panel).
  ItemSlotPanel* GetItemPanel() const;
  std::string GetInventoryUID() const;
  virtual InventoryData* GetInventory() const;
  // The inventory's stack at this slot's index, or none.
  virtual InventoryItemData* GetInventoryItem() const;

  void Start() override;
  void Update() override;

 private:
  void ShowTitleText(const std::string& text, bool shown);
  void SetQuantityText(int quantity);
};

}  // namespace Kestrin
