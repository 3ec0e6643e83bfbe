#pragma once
// The player's equipment: one EquipSlotUI per equipment slot, each showing
// the stack worn in its slot. It binds itself to its player's equipment as
// soon as both exist and shows at once.

#include <vector>

#include "engine/scene/Registry.h"
#include "ui/ItemSlotPanel.h"

namespace Kestrin {

class PlayerUI;

class EquipPanel : public ItemSlotPanel {
  KESTRIN_REFLECT(EquipPanel)

 public:
  engine::Ref<PlayerUI> parent_ui;  // the nearest HUD above, found at creation

  void InitPanel() override;
  bool NeedsBinding() const override { return !IsInventorySet(); }
  // Each slot shows the stack at its equipment slot; none is ever hidden.
  void RefreshPanel() override;

  static EquipPanel* Get(int player_id = 0);

  void Awake() override;
  void OnDestroy() override;

 private:
  engine::OrderedRegistry<EquipPanel>::Link panel_list_;  // joined from Awake to OnDestroy
};

}  // namespace Kestrin
