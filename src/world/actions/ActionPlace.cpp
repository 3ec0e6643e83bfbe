/*
 * Starts build mode for what an item stands for and pays with the item later. Each DoAction keeps
 * a SlotRef to the slot and gives build mode a callback. That callback removes one unit, so a
 * placement that never reaches it costs nothing.
 */
#include "world/actions/ActionPlace.h"

#include "core/WorldRecords.h"
#include "data/InventoryData.h"
#include "data/ItemData.h"
#include "engine/content/Serialize.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerLinks.h"
#include "ui/ItemSlot.h"
#include "world/Buildable.h"
#include "world/Construction.h"
#include "world/actions/ActionTools.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(ActionBuild)
KESTRIN_REFLECT_IMPL(ActionPlant)

void ActionBuild::DoAction(PlayerCharacter* character, ItemSlot* slot) const {
  PlayerCraftLink* craft = character ? character->Crafting() : nullptr;
  ItemData* item = slot ? slot->GetItem() : nullptr;
  if (!craft || !item) return;
  const SlotRef from = SlotRef::Of(slot);
  // Construction data takes precedence: an item with both kinds enters build mode for the
  // construction only. An item with neither does nothing and plays no sound.
  if (item->construction_data) {
    const bool keeps_wear = item->HasDurability();
    craft->CraftConstructionBuildMode(item->construction_data, false, [from, keeps_wear](Buildable* built) {
      const InventoryItemData* stack = from.Stack();
      // The stack may have left the slot during placement; then no unit is removed and no wear is
      // copied.
      if (!stack) return;
      // Read before RemoveOne, because removing the last unit may end the stack that the pointer
      // refers to.
      const float durability = stack->durability;
      from.RemoveOne();
      const Construction* construction = built ? built->GetComponent<Construction>() : nullptr;
      // A unit worn down to 40 gives a construction whose record starts at 40. Items without
      // durability leave the record's own value alone.
      if (BuiltConstructionData* record = construction ? construction->SaveData() : nullptr; record && keeps_wear)
        record->durability = durability;
    });
    ActionTools::PlaySFX("craft", item->craft_sound);
  } else if (item->character_data) {
    craft->CraftCharacterBuildMode(item->character_data, false, [from](Buildable*) { from.RemoveOne(); });
    ActionTools::PlaySFX("craft", item->craft_sound);
  }
}

bool ActionPlant::CanDoAction(PlayerCharacter*, ItemSlot* slot) const { return slot && slot->GetItem(); }

void ActionPlant::DoAction(PlayerCharacter* character, ItemSlot* slot) const {
  PlayerCraftLink* craft = character ? character->Crafting() : nullptr;
  ItemData* item = slot ? slot->GetItem() : nullptr;
  // An item without plant data ends here, before build mode and the sound.
  if (!craft || !item || !item->plant_data) return;
  const SlotRef from = SlotRef::Of(slot);
  craft->CraftPlantBuildMode(item->plant_data, 0, false, [from](Buildable*) { from.RemoveOne(); });
  ActionTools::PlaySFX("craft", item->craft_sound);
}

}  // namespace Kestrin
