/*
 * Tames a living Pet without a master, either directly or in exchange for an item. The item
 * overloads build on the object overloads: the merge check is added to the same pet conditions.
 * Both routes end in TamePet.
 */
#include "world/actions/ActionPetTame.h"

#include "creatures/Pet.h"
#include "data/GroupData.h"
#include "data/InventoryData.h"
#include "data/ItemData.h"
#include "engine/content/Serialize.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterAnim.h"
#include "ui/ItemSlot.h"
#include "world/Selectable.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(ActionPetTame)

bool ActionPetTame::CanDoAction(PlayerCharacter* character, Selectable* select) const {
  const Pet* pet = select ? select->GetComponent<Pet>() : nullptr;
  // A pet that has any master is refused, this character included, so taming can't be repeated on
  // it.
  return character && pet && !pet->HasMaster() && !pet->IsDead();
}

void ActionPetTame::DoAction(PlayerCharacter* character, Selectable* select) const {
  if (!CanDoAction(character, select)) return;
  select->GetComponent<Pet>()->TamePet(character);
}

bool ActionPetTame::CanDoAction(PlayerCharacter* character, ItemSlot* slot, Selectable* select) const {
  return MAction::CanDoAction(character, slot, select) && CanDoAction(character, select);
}

void ActionPetTame::DoAction(PlayerCharacter* character, ItemSlot* slot, Selectable* select) const {
  if (!slot || !CanDoAction(character, slot, select)) return;
  InventoryData* inventory = slot->GetInventory();
  const ItemData* item = slot->GetItem();
  if (!inventory || !item || !inventory->IsItemIn(item->id, slot->index)) return;
  // The item is spent only after the slot and the pet have passed every check, so a refused animal
  // costs nothing.
  inventory->RemoveItemAt(slot->index, 1);
  character->TriggerAnim(PlayerCharacterAnim::NameOf(character, &PlayerCharacterAnim::use_anim),
                         select->transform()->position());
  select->GetComponent<Pet>()->TamePet(character);
}

}  // namespace Kestrin
