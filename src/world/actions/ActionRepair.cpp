/*
 * Carries out a repair in two stages: the use checks the target and starts a timed progress
 * action, and the callback applies the repair when the time is up. The callbacks keep no slot
 * widget, only SlotRef values and an engine::Ref, and look their targets up again because these
 * may have gone in the meantime. The kit is charged last, after the repair has been applied.
 */
#include "world/actions/ActionRepair.h"

#include "data/InventoryData.h"
#include "data/ItemData.h"
#include "data/GroupData.h"
#include "engine/content/Serialize.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterAnim.h"
#include "ui/ItemSlot.h"
#include "world/Destructible.h"
#include "world/Selectable.h"
#include "world/actions/ActionTools.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(ActionRepair)

namespace {
// Costs the kit one point of durability, however much was restored. Holds() comes first because
// Inventory() can return null.
void WearKit(const SlotRef& kit) {
  if (kit.Holds()) kit.Inventory()->AddItemDurability(kit.index, -1.f);
}
}  // namespace

bool ActionRepair::CanDoAction(PlayerCharacter*, ItemSlot*, ItemSlot* slot_target) const {
  const ItemData* target = slot_target ? slot_target->GetItem() : nullptr;
  return MergesWith(target) && (target->durability_type == DurabilityType::UsageCount ||
                                target->durability_type == DurabilityType::UsageTime);
}

bool ActionRepair::CanDoAction(PlayerCharacter* character, ItemSlot* slot, Selectable* select) const {
  const Destructible* destruct = select ? select->GetComponent<Destructible>() : nullptr;
  return MAction::CanDoAction(character, slot, select) && destruct && destruct->attack_group == AttackGroup::Ally;
}

void ActionRepair::DoAction(PlayerCharacter* character, ItemSlot* slot, ItemSlot* slot_other) const {
  if (!character || !CanDoAction(character, slot, slot_other)) return;
  const SlotRef kit = SlotRef::Of(slot);
  const SlotRef tool = SlotRef::Of(slot_other);
  if (!kit.Holds() || !tool.Holds()) return;
  character->TriggerAnim(ActionTools::Anim(character, &PlayerCharacterAnim::use_anim), character->GetPosition());
  character->TriggerProgressAction(duration, [kit, tool] {
    InventoryItemData* worn = tool.Stack();
    // Both stacks are checked before either is changed: a kit lost during the wait repairs
    // nothing, and a tool that is gone costs no use of the kit.
    if (!worn || !kit.Holds()) return;
    // As new means the durability in the item definition: a tool at 3 whose definition says 20
    // goes back to 20.
    if (const ItemData* item = worn->GetItem()) worn->durability = item->durability;
    WearKit(kit);
  });
}

void ActionRepair::DoAction(PlayerCharacter* character, ItemSlot* slot, Selectable* select) const {
  if (!character || !CanDoAction(character, slot, select)) return;
  const SlotRef kit = SlotRef::Of(slot);
  if (!kit.Holds()) return;
  character->TriggerAnim(ActionTools::Anim(character, &PlayerCharacterAnim::use_anim), select->GetPosition());
  engine::Ref<Destructible> target(select->GetComponent<Destructible>());
  character->TriggerProgressAction(duration, [kit, target] {
    Destructible* destruct = target.get();
    // A construction destroyed while the progress ran ends the action here, with the kit unworn.
    if (!destruct || !kit.Holds()) return;
    destruct->hp = destruct->max_hp;
    WearKit(kit);
  });
}

}  // namespace Kestrin
