// The HUD's share of a frame on the shipped canvas with the shipped player:
// the per-frame step of the HUD widgets (PlayerUI with its bag and effect
// checks, five attribute bars with their progress bars, the day clock)
// against a whole scene frame of the same scene. Report only; nothing here
// is a pass/fail target.

#include <benchmark/benchmark.h>

#include <vector>

#include "BenchMain.h"
#include "core/PlayerData.h"
#include "data/TheData.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/Template.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "ui/AttributeBar.h"
#include "ui/PlayerUI.h"
#include "ui/ProgressBar.h"
#include "ui/TimeClockUI.h"

using namespace engine;
using namespace Kestrin;

namespace {

struct ShippedHUD {
  PlayerUI* hud = nullptr;
  std::vector<Component*> widgets;

  ShippedHUD() {
    Input::SetScreenSize({1280.f, 720.f});
    Time::ResetAll();
    LoadReport report;
    AssetDatabase::Main().LoadFolder(KESTRIN_SOURCE_CONTENT_DIR, report);
    TheData::LoadRegistries();
    PlayerData::NewGame("bench");
    Scene* s = SceneManager::CreateScene("bench");
    s->BeginBuild();
    AssetDatabase::Main().Find<Template>("player")->Instantiate(*s);
    s->EndBuild();
    AssetDatabase::Main().Find<Template>("ui_canvas")->Instantiate(*s);
    for (int i = 0; i < 30; ++i) SceneManager::Step(1.f / 60.f);
    hud = PlayerUI::Get(0);
    widgets.push_back(hud);
    for (auto* c : hud->GetComponentsInChildren<AttributeBar>()) widgets.push_back(c);
    for (auto* c : hud->GetComponentsInChildren<ProgressBar>()) widgets.push_back(c);
    for (auto* c : hud->GetComponentsInChildren<TimeClockUI>()) widgets.push_back(c);
  }
  ~ShippedHUD() {
    SceneManager::Unload();
    AssetDatabase::Main().Clear();
    PlayerData::Unload();
  }
};

void BM_HudWidgetsFrame(benchmark::State& state) {
  ShippedHUD ui;
  Time::delta_time = 1.f / 60.f;
  for (auto _ : state)
    for (Component* c : ui.widgets) c->Update();
  state.counters["widgets"] = static_cast<double>(ui.widgets.size());
}
BENCHMARK(BM_HudWidgetsFrame)->Unit(benchmark::kMicrosecond);

void BM_SceneFrame(benchmark::State& state) {
  ShippedHUD ui;
  for (auto _ : state) SceneManager::Step(1.f / 60.f);
}
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv); }
