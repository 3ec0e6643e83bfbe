#include "ui/BagPanel.h"

#include <algorithm>

#include "data/InventoryData.h"
#include "engine/content/Serialize.h"
#include "player/PlayerCharacter.h"
#include "ui/UISlot.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(BagPanel)

BagPanel::~BagPanel() { std::erase(panel_list, this); }

void BagPanel::Awake() {
  ItemSlotPanel::Awake();
  if (std::find(panel_list.begin(), panel_list.end(), this) == panel_list.end()) panel_list.push_back(this);
  unfocus_when_out = true;
  Hide(true);
}

void BagPanel::OnDestroy() {
  std::erase(panel_list, this);
  ItemSlotPanel::OnDestroy();
}

void BagPanel::ShowBag(PlayerCharacter* player, const std::string& uid, int max) {
  if (uid.empty()) return;
  // A worn bag owns its inventory from the moment it is worn, so that items
  // can be dropped into a new, empty one.
  InventoryData::Get(InventoryType::Bag, uid);
  SetInventory(InventoryType::Bag, uid, max);
  SetPlayer(player);
  if (!IsVisible()) Show();
}

void BagPanel::HideBag() {
  SetInventory(InventoryType::Bag, "", 0);
  if (IsVisible()) Hide();
}

BagPanel* BagPanel::Get(int player_id) {
  for (BagPanel* p : panel_list)
    if (const PlayerCharacter* player = p->GetPlayer(); player && player->player_id == player_id) return p;
  return nullptr;
}

}  // namespace Kestrin
