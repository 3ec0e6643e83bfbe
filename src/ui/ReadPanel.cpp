/*
 * Fills a reading screen with either text or a picture and shows it until ClickOK hides it. Awake
 * registers the panel, so Get and IsAnyVisible can find it until OnDestroy removes it.
 */
#include "ui/ReadPanel.h"

#include "engine/content/Serialize.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(ReadPanel)

void ReadPanel::Awake() {
  UIPanel::Awake();
  panel_list_.Join(this);
}

void ReadPanel::Start() {
  if (engine::Button* button = ok_button.get()) button->onClick.Subscribe(this, [this] { ClickOK(); });
}

void ReadPanel::OnDestroy() { panel_list_.Leave(); }

void ReadPanel::SetTitle(const std::string& text) {
  if (engine::Text* t = title.get()) t->text = text;
}

void ReadPanel::ShowPanel(const std::string& title_text, const std::string& desc_text) {
  SetTitle(title_text);
  if (engine::Text* t = desc.get()) t->text = desc_text;
  // The same panel can serve both overloads, so each one turns off what the other may have left:
  // here the picture, in the sprite version the description.
  if (engine::Image* picture = image.get()) picture->SetEnabled(false);
  Show();
}

void ReadPanel::ShowPanel(const std::string& title_text, engine::Sprite* sprite) {
  SetTitle(title_text);
  if (engine::Text* t = desc.get()) t->text.clear();
  if (engine::Image* picture = image.get()) {
    picture->sprite = sprite;
    picture->SetEnabled(true);
  }
  Show();
}

void ReadPanel::ClickOK() { Hide(); }

ReadPanel* ReadPanel::Get(int id) {
  // Walks the registry backwards, which is what makes the last registered panel win when an id is
  // shared.
  const std::vector<ReadPanel*>& all = GetAll();
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if ((*it)->panel_id == id) return *it;
  return nullptr;
}

// TheUI counts a visible reading panel among the blocking ones through this.
bool ReadPanel::IsAnyVisible() {
  return engine::OrderedRegistry<ReadPanel>::Find([](const ReadPanel* p) { return p->IsVisible(); }) != nullptr;
}

}  // namespace Kestrin
