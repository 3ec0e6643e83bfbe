/*
 * Builds gestures from pointer events and two timers. A press starts a hold, which UpdateGestures
 * turns into a long press, or leaving the slot turns into a drag; the release ends the drag and
 * looks for a slot to drop on. Slots share one ordered registry, which GetDrag and
 * GetNearestActive search.
 */
#include "ui/UISlot.h"

#include <string>

#include "engine/content/Serialize.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/RectTransform.h"
#include "player/PlayerControls.h"
#include "player/PlayerControlsMouse.h"
#include "ui/KeyControlsUI.h"
#include "ui/TheUI.h"
#include "ui/UISlotPanel.h"

namespace Kestrin {

using engine::Vec2;

KESTRIN_REFLECT_IMPL(UISlot)

namespace {

// The pointer controls answer when the scene has them; the raw input otherwise.
bool IsLeftHeld() {
  if (const PlayerControlsMouse* m = PlayerControlsMouse::Get()) return m->IsMouseHoldUI();
  return engine::Input::GetMouseButton(0);
}

Vec2 PointerPosition() {
  if (const PlayerControlsMouse* m = PlayerControlsMouse::Get()) return m->GetMousePosition();
  return engine::Input::mouse_position();
}

}  // namespace

void UISlot::Awake() {
  // Inactive slots stay in the registry until destroyed, so searches must filter them out
  // themselves.
  slot_list_.Join(this);
  button = GetComponent<engine::Button>();
  evt_trigger = GetComponent<engine::EventTrigger>();
  rect = GetComponent<engine::RectTransform>();
  parent = GetComponentInParent<UISlotPanel>();
}

void UISlot::OnDestroy() { slot_list_.Leave(); }

void UISlot::Start() {
  if (evt_trigger) {
    evt_trigger->onPointerDown.Subscribe(this, [this](engine::PointerEventData& d) { OnPointerDown(d); });
    evt_trigger->onPointerUp.Subscribe(this, [this](engine::PointerEventData& d) { OnPointerUp(d); });
    evt_trigger->onPointerExit.Subscribe(this, [this](engine::PointerEventData& d) { OnPointerExit(d); });
  }
  if (button) button->onClick.Subscribe(this, [this] { ClickSlot(); });
}

void UISlot::Update() { UpdateGestures(); }

void UISlot::UpdateGestures() {
  const float dt = engine::Time::delta_time;
  // Rises from -0.3 after a click, and a press while it is below 0 is a double click: 0.2 seconds
  // later it stands at -0.1 and counts, 0.4 seconds later at 0.1 and does not. It stops growing
  // once it reaches 1.
  if (double_timer < 1.f) double_timer += dt;

  if (is_holding) {
    holding_timer += dt;
    if (holding_timer > kLongPressTime) {
      can_click = false;
      // Ending the hold makes the long press fire once per press, and keeps a later exit from
      // starting a drag.
      is_holding = false;
      onClickLong.Raise(this);
    }
  }

  // Digit keys: slots 0-8 answer to "1"-"9" and slot 9 to "0". A slot no
  // panel numbered (index -1) answers to none.
  if (index >= 0) {
    // Slot 9 gives 10, which becomes key 0; slot 10 gives 11 and fails the test below.
    int key = index + 1;
    if (key == 10) key = 0;
    if (key <= 9)
      if (const PlayerControls* controls = PlayerControls::Get(0);
          controls && controls->IsPressedByName(std::to_string(key)))
        onPressKey.Raise(this);
  }

  // The keyboard or pad cursor is on this slot, and the pointer is not in use.
  const PlayerControlsMouse* mouse = PlayerControlsMouse::Get();
  const UISlotPanel* panel = parent.get();
  key_hover = !(mouse && mouse->IsUsingMouse()) && panel && index >= 0 && panel->focused &&
              panel->selection_index == index && KeyControlsUI::IsAnyNavigating();
}

void UISlot::OnPointerDown(engine::PointerEventData& d) {
  is_holding = true;
  is_dragging = false;
  can_click = true;
  holding_timer = 0.f;
  if (d.button == engine::PointerButton::Left) {
    // The first press has already raised onClick, so listeners get onClick and then onClickDouble.
    // Setting the timer to 0 makes a quick third press a plain click again.
    if (double_timer < 0.f) {
      onClickDouble.Raise(this);
      double_timer = 0.f;
    } else {
      onClick.Raise(this);
      double_timer = -kDoubleClickTime;
    }
  } else if (d.button == engine::PointerButton::Right) {
    onClickRight.Raise(this);
  }
}

void UISlot::OnPointerExit(engine::PointerEventData&) {
  // A press of any button starts a hold, but only a held left button turns it into a drag.
  if (is_holding && IsLeftHeld()) {
    is_holding = false;
    is_dragging = true;
    onDragStart.Raise(this);
  }
}

void UISlot::OnPointerUp(engine::PointerEventData&) {
  is_holding = false;
  if (!is_dragging) return;
  // Cleared before the events, so GetDrag no longer finds this slot while their handlers run.
  is_dragging = false;
  onDragEnd.Raise(this);
  // The drop goes to the active slot whose position is nearest, within 50 canvas units. If that is
  // this slot, or there is none, listeners get onDragEnd without onDragTo.
  UISlot* target = GetNearestActive(TheUI::ToCanvas(PointerPosition()), 50.f);
  if (target && target != this) onDragTo.Raise(this, target);
}

void UISlot::Hide() { gameObject()->SetActive(false); }

bool UISlot::IsVisible() const {
  // The panel's flag is tested as well because a panel that is fading out is still active.
  return gameObject()->IsActiveInHierarchy() && (!parent || parent->visible);
}

Vec2 UISlot::GetCanvasPos() const {
  // Without a rectangle the slot counts as being at the screen's origin.
  if (!rect) return TheUI::ToCanvas(Vec2(0.f));
  return TheUI::ToCanvas(rect->GetScreenPosition());
}

namespace {
using Slots = engine::OrderedRegistry<UISlot>;
}  // namespace

UISlot* UISlot::GetDrag() {
  return Slots::Find([](const UISlot* s) { return s->is_dragging; });
}

UISlot* UISlot::GetNearestActive(Vec2 anchor_pos, float range) {
  return Slots::Nearest(
      anchor_pos, range, [](const UISlot* s) { return s->gameObject() && s->gameObject()->IsActiveInHierarchy(); },
      [](const UISlot* s) { return s->GetCanvasPos(); });
}

}  // namespace Kestrin
