/*
 * Drives the main menu, the start or resumption of play, and a repeating ad timer. Awake notes the
 * last save's scene and arms the timer; Start then picks menu or immediate play from a stored
 * flag, which is set before a scene change so that the next scene opens without its menu. Behind
 * the menu the game is switched off component by component, while the panels stop time itself. The
 * ad side loops from ArmRoutine through Update, AdTimerRoutine and the connection check to
 * ShowAdsNow, which arms it again.
 */
#include "shell/MyGameManager.h"

#include "core/PlayerData.h"
#include "core/SceneNav.h"
#include "core/TheGame.h"
#include <climits>

#include "engine/content/Serialize.h"
#include "engine/core/Log.h"
#include "engine/core/Strings.h"
#include "engine/core/Time.h"
#include "engine/platform/App.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/StoredSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterAttribute.h"
#include "shell/MyAdsSettings.h"
#include "ui/PlayerUI.h"
#include "worldgen/WorldGenerator.h"

using engine::StoredSettings;

KESTRIN_REFLECT_IMPL(MyGameManager)

namespace {
constexpr float kArmDelay = 1.f;  // game seconds before the ad timer runs, and again after each ad
// These two match MyMissionsManager::CompletedKey(1) and ClaimedKey(1), so the treasure dig
// follows the mission with ID 1; the strings must change together.
constexpr const char* kMapMissionKey = "ClaimedReward1";
constexpr const char* kMapClaimedKey = "isClaimedReward1";

void SetShown(engine::GameObject* obj, bool shown) {
  if (obj) obj->SetActive(shown);
}
}  // namespace

// A number out of range falls back to normal speed instead of being clamped: "0.5" gives 0.5,
// while "250" and "-1" both give 1.
float MyGameManager::ParseScale(const std::string& text) {
  double v = 1.0;
  if (!engine::ParseFloat(text, v) || v < 0.0 || v > 100.0) return 1.f;
  return static_cast<float>(v);
}

// On success problem is left as it was, and on refusal seed is. "-42" gives -42, while "+5" and
// "12.5" fail the digit test.
bool MyGameManager::ParseIslandSeed(const std::string& text, int& seed, std::string& problem) {
  const std::string_view typed = engine::Trim(text);
  if (typed.empty() || engine::ToLower(typed) == "random") {
    // 0 would mean "no world yet" in the save, and the island would change on Continue.
    do seed = Kestrin::WorldGen::WorldGenerator::RandomSeed();
    while (seed == 0);
    return true;
  }
  const std::string_view digits = typed.front() == '-' ? typed.substr(1) : typed;
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
    problem = "\"" + engine::ForLog(typed, 24) +
              "\" is not a seed: type a whole number, or leave the field empty for a random island";
    return false;
  }
  // Digits alone can still be too large, so the value is read wide first: 3000000000 fits a long
  // long but is above INT_MAX, and is refused instead of wrapped.
  long long value = 0;
  if (!engine::ParseInt(typed, value) || value < INT_MIN || value > INT_MAX) {
    problem = "The seed " + engine::ForLog(typed, 24) + " is out of range: seeds go from -2147483648 to 2147483647";
    return false;
  }
  if (value == 0) {
    problem = "0 is not a seed: type another number, or leave the field empty for a random island";
    return false;
  }
  seed = static_cast<int>(value);
  return true;
}

void MyGameManager::Awake() {
  instance_ = this;
  // The scene the save was made on, before this scene's start claims the state.
  if (const Kestrin::PlayerData* data = Kestrin::PlayerData::LoadLast()) saved_scene_ = data->current_scene;
  // callAds is static and outlives a scene, so it is set again here to hold Update back until
  // ArmRoutine has waited.
  callAds = true;
  StartRoutine(ArmRoutine());
}

void MyGameManager::OnDestroy() {
  // A newer manager may already have taken instance_ in its own Awake; clearing it without the
  // test would lose that one.
  if (instance_ == this) instance_ = nullptr;
}

void MyGameManager::FindGame() {
  if (!theGame) theGame = Kestrin::TheGame::Get();
  if (!playerCharacterAttribute)
    if (Kestrin::PlayerCharacter* player = Kestrin::PlayerCharacter::GetFirst())
      playerCharacterAttribute = player->GetComponent<Kestrin::PlayerCharacterAttribute>();
}

