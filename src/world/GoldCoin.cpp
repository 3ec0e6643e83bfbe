/*
 * Turns a taken item into gold. Awake subscribes to the item's onTake, and OnTake then removes the
 * item from the nearest player's inventory, adds its quantity to that player's gold and plays the
 * effect.
 */
#include "world/GoldCoin.h"

#include "core/PlayerCharacterData.h"
#include "engine/content/Serialize.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterInventory.h"
#include "render/ItemTakeFX.h"
#include "world/Item.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(GoldCoin)

void GoldCoin::Awake() {
  item = GetComponent<Item>();
  if (item) item->onTake.Subscribe(this, [this] { OnTake(); });
}

void GoldCoin::OnTake() {
  if (!item) return;
  // The event names no taker, so the nearest player stands for it.
  PlayerCharacter* player = PlayerCharacter::GetNearest(transform()->position(), 999.f);
  if (!player) return;
  // The inventory has just taken the coin as an item; it is gold instead.
  if (PlayerCharacterInventory* inventory = player->Inventory()) inventory->RemoveItem(item->data, item->quantity);
  // One gold per unit: a stack of 5 adds 5.
  if (PlayerCharacterData* pdata = PlayerCharacterData::Get(player->player_id)) pdata->gold += item->quantity;
  ItemTakeFX::DoCoinTakeFX(player->GetPosition(), item->data, player->player_id);
}

}  // namespace Kestrin
