/*
 * Three ways to tend a plant: harvesting, watering and cutting. Harvesting and cutting start an
 * animation and do their work in a callback after kDuration, holding the plant through a Ref in
 * case it goes away meanwhile. Watering works the other way round: the tool pays and the plant is
 * watered at once, and the wait comes last.
 */
#include "world/actions/ActionPlantCare.h"

#include "data/InventoryData.h"
#include "data/ItemData.h"
#include "data/GroupData.h"
#include "engine/content/Serialize.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterAnim.h"
#include "player/PlayerCharacterInventory.h"
#include "world/Destructible.h"
#include "world/Plant.h"
#include "world/Selectable.h"
#include "world/actions/ActionTools.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(ActionHarvest)
KESTRIN_REFLECT_IMPL(ActionWaterPlant)
KESTRIN_REFLECT_IMPL(ActionCutPlant)

namespace {
// Accepts null, so the CanDoAction methods can pass select on untested.
Plant* PlantOf(Selectable* select) { return select ? select->GetComponent<Plant>() : nullptr; }
}  // namespace

// ---- harvest ------------------------------------------------------------------------

bool ActionHarvest::CanDoAction(PlayerCharacter*, Selectable* select) const {
  const Plant* plant = PlantOf(select);
  return plant && plant->HasFruit();
}

void ActionHarvest::DoAction(PlayerCharacter* character, Selectable* select) const {
  if (!character || !CanDoAction(character, select)) return;
  character->TriggerAnim(ActionTools::Anim(character, &PlayerCharacterAnim::take_anim), select->GetPosition());
  engine::Ref<Plant> plant(PlantOf(select));
  character->TriggerAction(kDuration, [character, plant] {
    // A plant that vanished during the wait gives null here and nothing is harvested.
    if (Plant* p = plant.get()) p->Harvest(character);
  });
}

// ---- water --------------------------------------------------------------------------

bool ActionWaterPlant::CanDoAction(PlayerCharacter* character, Selectable* select) const {
  return PlantOf(select) && HasTool(character);
}

void ActionWaterPlant::DoAction(PlayerCharacter* character, Selectable* select) const {
  if (!CanDoAction(character, select)) return;
  // Relies on the HasTool test in CanDoAction just before: the slot must hold an item, since can
  // is used below without a null check.
  const int slot = FindTool(character);
  const ItemData* can = character->GetEquipData()->GetItemData(slot);
  // A can that counts uses loses one of them and stays equipped. With any other durability type,
  // the item is removed from its equipment slot after this one watering.
  if (can->durability_type == DurabilityType::UsageCount)
    ActionTools::WearEquipped(character, slot);
  else if (PlayerCharacterInventory* inventory = character->Inventory())
    inventory->RemoveEquipItem(static_cast<EquipSlot>(slot));
  PlantOf(select)->Water();
  character->TriggerAnim(ActionTools::Anim(character, &PlayerCharacterAnim::water_anim), select->GetPosition());
  // Has no callback: the plant is already watered and the tool has paid, so this only occupies the
  // character and nothing depends on it being completed.
  character->TriggerProgressAction(kDuration);
}

// ---- cut ----------------------------------------------------------------------------

bool ActionCutPlant::CanDoAction(PlayerCharacter*, Selectable* select) const { return PlantOf(select) != nullptr; }

void ActionCutPlant::DoAction(PlayerCharacter* character, Selectable* select) const {
  if (!character || !CanDoAction(character, select)) return;
  character->TriggerAnim(ActionTools::Anim(character, &PlayerCharacterAnim::take_anim), select->GetPosition());
  engine::Ref<Plant> target(PlantOf(select));
  character->TriggerAction(kDuration, [target] {
    Plant* plant = target.get();
    if (!plant) return;
    // The loot comes from this object, which the regrown stage replaces
    // at the end of the frame.
    Destructible* destruct = plant->GetDestructible();
    // Cutting sets the plant back to stage 0 instead of killing it, so it can grow again.
    plant->GrowPlant(0);
    // A plant without a Destructible is still cut back, but gives no sound and no loot.
    if (!destruct) return;
    ActionTools::PlaySFX("destruct", destruct->death_sound);
    // The loot is spawned by hand because this path never kills the object. Each entry is spawned
    // with a count of 1, so a list of three makes three calls.
    for (SData* loot : destruct->loots) destruct->SpawnLoot(loot, 1);
  });
}

}  // namespace Kestrin