void MyGameManager::Start() {
  FindGame();
  newGame = StoredSettings::GetInt(kNewGameKey);
  if (newGame != 0 || skip_menu_) {
    // The scene was reloaded by New Game (or the run plays at once): no menu.
    SetShown(mainMenuCanvas.get(), false);
    // The flag serves one start only; left at 1, the next ordinary start would skip the menu too.
    if (newGame != 0) StoredSettings::SetInt(kNewGameKey, 0);
  } else {
    SetShown(mainMenuCanvas.get(), true);
    // Nobody plays behind the menu; the world itself stops a moment later.
    for (Kestrin::PlayerCharacter* p : Kestrin::PlayerCharacter::GetAll()) p->DisableControls();
    Kestrin::PlayerUI::HideUI();
    StartRoutine(FreezeRoutine());
  }
  if (StoredSettings::GetInt(kMapMissionKey) == 0) SetShown(treasureDig.get(), false);
}

engine::Routine MyGameManager::FreezeRoutine() {
  co_await engine::WaitForSeconds(kFreezeDelay);
  // The menu may have been closed during the wait, for instance by ContinueGame; without this test
  // the running game would be switched off again.
  if (IsMenuShown()) {
    if (Kestrin::TheGame* g = theGame.get()) g->SetEnabled(false);
    if (Kestrin::PlayerCharacterAttribute* a = playerCharacterAttribute.get()) a->SetEnabled(false);
  }
}

void MyGameManager::SetGameRunning(bool running) {
  if (Kestrin::TheGame* g = theGame.get()) g->SetEnabled(running);
  if (Kestrin::PlayerCharacterAttribute* a = playerCharacterAttribute.get()) a->SetEnabled(running);
  for (Kestrin::PlayerCharacter* p : Kestrin::PlayerCharacter::GetAll()) {
    if (running)
      p->EnableControls();
    else
      p->DisableControls();
  }
  if (running)
    Kestrin::PlayerUI::ShowUI();
  else
    Kestrin::PlayerUI::HideUI();
}

bool MyGameManager::IsMenuShown() const {
  const engine::GameObject* menu = mainMenuCanvas.get();
  return menu && menu->IsActiveInHierarchy();
}

void MyGameManager::NewGame() {
  // The first press only marks the tutorial as watched and stops time; a later one starts the
  // game. ContinueGame shares the key, so whichever is pressed first shows its panel and the other
  // then goes straight on.
  if (StoredSettings::GetInt(kWatchedTutoKey) != 0) {
    StoredSettings::SetInt(kNewGameKey, 1);
    ContinueGame();
    StartRoutine(NewGameRoutine());
  } else {
    StoredSettings::SetInt(kWatchedTutoKey, 1);
    SetShown(howToplay1.get(), true);
    SetTimeScale(0.f);
  }
}

engine::Routine MyGameManager::NewGameRoutine() {
  co_await engine::WaitForSeconds(kFreezeDelay);
  Kestrin::TheGame::NewGame();
}

void MyGameManager::NewIsland() {
  if (leaving_) return;  // a second press while the scene changes
  int seed = 0;
  std::string problem;
  const engine::InputField* field = newIslandSeed.get();
  bool ok = ParseIslandSeed(field ? field->GetText() : std::string(), seed, problem);
  if (ok && !Kestrin::SceneNav::DoSceneExist(newIslandScene)) {
    ok = false;
    problem = "This game has no generated island (no scene \"" + newIslandScene + "\")";
  }
  // Written on success as well, when problem is empty, so an earlier refusal disappears.
  if (engine::Text* message = newIslandMessage.get()) message->text = problem;
  if (!ok) {
    engine::Log::Info("New island refused: " + problem);
    return;
  }
  leaving_ = true;
  StoredSettings::SetInt(kNewGameKey, 1);
  engine::Log::Info("New island from the seed " + std::to_string(seed));
  Kestrin::TheGame::NewGame(Kestrin::PlayerData::GetLastSave(), newIslandScene, seed);
}

