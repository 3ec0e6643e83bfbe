// Cost of the UI per frame on a HUD-sized tree (pointer routing, layout and
// drawing into ImGui), and of mixing a full set of voices.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchMain.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIContext.h"

using namespace engine;

namespace {

// An inventory-like screen: `slots` cells, each a backdrop, an icon and a count.
struct Hud {
  // The scene owns every object made below, so the tree goes away with the Hud.
  std::unique_ptr<Scene> scene = std::make_unique<Scene>("bench");
  explicit Hud(int slots) {
    Input::SetScreenSize({1280.f, 720.f});
    GameObject* root = scene->CreateObject("Canvas");
    root->AddComponent<Canvas>();
    scene->CreateObject("EventSystem")->AddComponent<EventSystem>();
    for (int i = 0; i < slots; ++i) {
      GameObject* slot = scene->CreateObject("Slot", root);
      auto* rt = slot->AddComponent<RectTransform>();
      // Cells fill rows of 18, 70 units apart, which leaves a gap of 6 between cells of 64. Slot
      // 20 is column 2 of row 1, at (-460, -230).
      rt->anchored_position = {-600.f + 70.f * static_cast<float>(i % 18), -300.f + 70.f * static_cast<float>(i / 18)};
      rt->size_delta = {64.f, 64.f};
      slot->AddComponent<Image>();
      GameObject* icon = scene->CreateObject("Icon", slot);
      auto* irt = icon->AddComponent<RectTransform>();
      irt->anchor_min = {0.f, 0.f};
      irt->anchor_max = {1.f, 1.f};
      // The anchors span the whole slot, so the negative delta insets the icon: 64 - 12 leaves 52
      // units a side.
      irt->size_delta = {-12.f, -12.f};
      auto* img = icon->AddComponent<Image>();
      img->image_type = ImageType::Filled;
      img->fill_amount = 0.6f;
      GameObject* count = scene->CreateObject("Count", slot);
      count->AddComponent<RectTransform>()->size_delta = {60.f, 24.f};
      count->AddComponent<Text>()->text = "12";
    }
    // One frame runs here, so the first frame of the new tree stays out of the measurements.
    scene->Step(1.f / 60.f);
  }
};

void BM_UIRaycast(benchmark::State& state) {
  Hud hud(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto hits = EventSystem::RaycastAll({700.f, 400.f});
    benchmark::DoNotOptimize(hits);
  }
  // Three elements per slot (backdrop, icon, count): 36 slots make 108 items per raycast.
  state.SetItemsProcessed(state.iterations() * state.range(0) * 3);
}
BENCHMARK(BM_UIRaycast)->Arg(36)->Arg(180)->Unit(benchmark::kMicrosecond);

void BM_UIDrawFrame(benchmark::State& state) {
  // The benchmark library may call this function several times while it settles on an iteration
  // count, so Init can run more than once in a process.
  UIContext::Init();
  Hud hud(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ImDrawData* data = UIContext::RenderFrame(hud.scene.get(), 1.f / 60.f);
    benchmark::DoNotOptimize(data);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * 3);
}
BENCHMARK(BM_UIDrawFrame)->Arg(36)->Arg(180)->Unit(benchmark::kMicrosecond);

void BM_MixFrame(benchmark::State& state) {
  Scene scene("bench");
  AudioClip clip;
  clip.duration = 2.f;
  clip.Synthesize();
  std::vector<AudioSource*> sources;
  for (int i = 0; i < state.range(0); ++i) {
    auto* s = scene.CreateObject("Source")->AddComponent<AudioSource>();
    s->clip = &clip;
    // The clip lasts 2 seconds; looping keeps every voice sounding however many iterations run.
    s->loop = true;
    // Each voice gets its own playback rate, from 1.00 up to 1.31 with 32 voices.
    s->pitch = 1.f + 0.01f * static_cast<float>(i);
    s->Play();
    sources.push_back(s);
  }
  // Two floats per sample frame, 1,470 in all; 735 frames 60 times a second make 44,100.
  std::vector<float> out(735 * 2);  // one frame at 60 frames per second
  for (auto _ : state) {
    AudioMixer::Main().Mix(out.data(), 735);
    benchmark::DoNotOptimize(out.data());
  }
  // Counted per voice and sample frame: 32 voices give 23,520 items per mix.
  state.SetItemsProcessed(state.iterations() * state.range(0) * 735);
  // The clip is declared after the scene and so is destroyed before it. The sources hold a pointer
  // to it and must stop while it still exists.
  for (AudioSource* s : sources) s->Stop();
  AudioMixer::Main().Reset();
}
BENCHMARK(BM_MixFrame)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv); }
