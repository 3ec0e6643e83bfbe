/*
 * Supplies the selected-item variant's position and slot to ItemPointerFX::Update, and leaves the
 * caption test at its default.
 */
#include "render/ItemSelectedFX.h"

#include "engine/content/Serialize.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "player/PlayerControlsMouse.h"
#include "ui/ItemSlotPanel.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(ItemSelectedFX)

void ItemSelectedFX::OnDestroy() {
  // A newer instance may have taken over in Awake; its entry must stay.
  if (instance_ == this) instance_ = nullptr;
}

engine::Vec3 ItemSelectedFX::PointerPosition(const PlayerControlsMouse& mouse) const { return mouse.GetPointingPos(); }

ItemSlot* ItemSelectedFX::FindSlot() const { return ItemSlotPanel::GetSelectedSlotInAllPanels(); }

}  // namespace Kestrin
