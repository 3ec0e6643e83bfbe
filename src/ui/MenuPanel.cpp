/*
 * Shows the menu's message line and carries out its scene changes. The three Start methods all go
 * through Begin, which lets one request through and starts EndRoutine; that brings up the black
 * panel, waits, and then makes the change.
 */
#include "ui/MenuPanel.h"

#include "core/PlayerData.h"
#include "core/SceneNav.h"
#include "core/TheGame.h"
#include "engine/content/Serialize.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"
#include "ui/BlackPanel.h"
#include "ui/UISlot.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(MenuPanel)

namespace {
constexpr float kFadeWait = 1.f;  // scaled seconds of black before the change
const std::string kNoText;
}  // namespace

void MenuPanel::ShowMessage(const std::string& text) {
  if (engine::Text* t = message.get()) t->text = text;
}

// Returns a reference, so the fallback is a constant that outlives the call rather than a
// temporary.
const std::string& MenuPanel::GetMessage() const {
  const engine::Text* t = message.get();
  return t ? t->text : kNoText;
}

void MenuPanel::Show(bool instant) {
  UISlotPanel::Show(instant);
  ShowMessage("");
}

void MenuPanel::StartLoad(const std::string& filename) {
  if (PlayerData::HasSave(filename))
    Begin(Ending::Load, filename);
  else
    Begin(Ending::NewGame, "");
}

void MenuPanel::StartNewGame() { Begin(Ending::NewGame, ""); }
void MenuPanel::StartRestart() { Begin(Ending::Restart, ""); }

void MenuPanel::Begin(Ending ending, std::string filename) {
  if (busy_) return;  // a second click while the screen goes black
  busy_ = true;
  StartRoutine(EndRoutine(ending, std::move(filename)));
}

// The filename is taken by value because the routine is suspended during the wait, when a
// reference to the caller's string could already be dangling.
engine::Routine MenuPanel::EndRoutine(Ending ending, std::string filename) {
  if (BlackPanel* black = BlackPanel::Get()) black->Show(false);
  co_await engine::WaitForSeconds(kFadeWait);
  switch (ending) {
    case Ending::Load:
      TheGame::Load(filename);
      break;
    case Ending::NewGame:
      TheGame::NewGame();
      break;
    case Ending::Restart:
      engine::Time::time_scale = 1.f;
      // A negative index gives no scene to go to, so SceneNav restarts the level instead.
      if (const int index = engine::SceneManager::GetBuildIndex(SceneNav::GetCurrentScene()); index >= 0)
        engine::SceneManager::GoTo(index);
      else
        SceneNav::RestartLevel();
      break;
  }
}

}  // namespace Kestrin
