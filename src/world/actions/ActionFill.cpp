/*
 * Exchanges one container for its filled item in a single step. Fill does the exchange and reports
 * whether it took place. ActionFill ignores that result, while ActionFillProvider needs it to
 * decide whether the object's stock pays for the filling.
 */
#include "world/actions/ActionFill.h"

#include "data/GroupData.h"
#include "data/InventoryData.h"
#include "data/ItemData.h"
#include "engine/content/Serialize.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterInventory.h"
#include "ui/ItemSlot.h"
#include "world/ItemProvider.h"
#include "world/Selectable.h"
#include "world/actions/ActionTools.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(ActionFill)
KESTRIN_REFLECT_IMPL(ActionFillProvider)

bool ActionFill::CanDoAction(PlayerCharacter*, ItemSlot*, ItemSlot*) const { return false; }

bool ActionFill::Fill(PlayerCharacter* character, ItemSlot* slot, Selectable* select) const {
  PlayerCharacterInventory* inventory = character ? character->Inventory() : nullptr;
  if (!inventory || !select || !filled_item || !MAction::CanDoAction(character, slot, select)) return false;
  const SlotRef from = SlotRef::Of(slot);
  // The container goes first: when it can't be removed, Fill stops here and no filled item appears
  // without one being spent.
  if (!from.RemoveOne()) return false;
  // Passes the inventory the container came from, so the filled item is meant for that one and not
  // simply for the character's main bag.
  inventory->GainItem(from.Inventory(), filled_item, 1);
  return true;
}

void ActionFill::DoAction(PlayerCharacter* character, ItemSlot* slot, Selectable* select) const {
  Fill(character, slot, select);
}

bool ActionFillProvider::CanDoAction(PlayerCharacter* character, ItemSlot* slot, Selectable* select) const {
  const ItemProvider* provider = select ? select->GetComponent<ItemProvider>() : nullptr;
  return provider && provider->HasItem() && ActionFill::CanDoAction(character, slot, select);
}

void ActionFillProvider::DoAction(PlayerCharacter* character, ItemSlot* slot, Selectable* select) const {
  // Stock is taken only after a successful Fill, so a failed exchange costs the provider nothing.
  // CanDoAction has already found the provider that is fetched again below.
  if (!CanDoAction(character, slot, select) || !Fill(character, slot, select)) return;
  ItemProvider* provider = select->GetComponent<ItemProvider>();
  provider->RemoveItem();
  provider->PlayTakeSound();
}

}  // namespace Kestrin
