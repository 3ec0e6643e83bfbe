// Frame cost of the scene loop against a bare loop making the same virtual
// calls, and the cost of instantiating templates.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchMain.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/Reflect.h"
#include "engine/content/Serialize.h"
#include "engine/content/Template.h"
#include "engine/core/Time.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

using namespace engine;

namespace {
constexpr int kObjects = 10000;

// About the least work a component can do per frame, so the scene's own overhead shows. The type
// name given to the macro is the one the template text below uses.
class Spinner : public Component {
  KESTRIN_REFLECT(Spinner)
 public:
  float speed = 1.f;
  float angle = 0.f;
  template <class V>
  void Fields(V& v) {
    // Only speed is listed, so a template can set it, while angle is running state that starts at
    // 0.
    v("speed", speed);
  }
  void Update() override { angle += speed * Time::delta_time; }
};

KESTRIN_REFLECT_IMPL(Spinner)

// The same work with no scene around it.
struct PlainBase {
  // Needed because the items are deleted through unique_ptr<PlainBase>; without it, destroying a
  // PlainSpinner that way would be undefined behaviour.
  virtual ~PlainBase() = default;
  virtual void Update() = 0;
};
struct PlainSpinner : PlainBase {
  float speed = 1.f, angle = 0.f;
  void Update() override { angle += speed * Time::delta_time; }
};

void BM_PlainVirtualLoop(benchmark::State& state) {
  std::vector<std::unique_ptr<PlainBase>> items;
  for (int i = 0; i < kObjects; ++i) items.push_back(std::make_unique<PlainSpinner>());
  for (auto _ : state) {
    // Sets the delta time the updates multiply by, as a scene frame would: at speed 1 each call
    // adds about 0.0167 to angle.
    Time::BeginFrame(1.f / 60.f);
    for (auto& p : items) p->Update();
    // Makes the compiler treat the written angles as observed, so it can't drop or merge the
    // updates of successive rounds.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_PlainVirtualLoop)->Unit(benchmark::kMicrosecond);

void BM_SceneFrame(benchmark::State& state) {
  // Clears what earlier benchmarks left in the shared clock.
  Time::ResetAll();
  Time::fixed_delta_time = 0.02f;
  Scene* s = SceneManager::CreateScene("bench");
  for (int i = 0; i < kObjects; ++i) s->CreateObject("o")->AddComponent<Spinner>();
  s->Step(1.f / 60.f);  // Start everything
  for (auto _ : state) {
    s->Step(1.f / 60.f);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
  SceneManager::Unload();
}
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMicrosecond);

// One instance is five objects: crate, Lid, Side, Handle and Latch. Three of them carry a Spinner:
// crate with speed 2, Lid and Latch with the default of 1.
const char* kTemplate = R"({
  "kind": "Template", "name": "crate",
  "components": [{"type": "Spinner", "speed": 2}],
  "children": [
    {"name": "Lid", "position": [0, 1, 0], "components": [{"type": "Spinner"}]},
    {"name": "Side", "children": [{"name": "Handle"}, {"name": "Latch", "components": [{"type": "Spinner"}]}]}
  ]})";

void BM_Instantiate1000Templates(benchmark::State& state) {
  auto& db = AssetDatabase::Main();
  db.Clear();
  LoadReport report;
  db.LoadJsonText(kTemplate, "crate.json", report);
  db.Resolve(report);
  // Points into the database, so it is valid until the Clear at the end of this function. Loading
  // and resolving come first and are not timed.
  const Template* t = db.Find<Template>("crate");
  for (auto _ : state) {
    // Creating and unloading the scene are kept out of the time, and each round starts with an
    // empty scene, so the object count doesn't grow from round to round.
    state.PauseTiming();
    Scene* s = SceneManager::CreateScene("bench");
    state.ResumeTiming();
    for (int i = 0; i < 1000; ++i) t->Instantiate(*s, Vec3(static_cast<float>(i), 0, 0), QuatIdentity());
    benchmark::DoNotOptimize(s->object_count());
    state.PauseTiming();
    SceneManager::Unload();
    state.ResumeTiming();
  }
  // 1,000 instances of five objects each; this number must follow any change to the template's
  // tree or to the loop count.
  state.counters["objects"] = 5000;
  db.Clear();
}
BENCHMARK(BM_Instantiate1000Templates)->Unit(benchmark::kMillisecond);

// The ratio the frame loop is held to (at most 2x): a scene frame against a
// bare loop making the same virtual calls on the same components, so both
// touch the same memory. A loop over tightly packed plain objects is shown
// too, for scale.
void ReportRatio() {
  // Runs fn once untimed and returns the shortest of 50 runs in seconds, which the printout
  // multiplies by 1e6 to get microseconds.
  auto time_it = [](auto&& fn) {
    using clock = std::chrono::steady_clock;
    fn();  // warm up
    auto best = std::chrono::duration<double>::max();
    for (int r = 0; r < 50; ++r) {
      auto t0 = clock::now();
      fn();
      best = std::min(best, std::chrono::duration<double>(clock::now() - t0));
    }
    return best.count();
  };
  std::vector<std::unique_ptr<PlainBase>> packed;
  for (int i = 0; i < kObjects; ++i) packed.push_back(std::make_unique<PlainSpinner>());
  double packed_time = time_it([&] {
    Time::BeginFrame(1.f / 60.f);
    for (auto& p : packed) p->Update();
  });
  Time::ResetAll();
  Scene* s = SceneManager::CreateScene("ratio");
  // Holds plain pointers to components the scene owns, so the scene may be unloaded only after the
  // bare loop over them has been timed.
  std::vector<Component*> same;
  for (int i = 0; i < kObjects; ++i) same.push_back(s->CreateObject("o")->AddComponent<Spinner>());
  s->Step(1.f / 60.f);
  double scene = time_it([&] { s->Step(1.f / 60.f); });
  double plain = time_it([&] {
    Time::BeginFrame(1.f / 60.f);
    for (Component* c : same) c->Update();
  });
  SceneManager::Unload();
  // The ratio divides by the loop over the same components and not by the packed one: 30 us
  // against 20 us gives 1.50, within the target of 2.
  std::printf(
      "scene frame of %d objects: %.1f us; plain virtual loop over the same components: %.1f us; ratio %.2f "
      "(target <= 2); packed plain objects: %.1f us\n",
      kObjects, scene * 1e6, plain * 1e6, scene / plain, packed_time * 1e6);
}
}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv, ReportRatio); }
