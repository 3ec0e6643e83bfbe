/*
 * Binds the slot panel to its player's main inventory. Awake hides the panel; InitPanel is retried
 * until the player and the saved inventory exist, then stores the binding and shows the panel.
 */
#include "ui/InventoryPanel.h"

#include "core/PlayerData.h"
#include "data/InventoryData.h"
#include "engine/content/Serialize.h"
#include "player/PlayerCharacter.h"
#include "ui/FindPlayerPanel.h"
#include "ui/PlayerUI.h"
#include "ui/UISlot.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(InventoryPanel)

void InventoryPanel::Awake() {
  ItemSlotPanel::Awake();
  panel_list_.Join(this);
  parent_ui = GetComponentInParent<PlayerUI>();
  unfocus_when_out = true;
  for (const auto& s : slots)
    if (s) s->onPressKey.Subscribe(this, [this](UISlot* slot) { OnPressShortcut(slot); });
  Hide(true);
}

void InventoryPanel::OnDestroy() {
  panel_list_.Leave();
  ItemSlotPanel::OnDestroy();
}

void InventoryPanel::InitPanel() {
  ItemSlotPanel::InitPanel();
  PlayerCharacter* player = GetPlayer();
  PlayerData* pdata = PlayerData::Get();
  // The first test makes binding happen once, so a later InitPanel call neither rebinds nor shows
  // the panel again.
  if (IsInventorySet() || !player || !pdata || !pdata->HasInventory(player->player_id)) return;
  InventoryData* inventory = pdata->GetInventory(InventoryType::Inventory, player->player_id);
  SetInventory(InventoryType::Inventory, inventory->uid, inventory->size);
  Show(true);
}

void InventoryPanel::OnPressShortcut(UISlot* slot) {
  if (!slot) return;
  // Drops only this panel's selection; an item selected in another panel stays selected for the
  // press that follows.
  CancelSelection();
  PressSlot(slot->index);
}

InventoryPanel* InventoryPanel::Get(int player_id) { return FindPlayerPanel<InventoryPanel>(player_id); }

}  // namespace Kestrin
