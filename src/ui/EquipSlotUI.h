#pragma once
// A slot of an equipment panel. Its index is the number of its equipment
// slot, which is the equipment inventory's slot number.

#include "data/DataEnums.h"
#include "ui/ItemSlot.h"

namespace Kestrin {

class EquipSlotUI : public ItemSlot {
  KESTRIN_REFLECT(EquipSlotUI)

 public:
  EquipSlot equip_slot = EquipSlot::None;

  template <class V>
  void Fields(V& v) {
    ItemSlot::Fields(v);
    v("equip_slot", equip_slot);
  }

  void Start() override;
};

}  // namespace Kestrin
