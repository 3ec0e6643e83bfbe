#include "shell/MyGameManager.h"

#include "core/TheGame.h"
#include "engine/content/Serialize.h"
#include "engine/core/Strings.h"
#include "engine/core/Time.h"
#include "engine/platform/App.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/StoredSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterAttribute.h"
#include "shell/MyAdsSettings.h"
#include "ui/PlayerUI.h"

using engine::StoredSettings;

KESTRIN_REFLECT_IMPL(MyGameManager)

namespace {
constexpr float kArmDelay = 1.f;  // game seconds before the ad timer runs, and again after each ad
constexpr const char* kMapMissionKey = "ClaimedReward1";
constexpr const char* kMapClaimedKey = "isClaimedReward1";

void SetShown(engine::GameObject* obj, bool shown) {
  if (obj) obj->SetActive(shown);
}
}  // namespace

float MyGameManager::ParseScale(const std::string& text) {
  double v = 1.0;
  if (!engine::ParseFloat(text, v) || v < 0.0 || v > 100.0) return 1.f;
  return static_cast<float>(v);
}

void MyGameManager::Awake() {
  instance_ = this;
  callAds = true;
  StartRoutine(ArmRoutine());
}

void MyGameManager::OnDestroy() {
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

void MyGameManager::ContinueGame() {
  if (StoredSettings::GetInt(kWatchedTutoKey) != 0) {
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
