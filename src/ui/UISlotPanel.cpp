/*
 * Numbers the slots by their place in the list and passes their events on, so that listeners can
 * subscribe to the panel instead of to each slot. While visible it calls RefreshPanel at intervals
 * set by refresh_rate. The panels share a registry, through which Focus takes the focus from the
 * others.
 */
#include "ui/UISlotPanel.h"

#include "engine/content/Serialize.h"
#include "engine/core/Time.h"
#include "ui/ItemSlot.h"
#include "ui/UISlot.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(UISlotPanel)

void UISlotPanel::Awake() {
  UIPanel::Awake();
  slot_panels_.Join(this);
  for (size_t i = 0; i < slots.size(); ++i) {
    UISlot* slot = slots[i].get();
    // An empty entry is skipped but keeps its number: with entry 1 empty, the slots around it are
    // still 0 and 2.
    if (!slot) continue;
    slot->index = static_cast<int>(i);
    slot->onClick.Subscribe(this, [this](UISlot* s) { onClickSlot.Raise(s); });
    slot->onClickRight.Subscribe(this, [this](UISlot* s) { onRightClickSlot.Raise(s); });
    slot->onClickLong.Subscribe(this, [this](UISlot* s) { onLongClickSlot.Raise(s); });
    slot->onClickDouble.Subscribe(this, [this](UISlot* s) { onDoubleClickSlot.Raise(s); });
    slot->onDragStart.Subscribe(this, [this](UISlot* s) { onDragStart.Raise(s); });
    slot->onDragEnd.Subscribe(this, [this](UISlot* s) { onDragEnd.Raise(s); });
    slot->onDragTo.Subscribe(this, [this](UISlot* s, UISlot* t) { onDragTo.Raise(s, t); });
    slot->onPressAccept.Subscribe(this, [this](UISlot* s) { onPressAccept.Raise(s); });
    slot->onPressCancel.Subscribe(this, [this](UISlot* s) { onPressCancel.Raise(s); });
    slot->onPressUse.Subscribe(this, [this](UISlot* s) { onPressUse.Raise(s); });
  }
}

void UISlotPanel::OnDestroy() { slot_panels_.Leave(); }

void UISlotPanel::Update() {
  UIPanel::Update();
  timer += engine::Time::delta_time;
  if (visible && timer > refresh_rate) {
    // Time beyond the interval is dropped, so one long frame causes a single refresh and no
    // catching up.
    timer = 0.f;
    RefreshPanel();
  }
}

void UISlotPanel::Focus() {
  // Must come before setting the flag, as it clears the focus of this panel too.
  UnfocusAll();
  focused = true;
  // An earlier selection is kept while a slot still has that index; otherwise the first slot set
  // in the list is taken. With no slots, selection_index stays as it was.
  if (!GetSlot(selection_index))
    for (const auto& s : slots)
      if (s) {
        selection_index = s->index;
        break;
      }
}

void UISlotPanel::PressSlot(int index) {
  // Raises the panel's event directly; the slot's own onPressAccept is not raised.
  if (UISlot* slot = GetSlot(index)) onPressAccept.Raise(slot);
}

// Looks at each slot's own active flag, so the count does not drop when the panel's object is
// deactivated.
int UISlotPanel::CountActiveSlots() const {
  int n = 0;
  for (const auto& s : slots)
    if (s && s->gameObject()->active_self()) ++n;
  return n;
}

UISlot* UISlotPanel::GetSlot(int index) const {
  for (const auto& s : slots)
    if (s && s->index == index) return s.get();
  return nullptr;
}

ItemSlot* UISlotPanel::GetDragSlot() const {
  // The search ends at the first dragged slot, and gives null when that one is not an ItemSlot.
  for (const auto& s : slots)
    if (s && s->IsDrag()) return dynamic_cast<ItemSlot*>(s.get());
  return nullptr;
}

bool UISlotPanel::IsSelectedInvisible() const {
  const UISlot* s = GetSelectSlot();
  // False without a selected slot, as is IsSelectedValid, so one is not simply the negation of the
  // other.
  return s && !s->IsVisible();
}

bool UISlotPanel::IsSelectedValid() const {
  const UISlot* s = GetSelectSlot();
  return s && s->IsVisible();
}

void UISlotPanel::UnfocusAll() {
  for (UISlotPanel* p : GetAll()) p->focused = false;
}

UISlotPanel* UISlotPanel::GetFocusedPanel() {
  // Null when no registered panel has the focus, as after UnfocusAll.
  return engine::OrderedRegistry<UISlotPanel>::Find([](const UISlotPanel* p) { return p->focused; });
}

}  // namespace Kestrin
