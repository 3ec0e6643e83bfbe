/*
 * Decides what an item may be merged with and, when started from a slot alone, looks up the
 * nearest object of the target group and hands it to the overload that takes a target. The checks
 * share one rule: a target must exist, and it must belong to merge_target when that is set.
 */
#include "world/MAction.h"

#include "data/GroupData.h"
#include "data/ItemData.h"
#include "engine/content/Serialize.h"
#include "player/PlayerCharacter.h"
#include "ui/ItemSlot.h"
#include "world/Selectable.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(MAction)

namespace {
Selectable* NearestTarget(const GroupData* group, const PlayerCharacter* character) {
  return character ? Selectable::GetNearestGroup(group, character->GetPosition(), 999.f) : nullptr;
}
}  // namespace

void MAction::DoAction(PlayerCharacter* character, ItemSlot* slot) const {
  if (Selectable* select = NearestTarget(merge_target, character)) DoAction(character, slot, select);
}

bool MAction::CanDoAction(PlayerCharacter* character, ItemSlot* slot) const {
  Selectable* select = NearestTarget(merge_target, character);
  // The search reaches 999 units, so the use range is tested separately. The last call is virtual,
  // so a subclass can add conditions of its own.
  return select && select->IsInUseRange(character) && CanDoAction(character, slot, select);
}

bool MAction::CanDoAction(PlayerCharacter* character, ItemSlot* slot, ItemSlot* slot_target) const {
  return MergesWith(slot_target ? slot_target->GetItem() : nullptr);
}

bool MAction::CanDoAction(PlayerCharacter* character, ItemSlot* slot, Selectable* select) const {
  return select && (!merge_target || select->HasGroup(merge_target));
}

bool MAction::MergesWith(const ItemData* other) const {
  return other && (!merge_target || other->HasGroup(merge_target));
}

}  // namespace Kestrin
