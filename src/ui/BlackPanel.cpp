/*
 * Keeps a fade panel's text in step with its visibility and registers the panel as the one Get()
 * returns.
 */
#include "ui/BlackPanel.h"

#include "engine/content/Serialize.h"
#include "engine/ui/Text.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(BlackPanel)

void BlackPanel::Awake() {
  UIPanel::Awake();
  instance_ = this;
  SetText("");
}

void BlackPanel::OnDestroy() {
  // A later panel may have replaced this one in Awake; its registration must survive.
  if (instance_ == this) instance_ = nullptr;
}

void BlackPanel::ShowText(const std::string& value, bool instant) {
  SetText(value);
  Show(instant);
}

void BlackPanel::Hide(bool instant) {
  UIPanel::Hide(instant);
  SetText("");
}

void BlackPanel::SetText(const std::string& value) {
  if (engine::Text* t = text.get()) t->text = value;
}

}  // namespace Kestrin