void MyGameManager::ContinueGame() {
  if (StoredSettings::GetInt(kWatchedTutoKey) != 0) {
    // A save made on another scene (a generated island) goes on there. It is
    // read again: this scene's frozen players have written over its positions.
    const Kestrin::PlayerData* data = Kestrin::PlayerData::Get();
    if (leaving_) return;
    // saved_scene_ is empty when Awake found no save. In that case, or when the save belongs to
    // this scene or its scene does not exist, play goes on here.
    if (data && !saved_scene_.empty() && saved_scene_ != Kestrin::SceneNav::GetCurrentScene() &&
        Kestrin::SceneNav::DoSceneExist(saved_scene_)) {
      // Set before Load so that the next scene's Start finds it. A failed load takes it back
      // below, or the next start would skip the menu.
      StoredSettings::SetInt(kNewGameKey, 1);
      const std::string filename = data->filename;  // a copy: loading replaces the state that holds it
      if (Kestrin::TheGame::Load(filename)) {
        leaving_ = true;
        return;
      }
      StoredSettings::SetInt(kNewGameKey, 0);  // no such file any more: play on here
    }
    SetGameRunning(true);
    SetShown(mainMenuCanvas.get(), false);
  } else {
    StoredSettings::SetInt(kWatchedTutoKey, 1);
    SetShown(howToplay2.get(), true);
    SetTimeScale(0.f);
  }
}

void MyGameManager::SetTimeScale(float value) { engine::Time::time_scale = value; }

void MyGameManager::SetWatchedTuto() { StoredSettings::SetInt(kWatchedTutoKey, 1); }

void MyGameManager::CloseHowToPlay() {
  SetShown(howToplay1.get(), false);
  SetShown(howToplay2.get(), false);
  SetTimeScale(1.f);
}

void MyGameManager::ShowPage(const std::string& name) {
  for (const auto& page : menuPages)
    if (engine::GameObject* p = page.get()) p->SetActive(p->name == name);
}

void MyGameManager::Quit() { engine::App::RequestQuit(0); }

void MyGameManager::EnableTreasureDig() {
  if (StoredSettings::GetInt(kMapClaimedKey) == 0) SetShown(treasureDig.get(), true);
}

// ---- the ad timer ------------------------------------------------------------------

engine::Routine MyGameManager::ArmRoutine() {
  co_await engine::WaitForSeconds(kArmDelay);
  callAds = false;
}

// callAds works as a latch: the frame that finds it false sets it and starts one timer. With the
// default 90 seconds and the 1 second of ArmRoutine, checks come at least 91 game seconds apart in
// the normal loop.
void MyGameManager::Update() {
  if (callAds) return;
  callAds = true;
  StartRoutine(AdTimerRoutine());
}

engine::Routine MyGameManager::AdTimerRoutine() {
  co_await engine::WaitForSeconds(timeToShowAds);
  StartInternetCheck();
}

void MyGameManager::StartInternetCheck() {
  // The timer and the retry share this one check; checking_ drops a second request until
  // OnInternetAnswer clears it.
  if (checking_) return;
  checking_ = true;
  // The answer comes on a later frame, and not at all once this manager is gone.
  engine::PlatformServices::Connectivity().Check(
      this, [this](engine::ConnectionStatus status) { OnInternetAnswer(status == engine::ConnectionStatus::Working); });
}

void MyGameManager::RetryConection() { StartInternetCheck(); }

void MyGameManager::ShowAdsManager() { callAds = false; }

void MyGameManager::OnInternetAnswer(bool working) {
  checking_ = false;
  if (working) {
    ShowAdsNow();
  } else {
    SetTimeScale(0.f);
    SetShown(checkIntenetPanel.get(), true);
  }
}

void MyGameManager::ShowAdsNow() {
  // Time must run again before ArmRoutine can finish, since its wait is in game seconds and the
  // no-internet panel had stopped them. The timer is armed even when there is no MyAdsSettings.
  SetTimeScale(1.f);
  StartRoutine(ArmRoutine());
  SetShown(checkIntenetPanel.get(), false);
  if (MyAdsSettings* ads = MyAdsSettings::Instance()) ads->ShowInterstitialAds();
}

void MyGameManager::CheckSceneNeeds(std::vector<std::string>& missing) const {
  if (!mainMenuCanvas) missing.push_back("its main menu (mainMenuCanvas)");
  if (!howToplay1 || !howToplay2) missing.push_back("its two how-to-play panels");
  if (!checkIntenetPanel) missing.push_back("its no-internet panel (checkIntenetPanel)");
}
