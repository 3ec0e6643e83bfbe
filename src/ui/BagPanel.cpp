#include "ui/BagPanel.h"

#include "data/InventoryData.h"
#include "engine/content/Serialize.h"
#include "player/PlayerCharacter.h"
#include "ui/FindPlayerPanel.h"
#include "ui/UISlot.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(BagPanel)

void BagPanel::Awake() {
  ItemSlotPanel::Awake();
  panel_list_.Join(this);
  unfocus_when_out = true;
  Hide(true);
}

void BagPanel::OnDestroy() {
  panel_list_.Leave();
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

BagPanel* BagPanel::Get(int player_id) { return FindPlayerPanel<BagPanel>(player_id); }

}  // namespace Kestrin
