/*
 * Sets each slot's index from its equipment slot, after the base start-up.
 */
#include "ui/EquipSlotUI.h"

#include "engine/content/Serialize.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(EquipSlotUI)

void EquipSlotUI::Start() {
  ItemSlot::Start();
  index = static_cast<int>(equip_slot);
}

}  // namespace Kestrin
