/*
 * Describes one thing at a time, either a world target or an item slot. Set and SetSlot record
 * which one it is and hand the texts to ShowTexts, which picks the layout, starts the fade and
 * places the panel. Update then looks for a slot under the resting pointer, and RefreshTooltip
 * follows the pointer and decides when to hide.
 */
#include "ui/TooltipUI.h"

#include "data/CraftData.h"
#include "data/ItemData.h"
#include "engine/content/Serialize.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "player/PlayerControlsMouse.h"
#include "ui/ItemSlot.h"
#include "ui/TheUI.h"
#include "world/Selectable.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(TooltipUI)

namespace {
void SetText(const engine::Ref<engine::Text>& t, const std::string& value) {
  if (engine::Text* text = t.get()) text->text = value;
}
void SetActive(const engine::Ref<engine::GameObject>& o, bool on) {
  if (engine::GameObject* obj = o.get(); obj && obj->active_self() != on) obj->SetActive(on);
}
bool PointerMoved(float within) {
  const PlayerControlsMouse* mouse = PlayerControlsMouse::Get();
  return mouse && mouse->IsMovingMouse(within);
}
}  // namespace

void TooltipUI::Awake() {
  // The base call comes first because it finds or adds the canvas_group used below.
  UIPanel::Awake();
  instance_ = this;
  rect = GetComponent<engine::RectTransform>();
  // It sits under the pointer: it must not take the pointer from what it describes.
  if (canvas_group) canvas_group->blocks_raycasts = false;
}

void TooltipUI::OnDestroy() {
  // Guarded so that destroying an older tooltip leaves a newer one registered.
  if (instance_ == this) instance_ = nullptr;
}

void TooltipUI::Set(Selectable* new_target, const CraftData* data) {
  if (!data) return;
  Set(new_target, data->title, data->desc, data->icon);
}

void TooltipUI::Set(Selectable* new_target, const std::string& atitle, const std::string& adesc,
                    engine::Sprite* aicon) {
  target = new_target;
  // The two targets exclude each other; RefreshTooltip would prefer a leftover world target to a
  // slot.
  slot_target = nullptr;
  ShowTexts(atitle, adesc, aicon);
}

void TooltipUI::SetSlot(ItemSlot* slot) {
  const ItemData* item = slot ? slot->GetItem() : nullptr;
  // An empty slot leaves the tooltip as it was instead of blanking or hiding it.
  if (!item) return;
  target = nullptr;
  slot_target = slot;
  ShowTexts(item->title, item->desc, item->icon);
}

void TooltipUI::ShowTexts(const std::string& atitle, const std::string& adesc, engine::Sprite* aicon) {
  SetText(title, atitle);
  SetText(title2, atitle);
  SetText(desc, adesc);
  SetText(desc2, adesc);
  if (engine::Image* i = icon.get()) i->sprite = aicon;
  SetActive(text_only_group, aicon == nullptr);
  SetActive(icon_group, aicon != nullptr);
  Show();
  // Places the panel in the same call, and may hide it again at once if the pointer has moved or
  // left the target.
  RefreshTooltip();
}

void TooltipUI::Update() {
  UIPanel::Update();
  // A world target has priority: slots are looked up only while there is none.
  if (!target) {
    ItemSlot* under = SlotUnderPointer();
    if (under && under != slot_target.get()) SetSlot(under);
  }
  RefreshTooltip();
  // Catches a tooltip shown for neither kind, such as Set with a null target, which RefreshTooltip
  // passes over.
  if (visible && !target && !slot_target) Hide();
}

void TooltipUI::RefreshTooltip() {
  Selectable* t = target.get();
  ItemSlot* s = slot_target.get();
  if (!t && !s) return;
  if (const PlayerControlsMouse* mouse = PlayerControlsMouse::Get(); mouse && rect)
    rect->SetCanvasPosition(TheUI::ToCanvas(mouse->GetMousePosition()));
  // SlotUnderPointer also returns none after movement within kStillPointer, so a slot's tooltip is
  // held to 0.25 where a world target's is held to 0.1.
  const bool still_there = t ? t->IsHovered() : SlotUnderPointer() == s;
  if (!still_there || PointerMoved(kMovedPointer)) Hide();
}

void TooltipUI::Hide(bool instant) {
  UIPanel::Hide(instant);
  // Only the targets are dropped; the texts stay in place for the fade out.
  target = nullptr;
  slot_target = nullptr;
}

ItemSlot* TooltipUI::SlotUnderPointer() {
  const PlayerControlsMouse* mouse = PlayerControlsMouse::Get();
  if (!mouse || mouse->IsMovingMouse(kStillPointer)) return nullptr;
  engine::GameObject* under = TheUI::RaycastUI(mouse->GetMousePosition());
  // The ray may hit a child of the slot, such as its icon, so the search goes upward.
  ItemSlot* slot = under ? under->GetComponentInParent<ItemSlot>() : nullptr;
  return slot && slot->GetItem() ? slot : nullptr;
}

}  // namespace Kestrin
