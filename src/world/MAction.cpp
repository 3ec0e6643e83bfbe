#include "world/MAction.h"

#include "data/GroupData.h"
#include "data/ItemData.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(MAction)

namespace {
Selectable* NearestTarget(const GroupData* group, PlayerCharacter* character) {
  return MAction::links.nearest_in_group ? MAction::links.nearest_in_group(group, character) : nullptr;
}
}  // namespace

void MAction::DoAction(PlayerCharacter* character, ItemSlot* slot) const {
  if (Selectable* select = NearestTarget(merge_target, character)) DoAction(character, slot, select);
}

bool MAction::CanDoAction(PlayerCharacter* character, ItemSlot* slot) const {
  Selectable* select = NearestTarget(merge_target, character);
  return select && links.is_in_use_range && links.is_in_use_range(select, character) &&
         CanDoAction(character, slot, select);
}

bool MAction::CanDoAction(PlayerCharacter* character, ItemSlot* slot, ItemSlot* slot_target) const {
  const ItemData* target = slot_target && links.slot_item ? links.slot_item(slot_target) : nullptr;
  return MergesWith(target);
}

bool MAction::CanDoAction(PlayerCharacter* character, ItemSlot* slot, Selectable* select) const {
  if (!select) return false;
  if (!merge_target) return true;
  return links.selectable_has_group && links.selectable_has_group(select, merge_target);
}

bool MAction::MergesWith(const ItemData* other) const {
  return other && (!merge_target || other->HasGroup(merge_target));
}

bool MAction::MergesWith(const std::vector<GroupData*>& other_groups) const {
  if (!merge_target) return true;
  for (const GroupData* g : other_groups)
    if (g == merge_target) return true;
  return false;
}

}  // namespace Kestrin
