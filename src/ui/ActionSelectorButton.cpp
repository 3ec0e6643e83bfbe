/*
 * Runs the buttons of an action menu. Fill clears and hides the whole row, then hands each offered
 * action to the next button through SetButton, which sets title and icon and activates the object.
 * Update keeps the highlight in step with key_hover.
 */
#include "ui/ActionSelectorButton.h"

#include "engine/content/Serialize.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "world/SAction.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(ActionSelectorButton)

void ActionSelectorButton::Awake() {
  UISlot::Awake();
  if (engine::Image* h = highlight.get()) h->SetEnabled(false);
}

void ActionSelectorButton::Update() {
  UISlot::Update();
  if (engine::Image* h = highlight.get(); h && h->enabled() != key_hover) h->SetEnabled(key_hover);
}

void ActionSelectorButton::SetButton(const SAction* a) {
  action = a;
  if (!action) return;
  if (engine::Text* t = title.get()) t->text = action->title;
  if (engine::Image* i = icon.get()) {
    i->sprite = action->icon;
    i->SetEnabled(action->icon != nullptr);
  }
  gameObject()->SetActive(true);
}

int ActionSelectorButton::Fill(const std::vector<engine::Ref<UISlot>>& buttons, const std::vector<SAction*>& actions,
                               const std::function<bool(const SAction*)>& can_do) {
  // The row is cleared first, so a button that gets no action below keeps neither its old action
  // nor its place.
  for (const auto& ref : buttons)
    if (auto* button = dynamic_cast<ActionSelectorButton*>(ref.get())) {
      button->SetButton(nullptr);
      button->Hide();
    }
  int shown = 0;
  size_t next = 0;
  for (const SAction* a : actions) {
    if (!a || a->IsAuto() || !can_do(a)) continue;
    ActionSelectorButton* button = nullptr;
    while (next < buttons.size() && !button) button = dynamic_cast<ActionSelectorButton*>(buttons[next++].get());
    if (!button) break;
    button->SetButton(a);
    ++shown;
  }
  return shown;
}

}  // namespace Kestrin
