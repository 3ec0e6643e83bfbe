#pragma once
// The category column of a player's craft menu: one slot per crafting group
// the player can craft from here (a station's groups when one is in reach).
// Opening a category reopens the recipe column; hiding the column hides
// everything to its right.

#include <vector>

#include "engine/scene/Registry.h"
#include "ui/UISlotPanel.h"

namespace Kestrin {

class CraftStation;
class PlayerCharacter;
class PlayerUI;

class CraftPanel : public UISlotPanel {
  KESTRIN_REFLECT(CraftPanel)

 public:
  engine::Ref<PlayerUI> parent_ui;
  engine::Ref<CraftStation> current_staton;  // the station whose categories are shown; none for the player's own
  int selected_slot = -1;
  engine::Ref<UISlot> prev_slot;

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
  static const std::vector<CraftPanel*>& GetAll() { return engine::OrderedRegistry<CraftPanel>::All(); }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::OrderedRegistry<CraftPanel>::Link panel_list_;  // joined from Awake to OnDestroy
};

}  // namespace Kestrin
