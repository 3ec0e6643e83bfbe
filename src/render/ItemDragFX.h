#pragma once
// The pointer effect of the item dragged out of an item panel: it stands in
// the air at the pointer, and its caption also needs the hovered object
// within the first player's use range.

#include "render/ItemPointerFX.h"

namespace Kestrin {

class ItemDragFX : public ItemPointerFX {
  KESTRIN_REFLECT(ItemDragFX)

 public:
  template <class V>
  void Fields(V& v) {
    ItemPointerFX::Fields(v);
  }
  static ItemDragFX* Get() { return instance_; }
  void Awake() override { instance_ = this; }
  void OnDestroy() override;

 protected:
  engine::Vec3 PointerPosition(const PlayerControlsMouse& mouse) const override;
  bool CanShowCaption(Selectable* select, PlayerCharacter* player) const override;
  ItemSlot* FindSlot() const override;

 private:
  static inline ItemDragFX* instance_ = nullptr;
};

}  // namespace Kestrin
