/*
 * Wires one promotion entry's click, icon and title to the UI objects it refers to; an unset image
 * or text is passed over.
 */
#include "shell/GameEntry.h"

#include "engine/content/Serialize.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

KESTRIN_REFLECT_IMPL(GameEntry)

void GameEntry::Awake() {
  if (engine::Button* button = GetComponent<engine::Button>())
    button->onClick.Subscribe(this, [this] { GoToUrl(); });
}

void GameEntry::GoToUrl() { engine::PlatformServices::Urls().Open(GameUrl); }

void GameEntry::SetIcon(std::shared_ptr<engine::Sprite> icon) {
  icon_ = std::move(icon);
  if (engine::Image* image = IconImage.get()) {
    image->sprite = icon_.get();
    // An image on a child object is switched off when there is no icon, but one sharing the
    // entry's object is left on, since hiding it would hide the title too.
    if (image->gameObject() != gameObject()) image->gameObject()->SetActive(icon_ != nullptr);
  }
}

void GameEntry::SetTitle(const std::string& title) {
  if (engine::Text* text = Title.get()) text->text = title;
}

std::string GameEntry::GetTitle() const {
  const engine::Text* text = Title.get();
  return text ? text->text : "";
}
