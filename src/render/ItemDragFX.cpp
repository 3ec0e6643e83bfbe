/*
 * Supplies the drag variant's answers to ItemPointerFX::Update: where to stand, which slot to show
 * and whether the caption may appear.
 */
#include "render/ItemDragFX.h"

#include "engine/content/Serialize.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "player/PlayerControlsMouse.h"
#include "ui/ItemSlotPanel.h"
#include "world/Selectable.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(ItemDragFX)

void ItemDragFX::OnDestroy() {
  // Awake overwrites instance_, so an older object must not clear a newer one's entry.
  if (instance_ == this) instance_ = nullptr;
}

engine::Vec3 ItemDragFX::PointerPosition(const PlayerControlsMouse& mouse) const {
  return mouse.GetMouseWorldPosition();
}

bool ItemDragFX::CanShowCaption(Selectable* select, PlayerCharacter* player) const {
  // Update asks this last, once select and player are known to be non-null.
  return select->IsInUseRange(player);
}

ItemSlot* ItemDragFX::FindSlot() const { return ItemSlotPanel::GetDragSlotInAllPanels(); }

}  // namespace Kestrin
