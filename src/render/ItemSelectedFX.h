#pragma once
// The pointer effect of the item selected in an item panel: it stands on the
// floor under the pointer.

#include "render/ItemPointerFX.h"

namespace Kestrin {

class ItemSelectedFX : public ItemPointerFX {
  KESTRIN_REFLECT(ItemSelectedFX)

 public:
  template <class V>
  void Fields(V& v) {
    ItemPointerFX::Fields(v);
  }
  static ItemSelectedFX* Get() { return instance_; }
  void Awake() override { instance_ = this; }
  void OnDestroy() override;

 protected:
  engine::Vec3 PointerPosition(const PlayerControlsMouse& mouse) const override;
  ItemSlot* FindSlot() const override;

 private:
  static inline ItemSelectedFX* instance_ = nullptr;
};

}  // namespace Kestrin
