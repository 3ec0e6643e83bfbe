/*
 * Keeps the pointer icon and its caption up to date for the derived classes, which supply the
 * position, the slot and an extra caption test. Update moves and turns the object each frame and
 * draws from current_slot and current_select. Those two are searched for only at intervals, at the
 * end of Update, so a new slot or hovered object shows from the following frame.
 */
#include "render/ItemPointerFX.h"

#include "data/ItemData.h"
#include "engine/content/Serialize.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerControls.h"
#include "player/PlayerControlsMouse.h"
#include "player/TheCamera.h"
#include "ui/ItemSlot.h"
#include "world/MAction.h"
#include "world/Selectable.h"

namespace Kestrin {

void ItemPointerFX::Update() {
  if (const PlayerControlsMouse* mouse = PlayerControlsMouse::Get())
    transform()->SetPosition(PointerPosition(*mouse));
  if (const TheCamera* camera = TheCamera::Get())
    transform()->SetRotation(engine::LookRotation(camera->GetFacingFront(), engine::vec3::up));

  ItemSlot* slot = current_slot.get();
  Selectable* select = current_select.get();
  ItemData* item = slot ? slot->GetItem() : nullptr;
  const MAction* action = item && select ? item->FindMergeAction(select) : nullptr;
  PlayerCharacter* player = PlayerCharacter::GetFirst();
  // The order matters: CanDoAction and CanShowCaption are reached only with an action and a
  // player, and an action implies a slot and a selectable.
  const bool caption = action && player && action->CanDoAction(player, slot, select) && CanShowCaption(select, player);
  if (engine::Text* label = title.get()) {
    if (label->enabled() != caption) label->SetEnabled(caption);
    label->text = action ? action->title : "";
  }

  const PlayerControls* controls = PlayerControls::GetFirst();
  // With no controls at all the icon still shows; only a gamepad hides it.
  const bool show = slot && !(controls && controls->IsGamePad());
  if (engine::GameObject* group = icon_group.get(); group && group->active_self() != show) group->SetActive(show);
  if (engine::Image* image = icon.get()) {
    if (item) image->sprite = item->icon;
    if (image->enabled() != (item != nullptr)) image->SetEnabled(item != nullptr);
  }

  timer += engine::Time::unscaled_delta_time;
  // Runs on unscaled time, so slow motion does not delay the search. With refresh_rate 0.1 and
  // frames of 0.04 s, the third frame reaches 0.12 and searches.
  if (timer > refresh_rate) {
    timer = 0.f;
    current_slot = FindSlot();
    current_select = Selectable::GetNearestHover(transform()->position(), 999.f);
  }
}

}  // namespace Kestrin
