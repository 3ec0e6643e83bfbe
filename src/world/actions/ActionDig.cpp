/*
 * Digs at the character's feet with a tool that must lie in an equipment inventory. DoAction picks
 * one target at the start, turns the animation towards it and leaves the digging and the wear to
 * the progress callback.
 */
#include "world/actions/ActionDig.h"

#include "data/InventoryData.h"
#include "engine/content/Serialize.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterAnim.h"
#include "ui/ItemSlot.h"
#include "world/DigSpot.h"
#include "world/Plant.h"
#include "world/actions/ActionTools.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(ActionDig)

bool ActionDig::CanDoAction(PlayerCharacter*, ItemSlot* slot) const {
  const InventoryData* inventory = slot ? slot->GetInventory() : nullptr;
  return inventory && inventory->type == InventoryType::Equipment;
}

void ActionDig::DoAction(PlayerCharacter* character, ItemSlot* slot) const {
  if (!character || !CanDoAction(character, slot)) return;
  const engine::Vec3 at = character->GetPosition();
  DigSpot* spot = DigSpot::GetNearest(at, dig_range);
  // Plants are searched only when no spot was found, so at most one of the two pointers is set.
  // With neither, the character's own position serves as the facing point.
  Plant* plant = spot ? nullptr : Plant::GetNearest(at, dig_range);
  const engine::Vec3 face = spot ? spot->transform()->position() : plant ? plant->transform()->position() : at;
  character->TriggerAnim(ActionTools::Anim(character, &PlayerCharacterAnim::dig_anim), face);
  engine::Ref<DigSpot> dig_spot(spot);
  engine::Ref<Plant> dug_plant(plant);
  const SlotRef tool = SlotRef::Of(slot);
  character->TriggerProgressAction(kDuration, [dig_spot, dug_plant, tool] {
    // The target may have gone during the wait, in which case get() gives null and nothing is dug.
    if (DigSpot* s = dig_spot.get())
      s->Dig();
    else if (Plant* p = dug_plant.get())
      p->Kill();
    // Runs whether or not something was dug, but only while the tool is still in its slot.
    if (InventoryData* equip = tool.Inventory(); equip && tool.Holds()) equip->AddItemDurability(tool.index, -1.f);
  });
}

}  // namespace Kestrin
