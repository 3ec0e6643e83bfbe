/*
 * Turns one raw item into its cooked form through a timed action. DoAction checks the slot, copies
 * the raw item's place, starts the animation and passes a callback to the progress action. The
 * exchange itself happens only in that callback, so until then the inventory is unchanged.
 */
#include "world/actions/ActionCook.h"

#include <string>

#include "data/GroupData.h"
#include "data/InventoryData.h"
#include "data/ItemData.h"
#include "engine/content/Serialize.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterAnim.h"
#include "player/PlayerCharacterInventory.h"
#include "ui/ItemSlot.h"
#include "world/Selectable.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(ActionCook)

void ActionCook::DoAction(PlayerCharacter* character, ItemSlot* slot, Selectable* select) const {
  if (!character || !slot || !select || !cooked_item) return;
  const InventoryData* inventory = slot->GetInventory();
  const ItemData* item = slot->GetItem();
  if (!inventory || !item || !inventory->IsItemIn(item->id, slot->index)) return;
  // The slot may be gone when the time is over: keep where the raw item was
  // and look it up again then.
  const InventoryType type = inventory->type;
  const std::string uid = inventory->uid;
  const std::string raw_id = item->id;
  const int index = slot->index;
  // Copied to a local so that the callback holds the pointer itself and does not need this action.
  ItemData* cooked = cooked_item;
  character->TriggerAnim(PlayerCharacterAnim::NameOf(character, &PlayerCharacterAnim::use_anim),
                         select->transform()->position());
  character->TriggerProgressAction(duration, [character, type, uid, raw_id, index, cooked] {
    InventoryData* inv = InventoryData::Get(type, uid);
    // During the wait the stack may have been moved or used, so a raw item no longer at that index
    // ends the cooking with nothing taken and nothing gained.
    if (!inv || !inv->IsItemIn(raw_id, index) || !character->Inventory()) return;
    inv->RemoveItemAt(index, 1);
    character->Inventory()->GainItem(cooked, 1);
  });
}

}  // namespace Kestrin
