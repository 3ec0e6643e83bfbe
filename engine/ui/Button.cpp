/*
 * Enter, exit, down and up events only set two flags, which LateUpdate turns into a tint; clicks
 * and Press raise onClick after the same IsInteractable test.
 */
#include "engine/ui/Button.h"

#include "engine/content/Serialize.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

KESTRIN_REFLECT_IMPL(Button)

Graphic* Button::Target() const {
  if (Graphic* g = target_graphic.get()) return g;
  return GetComponent<Graphic>();
}

bool Button::IsInteractable() const {
  return interactable && IsActiveAndEnabled() && CanvasGroup::Resolve(gameObject()).interactable;
}

void Button::Press() {
  if (IsInteractable()) onClick.Raise();
}

void Button::Awake() {
  if (Graphic* g = Target()) g->tint = normal_color;
}

void Button::LateUpdate() {
  Graphic* g = Target();
  if (!g) return;
  // The first match wins, so a button that stops being interactable while held shows
  // disabled_color, not pressed_color.
  g->tint = !IsInteractable() ? disabled_color : pressed_ ? pressed_color : hovered_ ? highlighted_color : normal_color;
}

void Button::OnDisable() {
  hovered_ = pressed_ = false;
  if (Graphic* g = Target()) g->tint = normal_color;
}

void Button::OnPointerEnter(PointerEventData&) { hovered_ = true; }
void Button::OnPointerExit(PointerEventData&) {
  hovered_ = false;
  // Dragging off ends the pressed look, but EventSystem still remembers the press, so coming back
  // and releasing here clicks.
  pressed_ = false;
}
void Button::OnPointerDown(PointerEventData& d) {
  if (d.button == PointerButton::Left && IsInteractable()) pressed_ = true;
}
void Button::OnPointerUp(PointerEventData& d) {
  // No interactable test here, so a press still ends if the button stopped being interactable
  // meanwhile.
  if (d.button == PointerButton::Left) pressed_ = false;
}
void Button::OnPointerClick(PointerEventData& d) {
  if (d.button == PointerButton::Left && IsInteractable()) onClick.Raise();
}

}  // namespace engine
