/*
 * Binds the panel to its player's equipment once that exists, then fills each slot from the
 * inventory entry its equipment slot names.
 */
#include "ui/EquipPanel.h"

#include "core/PlayerData.h"
#include "data/InventoryData.h"
#include "engine/content/Serialize.h"
#include "player/PlayerCharacter.h"
#include "ui/FindPlayerPanel.h"
#include "ui/PlayerUI.h"
#include "ui/EquipSlotUI.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(EquipPanel)

void EquipPanel::Awake() {
  ItemSlotPanel::Awake();
  panel_list_.Join(this);
  parent_ui = GetComponentInParent<PlayerUI>();
  unfocus_when_out = true;
  // Stays hidden until InitPanel has an inventory to show.
  Hide(true);
}

void EquipPanel::OnDestroy() {
  panel_list_.Leave();
  ItemSlotPanel::OnDestroy();
}

void EquipPanel::InitPanel() {
  ItemSlotPanel::InitPanel();
  PlayerCharacter* player = GetPlayer();
  PlayerData* pdata = PlayerData::Get();
  // Does nothing once bound, or while the player, the data or the equipment is still missing; a
  // later call can then succeed.
  if (IsInventorySet() || !player || !pdata || !pdata->HasEquipInventory(player->player_id)) return;
  InventoryData* inventory = pdata->GetEquipInventory(InventoryType::Equipment, player->player_id);
  SetInventory(InventoryType::Equipment, inventory->uid, inventory->size);
  Show(true);
}

void EquipPanel::RefreshPanel() {
  InventoryData* inventory = GetInventory();
  if (!inventory) return;
  for (const auto& s : slots) {
    auto* slot = dynamic_cast<EquipSlotUI*>(s.get());
    // Looked up by equip_slot, not by place in the list, so the slots may be in any order.
    if (slot && !ShowEntry(slot, inventory, static_cast<int>(slot->equip_slot))) slot->SetSlot(nullptr, 0);
  }
  DropEmptySelection();
}

EquipPanel* EquipPanel::Get(int player_id) { return FindPlayerPanel<EquipPanel>(player_id); }

}  // namespace Kestrin
