#pragma once
// Tests of the online pieces: the real HTTP client against a server of the
// test's own on 127.0.0.1, and the other platform services back to their
// null forms afterwards.

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "TestHttpServer.h"
#include "TestUtil.h"
#include "engine/content/AssetDatabase.h"
#include "engine/input/Input.h"
#include "engine/platform/CurlHttpClient.h"
#include "engine/platform/PlatformServices.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIContext.h"

namespace test {

class OnlineTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::PlatformServices::Reset();
    engine::PlatformServices::SetHttp(std::make_unique<engine::CurlHttpClient>());
  }
  void TearDown() override {
    engine::SceneManager::Unload();
    engine::PlatformServices::Reset();
    engine::Input::Reset();
    engine::UIContext::Shutdown();
    EngineTest::TearDown();
  }

  // Frames (each with a short pause, so the transfer thread gets to run)
  // until `done` holds; false when it still does not after `seconds` of
  // wall time.
  bool StepUntil(const std::function<bool()>& done, double seconds = 10.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      StepFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  // The shipped shell content alone (content/shell): the ad card, the
  // cross-promotion templates and their sprites.
  static void LoadShellContent() {
    engine::LoadReport report;
    ASSERT_TRUE(engine::AssetDatabase::Main().LoadFolder(std::filesystem::path(KESTRIN_SOURCE_DIR) / "content/shell",
                                                         report));
    ASSERT_EQ(report.problems().size(), 0u);
  }

  // The house ads provider with these countdowns, drawing the shipped card
  // on a 1280 x 720 screen.
  engine::HouseAdsProvider* UseHouseAds(float interstitial_seconds, float rewarded_seconds) {
    engine::Input::Reset();
    engine::Input::SetScreenSize({1280.f, 720.f});
    LoadShellContent();
    engine::HouseAdsSettings settings;
    settings.interstitial_seconds = interstitial_seconds;
    settings.rewarded_seconds = rewarded_seconds;
    auto provider = std::make_unique<engine::HouseAdsProvider>(settings);
    engine::HouseAdsProvider* p = provider.get();
    engine::PlatformServices::SetAds(std::move(provider));
    return p;
  }

  // A left click in the middle of a UI element, through the input snapshot.
  void ClickUI(const engine::GameObject* element) {
    const auto* rect = element->GetComponent<engine::RectTransform>();
    ASSERT_NE(rect, nullptr);
    engine::Vec2 mid(0.f);
    for (const engine::Vec2& c : rect->GetCanvasCorners()) mid += c * 0.25f;
    engine::Vec2 screen = mid;
    rect->canvas()->CanvasToScreen(mid, screen);
    engine::Input::BeginFrame();
    engine::Input::InjectPointerMove(screen);
    engine::Input::InjectMouseButton(0, true);
    StepFrames(1);
    engine::Input::BeginFrame();
    engine::Input::InjectMouseButton(0, false);
    StepFrames(1);
  }

  TestHttpServer server;
};

}  // namespace test
