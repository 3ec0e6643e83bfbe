/*
 * Declares the three panels and the category slot, and how they share state. Each panel class
 * keeps a static list of its instances, through which Get finds the one of a given player, so the
 * columns need no references to each other. What the Fields methods name is set up from outside;
 * the other members are working state that starts empty and is filled while the menu runs.
 */
#pragma once
// The crafting menu of a player's HUD: the category column (one slot per
// crafting group), the recipe column of the chosen category, and the recipe
// card with its cost lines and craft button. Opening a category reopens the
// recipe column; hiding a column hides everything to its right.

#include <vector>

#include "ui/ItemSlot.h"
#include "ui/UISlotPanel.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace Kestrin {

class CraftData;
class GroupData;
class PlayerCharacter;
class PlayerCharacterCraft;
class PlayerUI;

// Ties a slot to one crafting group; CraftPanel::OnClick reads the group from here, and ignores
// slots of other types.
class CategorySlot : public UISlot {
  KESTRIN_REFLECT(CategorySlot)

 public:
  GroupData* group = nullptr;
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Image> highlight;

  template <class V>
  void Fields(V& v) {
    UISlot::Fields(v);
    v("group", group);
    v("icon", icon);
    v("highlight", highlight);
  }

  void SetSlot(GroupData* group);

  void Start() override;
  void Update() override;
};

// Leads the menu: it decides which category is open and passes it on to the recipe column.
class CraftPanel : public UISlotPanel {
  KESTRIN_REFLECT(CraftPanel)

 public:
  engine::Ref<PlayerUI> parent_ui;
  engine::Ref<engine::GameObject> current_staton;  // the station whose categories are shown
  // Index of the slot last chosen by a click, or -1 after CancelSelection.
  int selected_slot = -1;
  // The slot the cursor last opened, so that resting on it does not click it again.
  engine::Ref<UISlot> prev_slot;

  // Holds plain pointers, so a panel must leave it before it dies; both OnDestroy and the
  // destructor see to that.
  static inline std::vector<CraftPanel*> panel_list;

  void RefreshCategories();
  void OnClick(UISlot* slot);
  void OnAccept(UISlot* slot);
  void OnCancel(UISlot* slot);
  void CancelSelection();
  void CancelSubSelection();
  int GetSelected() const { return selected_slot; }
  PlayerCharacter* GetPlayer() const;
  int GetPlayerID() const;

  void Show(bool instant = false) override;
  void Hide(bool instant = false) override;
  void RefreshPanel() override;

  static CraftPanel* Get(int player_id = 0);
  static const std::vector<CraftPanel*>& GetAll() { return panel_list; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  ~CraftPanel() override;
};

// Lists the recipes of one category and opens the card of the chosen one.
class CraftSubPanel : public UISlotPanel {
  KESTRIN_REFLECT(CraftSubPanel)

 public:
  engine::Ref<engine::Text> title;
  engine::Ref<PlayerUI> parent_ui;
  engine::Ref<UISlot> prev_slot;
  // Null while the column is hidden; set it through ShowCategory, which keeps it in step with the
  // title and the slots.
  GroupData* current_category = nullptr;

  template <class V>
  void Fields(V& v) {
    UISlotPanel::Fields(v);
    v("title", title);
  }

  // Same rule as the category column's list: entries are not owned and leave on destruction.
  static inline std::vector<CraftSubPanel*> panel_list;

  void ShowCategory(GroupData* group);
  void RefreshCraftPanel();
  void ShowAnim(bool visible);
  void OnClick(UISlot* slot);
  void OnAccept(UISlot* slot);
  void OnCancel(UISlot* slot);
  void CancelSelection();
  GroupData* GetCurrentCategory() const { return current_category; }
  PlayerCharacter* GetPlayer() const;
  int GetPlayerID() const;

  void Show(bool instant = false) override;
  void Hide(bool instant = false) override;
  void RefreshPanel() override;

  static CraftSubPanel* Get(int player_id = 0);
  static const std::vector<CraftSubPanel*>& GetAll() { return panel_list; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  ~CraftSubPanel() override;
};

// Shows one recipe with its costs and starts its crafting; its contents are renewed while it is
// open.
class CraftInfoPanel : public UIPanel {
  KESTRIN_REFLECT(CraftInfoPanel)

 public:
  // Seconds between renewals of an open card.
  static constexpr float kRefreshInterval = 0.5f;

  engine::Ref<ItemSlot> slot;  // the result
  engine::Ref<engine::Text> title;
  engine::Ref<engine::Text> desc;
  engine::Ref<engine::Button> craft_btn;
  std::vector<engine::Ref<ItemSlot>> craft_slots;  // cost lines

  engine::Ref<PlayerUI> parent_ui;
  // The recipe on show, not owned; null once the card is hidden.
  CraftData* data = nullptr;
  // Seconds since the last renewal; it also runs while the card is hidden.
  float update_timer = 0.f;

  template <class V>
  void Fields(V& v) {
    UIPanel::Fields(v);
    v("slot", slot);
    v("title", title);
    v("desc", desc);
    v("craft_btn", craft_btn);
    v("craft_slots", craft_slots);
  }

  static inline std::vector<CraftInfoPanel*> panel_list;

  void ShowData(CraftData* data);
  void RefreshPanel();
  void OnClickCraft();
  CraftData* GetData() const { return data; }
  PlayerUI* GetParentUI() const { return parent_ui.get(); }
  PlayerCharacter* GetPlayer() const;
  int GetPlayerID() const;

  void Hide(bool instant = false) override;

  static CraftInfoPanel* Get(int player_id = 0);
  static const std::vector<CraftInfoPanel*>& GetAll() { return panel_list; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  ~CraftInfoPanel() override;
};

// The crafting component of a player, or none.
PlayerCharacterCraft* CraftOf(const PlayerCharacter* player);

}  // namespace Kestrin
