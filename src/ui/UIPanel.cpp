/*
 * Keeps the wanted state in visible and the shown state in the group's alpha. Show and Hide switch
 * the first and raise their event at once, before any fade has run; Update then moves the alpha
 * after it and ends a fade out with AfterHide.
 */
#include "ui/UIPanel.h"

#include <algorithm>

#include "engine/content/Serialize.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(UIPanel)

void UIPanel::Awake() {
  canvas_group = GetComponent<engine::CanvasGroup>();
  // The fade lives in the group: a panel authored without one gets one.
  if (!canvas_group) canvas_group = gameObject()->AddComponent<engine::CanvasGroup>();
  // The object itself stays active here; the first Update deactivates it unless Show came before.
  SetAlpha(0.f);
  visible = false;
}

void UIPanel::Update() {
  // At a speed of 4, a frame of 0.05 seconds moves the alpha by 0.2, so a full fade takes a
  // quarter second.
  const float step = (visible ? display_speed : -display_speed) * engine::Time::delta_time;
  SetAlpha(std::max(GetAlpha() + step, 0.f));
  if (!visible && GetAlpha() < 0.01f) AfterHide();
}

void UIPanel::Toggle(bool instant) {
  if (visible)
    Hide(instant);
  else
    Show(instant);
}

void UIPanel::Show(bool instant) {
  visible = true;
  // Needed before the fade in, since Update does not run on an inactive object.
  gameObject()->SetActive(true);
  if (instant || display_speed < 0.01f) SetAlpha(1.f);
  onShow.Raise();
}

void UIPanel::Hide(bool instant) {
  visible = false;
  // Even an instant hide leaves the object active until the next Update calls AfterHide.
  if (instant || display_speed < 0.01f) SetAlpha(0.f);
  onHide.Raise();
}

void UIPanel::SetVisible(bool value) {
  if (value && !visible) Show();
  if (!value && visible) Hide();
}

void UIPanel::AfterHide() { gameObject()->SetActive(false); }

bool UIPanel::IsFullyVisible() const { return visible && GetAlpha() > 0.99f; }

bool UIPanel::IsFullyHidden() const { return !visible && !gameObject()->active_self(); }

float UIPanel::GetAlpha() const { return canvas_group ? canvas_group->alpha() : 0.f; }

void UIPanel::SetAlpha(float alpha) {
  if (canvas_group) canvas_group->SetAlpha(alpha);
}

}  // namespace Kestrin
