#pragma once
// The player's main inventory bar: it binds itself to its player's main
// inventory as soon as both exist and shows at once; digit keys act like a
// click on the first ten slots.

#include <vector>

#include "engine/scene/Registry.h"
#include "ui/ItemSlotPanel.h"

namespace Kestrin {

class PlayerUI;

class InventoryPanel : public ItemSlotPanel {
  KESTRIN_REFLECT(InventoryPanel)

 public:
  engine::Ref<PlayerUI> parent_ui;  // the nearest HUD above, found at creation

  void InitPanel() override;
  bool NeedsBinding() const override { return !IsInventorySet(); }
  // A digit key: like a left click on that slot (select, or merge the
  // selected item into it).
  void OnPressShortcut(UISlot* slot);

  // The first panel whose player has that id.
  static InventoryPanel* Get(int player_id = 0);

  void Awake() override;
  void OnDestroy() override;

 private:
  engine::OrderedRegistry<InventoryPanel>::Link panel_list_;  // joined from Awake to OnDestroy
};

}  // namespace Kestrin
