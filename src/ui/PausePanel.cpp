/*
 * Handles the clicks of the pause menu: resuming, saving and loading by name, leaving for another
 * scene, and the sound settings. Save and load take their name from TypedName, have SaveSystem
 * check it, and report any refusal through ShowMessage before anything is written or loaded. Scene
 * changes are left to the Start methods of MenuPanel. Volumes live in PlayerData, and TheAudio is
 * told to refresh after each change.
 */
#include "ui/PausePanel.h"

#include <algorithm>
#include <cmath>

#include "core/PlayerData.h"
#include "core/SaveSystem.h"
#include "core/TheGame.h"
#include "engine/content/Serialize.h"
#include "engine/content/Template.h"
#include "engine/platform/App.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/InputField.h"
#include "render/TheAudio.h"
#include "ui/PlayerUI.h"
#include "ui/UISlot.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(PausePanel)

namespace {
// Points into the player data, so the caller can write through it; an unknown channel name gives
// null.
float* VolumeOf(PlayerData& data, const std::string& channel) {
  if (channel == "master") return &data.master_volume;
  if (channel == "music") return &data.music_volume;
  if (channel == "sfx") return &data.sfx_volume;
  return nullptr;
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }
}  // namespace

void PausePanel::Awake() {
  MenuPanel::Awake();
  instance_ = this;
}

void PausePanel::OnDestroy() {
  MenuPanel::OnDestroy();
  if (instance_ == this) instance_ = nullptr;
}

void PausePanel::Update() {
  MenuPanel::Update();
  if (engine::Image* speaker = speaker_btn.get()) {
    const PlayerData* data = PlayerData::Get();
    // Without player data the sound counts as on. The threshold is the one OnClickMusicToggle
    // uses, so the icon and the next click agree.
    const bool on = !data || data->master_volume > 0.1f;
    if (engine::Sprite* sprite = on ? speaker_on : speaker_off) speaker->sprite = sprite;
  }
}

void PausePanel::Show(bool instant) {
  MenuPanel::Show(instant);
  if (engine::InputField* field = save_name.get())
    if (const PlayerData* data = PlayerData::Get()) field->SetText(data->filename);
  // The menu opens on its main page, even if it was last closed with the settings showing.
  OnClickCloseSettings();
}

void PausePanel::Hide(bool instant) {
  MenuPanel::Hide(instant);
  // Gives up the keyboard, so that a hidden field does not go on taking keys.
  if (engine::InputField* field = save_name.get()) field->Unfocus();
}

// The field's text wins even when it is empty. Without a field the name is that of the current
// game, and without player data that of the last save.
std::string PausePanel::TypedName() const {
  if (const engine::InputField* field = save_name.get()) return field->GetText();
  const PlayerData* data = PlayerData::Get();
  return data ? data->filename : PlayerData::GetLastSave();
}

void PausePanel::OnClickResume() {
  if (TheGame* game = TheGame::Get()) game->Unpause();
}

void PausePanel::OnClickSave() {
  const std::string name = TypedName();
  if (const std::string problem = SaveSystem::FilenameProblem(name); !problem.empty()) {
    ShowMessage("Cannot save as " + Quoted(name) + ": " + problem);
    return;
  }
  TheGame* game = TheGame::Get();
  if (!game || !game->Save(name)) {
    const std::string& why = SaveSystem::LastSaveError();
    ShowMessage("The game could not be saved as " + Quoted(name) + (why.empty() ? "" : ": " + why));
    return;
  }
  // Reached only after a successful save.
  if (PlayerUI* hud = PlayerUI::GetFirst()) hud->SaveCurrentGold();
  ShowMessage("Saved as " + Quoted(name));
}

void PausePanel::OnClickLoad() {
  // With no name field there is nothing to type, so the last save is loaded, or a new game starts
  // if there is none.
  if (!save_name.get()) {
    if (PlayerData::HasLastSave())
      StartLoad(PlayerData::GetLastSave());
    else
      StartNewGame();
    return;
  }
  const std::string name = TypedName();
  if (const std::string problem = SaveSystem::FilenameProblem(name); !problem.empty()) {
    ShowMessage("Cannot load " + Quoted(name) + ": " + problem);
    return;
  }
  // Checked here because StartLoad would answer a missing save with a new game; a mistyped name
  // should only give a message.
  if (!PlayerData::HasSave(name)) {
    ShowMessage("There is no save named " + Quoted(name));
    return;
  }
  StartLoad(name);
}

void PausePanel::OnClickNew() { StartNewGame(); }
void PausePanel::OnClickGoHome() { StartRestart(); }

void PausePanel::OnClickMusicToggle() {
  PlayerData* data = PlayerData::Get();
  if (!data) return;
  // Switches the master volume, not just the music. The earlier level is not kept: 0.4 goes to 0,
  // and the next click gives 1.
  data->master_volume = data->master_volume > 0.1f ? 0.f : 1.f;
  if (TheAudio* audio = TheAudio::Get()) audio->RefreshVolume();
}

void PausePanel::OnClickSettings() {
  if (engine::GameObject* page = main_page.get()) page->SetActive(false);
  if (UIPanel* settings = settings_page.get()) settings->Show(true);
}

void PausePanel::OnClickCloseSettings() {
  if (UIPanel* settings = settings_page.get()) settings->Hide(true);
  if (engine::GameObject* page = main_page.get()) page->SetActive(true);
}

void PausePanel::OnClickQuit() {
  // The game saves on the way out (TheGame hears the quit).
  engine::App::RequestQuit(0);
}

// Rounds to the nearest step after adding delta, then limits the result to 0 to 1. With a step of
// 0.1, a volume of 0.34 raised by 0.1 becomes 0.44 and is stored as 0.4. An unknown channel
// changes nothing.
void PausePanel::ChangeVolume(const std::string& channel, float delta) {
  PlayerData* data = PlayerData::Get();
  float* volume = data ? VolumeOf(*data, channel) : nullptr;
  if (!volume) return;
  // Whole steps, so that ten presses always reach the end.
  *volume = std::clamp(std::round((*volume + delta) / kVolumeStep) * kVolumeStep, 0.f, 1.f);
  if (TheAudio* audio = TheAudio::Get()) audio->RefreshVolume();
}

// Reports full volume when there is no player data or the channel is unknown.
float PausePanel::GetVolume(const std::string& channel) {
  PlayerData* data = PlayerData::Get();
  const float* volume = data ? VolumeOf(*data, channel) : nullptr;
  return volume ? *volume : 1.f;
}

}  // namespace Kestrin
