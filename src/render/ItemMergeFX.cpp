/*
 * Places a hint on its target each frame and shows it only while the selected item has a merge
 * action that some player can do on that target. Update works from scratch: it looks up the slot,
 * item and action, then asks the players. The target is not a content field, so the creator must
 * set it before the first Update, or the hint destroys itself.
 */
#include "render/ItemMergeFX.h"

#include "data/ItemData.h"
#include "engine/content/Serialize.h"
#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "player/PlayerCharacter.h"
#include "player/TheCamera.h"
#include "ui/ItemSlot.h"
#include "ui/ItemSlotPanel.h"
#include "world/MAction.h"
#include "world/Selectable.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(ItemMergeFX)

void ItemMergeFX::Awake() { instance_ = this; }

void ItemMergeFX::OnDestroy() {
  if (instance_ == this) instance_ = nullptr;
}

void ItemMergeFX::Update() {
  Selectable* select = target.get();
  if (!select) {
    engine::Destroy(gameObject());
    return;
  }
  // Stays false when the target is inactive, no slot is selected, the slot is empty or no action
  // fits, which hides the group below.
  bool show = false;
  if (select->IsActive()) {
    transform()->SetPosition(select->GetPosition());
    if (const TheCamera* camera = TheCamera::Get())
      transform()->SetRotation(engine::LookRotation(camera->GetFacingFront(), engine::vec3::up));
    ItemSlot* slot = ItemSlotPanel::GetSelectedSlotInAllPanels();
    ItemData* item = slot ? slot->GetItem() : nullptr;
    const MAction* action = item ? item->FindMergeAction(select) : nullptr;
    if (action) {
      for (PlayerCharacter* player : PlayerCharacter::GetAll()) {
        // One able player is enough; the others are skipped without undoing show.
        if (!action->CanDoAction(player, slot, select)) continue;
        if (engine::Image* image = icon.get()) image->sprite = item->icon;
        if (engine::Text* label = title.get()) label->text = action->title;
        show = true;
      }
    }
  }
  engine::GameObject* group = icon_group.get();
  if (group && group->active_self() != show) group->SetActive(show);
}

}  // namespace Kestrin
