// The interface's share of a frame on the shipped canvas (a 15-slot
// inventory bar and a 5-slot equipment panel, every slot holding a stack):
// one redraw of the bar from its inventory, which runs every 0.1 s, against
// the per-frame step of all 20 slots (gestures, digit keys, highlight).
// Report only; nothing here is a pass/fail target.

#include <benchmark/benchmark.h>

#include "BenchMain.h"
#include "core/PlayerData.h"
#include "data/InventoryData.h"
#include "data/TheData.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/Template.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterInventory.h"
#include "player/PlayerControls.h"
#include "ui/EquipPanel.h"
#include "ui/InventoryPanel.h"
#include "ui/UISlot.h"

using namespace engine;
using namespace Kestrin;

namespace {

struct ShippedUI {
  InventoryPanel* bar = nullptr;
  EquipPanel* equip = nullptr;

  ShippedUI() {
    Input::SetScreenSize({1280.f, 720.f});
    Time::ResetAll();
    LoadReport report;
    AssetDatabase::Main().LoadFolder(KESTRIN_SOURCE_CONTENT_DIR, report);
    TheData::LoadRegistries();
    PlayerData::NewGame("bench");
    Scene* s = SceneManager::CreateScene("bench");
    s->BeginBuild();
    GameObject* go = s->CreateObject("Player");
    go->AddComponent<PlayerControls>();
    go->AddComponent<PlayerCharacter>();
    go->AddComponent<PlayerCharacterInventory>();
    s->EndBuild();
    AssetDatabase::Main().Find<Template>("ui_canvas")->Instantiate(*s);
    SceneManager::Step(1.f / 60.f);
    bar = InventoryPanel::Get(0);
    equip = EquipPanel::Get(0);
    InventoryData* main = bar->GetInventory();
    const char* ids[] = {"wood", "stone", "berry", "axe", "fiber"};
    for (int i = 0; i < main->size; ++i) main->AddItemAt(ids[i % 5], i, 1 + i % 4, 10.f, "");
    for (int i = 0; i < 30; ++i) SceneManager::Step(1.f / 60.f);
  }
  ~ShippedUI() {
    SceneManager::Unload();
    AssetDatabase::Main().Clear();
    PlayerData::Unload();
  }
};

void BM_BarRefresh(benchmark::State& state) {
  ShippedUI ui;
  for (auto _ : state) ui.bar->RefreshPanel();
  state.counters["slots"] = static_cast<double>(ui.bar->slots.size());
}
BENCHMARK(BM_BarRefresh)->Unit(benchmark::kMicrosecond);

void BM_SlotsFrame(benchmark::State& state) {
  ShippedUI ui;
  Time::delta_time = 1.f / 60.f;
  for (auto _ : state) {
    for (const auto& s : ui.bar->slots) s->Update();
    for (const auto& s : ui.equip->slots) s->Update();
  }
  state.counters["slots"] = static_cast<double>(ui.bar->slots.size() + ui.equip->slots.size());
}
BENCHMARK(BM_SlotsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv); }
