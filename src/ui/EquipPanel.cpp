#include "ui/EquipPanel.h"

#include <algorithm>

#include "core/PlayerData.h"
#include "data/InventoryData.h"
#include "engine/content/Serialize.h"
#include "player/PlayerCharacter.h"
#include "ui/PlayerUI.h"
#include "ui/EquipSlotUI.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(EquipPanel)

EquipPanel::~EquipPanel() { std::erase(panel_list, this); }

void EquipPanel::Awake() {
  ItemSlotPanel::Awake();
  if (std::find(panel_list.begin(), panel_list.end(), this) == panel_list.end()) panel_list.push_back(this);
  parent_ui = GetComponentInParent<PlayerUI>();
  unfocus_when_out = true;
  Hide(true);
}

void EquipPanel::OnDestroy() {
  std::erase(panel_list, this);
  ItemSlotPanel::OnDestroy();
}

void EquipPanel::InitPanel() {
  ItemSlotPanel::InitPanel();
  PlayerCharacter* player = GetPlayer();
  PlayerData* pdata = PlayerData::Get();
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
    if (slot && !ShowEntry(slot, inventory, static_cast<int>(slot->equip_slot))) slot->SetSlot(nullptr, 0);
  }
  DropEmptySelection();
}

EquipPanel* EquipPanel::Get(int player_id) {
  for (EquipPanel* p : panel_list)
    if (const PlayerCharacter* player = p->GetPlayer(); player && player->player_id == player_id) return p;
  return nullptr;
}

}  // namespace Kestrin
