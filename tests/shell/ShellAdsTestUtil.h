#pragma once
// A scene holding the shipped shell_ads template (MyAdsSettings and
// MoreGamesManager with the More games panel), the house ads provider with
// short countdowns, and remote settings served by the test's own server.

#include "OnlineTestUtil.h"
#include "engine/content/Template.h"
#include "engine/core/Time.h"
#include "engine/platform/HouseAdView.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "shell/GameEntry.h"
#include "shell/MoreGamesManager.h"
#include "shell/MyAdsSettings.h"

namespace test {

class ShellAdsTest : public OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    MyAdsSettings::ResetPacing();
    MoreGamesManager::isinitialized = false;
    // Interstitials closable at once: the pacing is what is tested.
    provider = UseHouseAds(0.f, 2.f);
  }

  // Remote settings from the server's path (fresh client, as at a launch).
  void RemoteAt(const std::string& path) {
    engine::RemoteSettingsConfig config;
    config.url = server.Url(path);
    config.timeout_seconds = 3.f;
    engine::PlatformServices::SetRemote(std::make_unique<engine::HttpRemoteSettings>(config));
  }
  // A new scene with the shell placed in it, woken up (before its first frame).
  void MakeScene() {
    engine::Scene* scene = engine::SceneManager::CreateScene("shell");
    const auto* shell = engine::AssetDatabase::Main().Find<engine::Template>("shell_ads");
    ASSERT_NE(shell, nullptr);
    ASSERT_NE(shell->Instantiate(*scene), nullptr);
    // The game's interface canvas brings the event system; this scene has none of its own.
    scene->CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
    ads = MyAdsSettings::Instance();
    more = scene->FindObjectOfType<MoreGamesManager>(true);
    ASSERT_NE(ads, nullptr);
    ASSERT_NE(more, nullptr);
  }
  bool FetchDone() const { return engine::PlatformServices::Remote().completed_fetches() > 0; }
  // Real seconds of frames.
  void Seconds(float s) { StepFrames(static_cast<int>(s * 60.f + 0.5f)); }
  std::vector<std::string> Titles() const {
    std::vector<std::string> out;
    for (const auto& e : more->entries())
      if (e) out.push_back(e->GetTitle());
    return out;
  }

  engine::HouseAdsProvider* provider = nullptr;
  MyAdsSettings* ads = nullptr;
  MoreGamesManager* more = nullptr;
};

}  // namespace test
