// Small look components: a fire's flicker, the bob of a thing on the
// ground, the mesh variant picked by place, and the F1 frame timer.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "TestUtil.h"
#include "engine/core/Time.h"
#include "engine/fx/Bob.h"
#include "engine/fx/Flicker.h"
#include "engine/kit/MeshVariant.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/FrameTimer.h"

using namespace engine;

namespace {

// The base set-up runs first, then every test gets a new scene to fill.
class FxComponentsTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    SceneManager::CreateScene("fx");
  }
};

TEST_F(FxComponentsTest, AFlickerStaysWithinItsAmountAtEightToTwelveHertzAndFadesByDay) {
  GameObject* fire = scene()->CreateObject("fire");
  fire->transform()->SetPosition({3, 0, 1});
  auto* light = fire->AddComponent<Light>();
  light->light_type = LightType::Point;
  // The value set before the first step is the middle that the flicker swings around, so every
  // bound below is a multiple of 2.
  light->intensity = 2.f;
  auto* flicker = fire->AddComponent<Flicker>();
  flicker->amount = 0.15f;
  flicker->scale_amount = 0.1f;
  RenderWorld::Of(scene())->settings.ambient_intensity = 0.f;  // night
  float lo = 1e9f, hi = -1e9f;
  int crossings = 0;
  float prev = 0.f;
  for (int i = 0; i < 600; ++i) {  // ten seconds at 60 fps
    StepFrames(1);
    lo = std::min(lo, light->intensity);
    hi = std::max(hi, light->intensity);
    // The offset from the base intensity; each change of its sign is one crossing. The first frame
    // has no earlier one to compare with, hence the i > 0 below.
    const float w = light->intensity - 2.f;
    if (i > 0 && (w > 0.f) != (prev > 0.f)) ++crossings;
    prev = w;
    ASSERT_LE(std::abs(fire->transform()->local_scale().y - 1.f), 0.1f + 1e-4f);
  }
  // An amount of 0.15 around 2 allows 1.7 to 2.3; the small margin absorbs float rounding.
  EXPECT_GE(lo, 2.f * 0.85f - 1e-4f);
  EXPECT_LE(hi, 2.f * 1.15f + 1e-4f);
  EXPECT_GT(hi - lo, 2.f * 0.15f);  // it does flicker
  // Two crossings a period: between 8 and 12 Hz over ten seconds, give or take the beat.
  EXPECT_GE(crossings, 2 * 70);
  // Ten seconds at 8 Hz give 160 crossings and at 12 Hz 240, so the limits of 140 and 260 leave
  // some slack on both sides.
  EXPECT_LE(crossings, 2 * 130);

  // At full ambient light a fade of 0.75 leaves a quarter of the brightness: at most 2 * 1.15 *
  // 0.25 = 0.575.
  flicker->daylight_fade = 0.75f;
  RenderWorld::Of(scene())->settings.ambient_intensity = 1.f;  // full day
  StepFrames(1);
  EXPECT_LE(light->intensity, 2.f * 1.15f * 0.25f + 1e-4f);
}

TEST_F(FxComponentsTest, ABobMovesOnlyItsModelWithinItsHeight) {
  GameObject* item = scene()->CreateObject("item");
  item->transform()->SetPosition({5, 0, 5});
  GameObject* model = scene()->CreateObject("Model", item);
  // The resting height is set before the Bob is added. The bob rises from there and does not dip
  // below it, so y runs from 0.1 to 0.16.
  model->transform()->SetLocalPosition({0, 0.1f, 0});
  auto* bob = model->AddComponent<Bob>();
  bob->height = 0.06f;
  float lo = 1e9f, hi = -1e9f;
  for (int i = 0; i < 240; ++i) {
    StepFrames(1);
    lo = std::min(lo, model->transform()->local_position().y);
    hi = std::max(hi, model->transform()->local_position().y);
  }
  EXPECT_GE(lo, 0.1f - 1e-4f);
  EXPECT_LE(hi, 0.16f + 1e-4f);
  EXPECT_GT(hi - lo, 0.05f);
  // Only the child's local position moves; the parent, which marks where the item lies, must stay
  // put.
  EXPECT_EQ(item->transform()->position(), Vec3(5, 0, 5));

  // Out of the camera's sight it rests within half a second, and moves again
  // within half a second of the camera coming near.
  GameObject* eye = scene()->CreateObject("Eye");
  eye->AddComponent<Camera>();
  // Ten units past the active range along z, so the distance is too great whatever the range is
  // set to.
  eye->transform()->SetPosition({5, 0, 5 + bob->active_range + 10.f});
  // 31 frames at 60 fps are just over half a second, enough for one check of the distance to have
  // happened.
  StepFrames(31);
  const Vec3 rest = model->transform()->local_position();
  StepFrames(60);
  EXPECT_EQ(model->transform()->local_position(), rest);
  eye->transform()->SetPosition({5, 2, 0});
  StepFrames(31);
  // Start the extremes afresh, or the swing measured before the rest would satisfy the check
  // below.
  lo = 1e9f, hi = -1e9f;
  for (int i = 0; i < 120; ++i) {
    StepFrames(1);
    lo = std::min(lo, model->transform()->local_position().y);
    hi = std::max(hi, model->transform()->local_position().y);
  }
  EXPECT_GT(hi - lo, 0.02f);
}

TEST_F(FxComponentsTest, AVariantIsPickedByPlaceTheSameEveryTime) {
  // The vector owns the meshes; the components receive raw pointers, so it has to outlive their
  // use.
  std::vector<std::unique_ptr<Mesh>> meshes;
  for (const char* name : {"m0", "m1", "m2", "m3"}) meshes.push_back(std::make_unique<Mesh>(name));
  auto place = [&](const Vec3& at) {
    // Position and mesh list are both filled in before EndBuild, because the pick depends on both;
    // the filter is read only afterwards.
    scene()->BeginBuild();
    GameObject* go = scene()->CreateObject("tree");
    go->transform()->SetPosition(at);
    go->AddComponent<MeshFilter>();
    auto* v = go->AddComponent<MeshVariant>();
    for (auto& m : meshes) v->meshes.push_back(m.get());
    scene()->EndBuild();
    return go->GetComponent<MeshFilter>()->GetMesh();
  };
  std::set<const Mesh*> seen;
  for (int i = 0; i < 40; ++i) {
    // x differs for every i, so these are 40 distinct places; i = 8 gives (29.6, 0, 5.3).
    const Vec3 at(static_cast<float>(i) * 3.7f, 0.f, static_cast<float>(i % 7) * 5.3f);
    const Mesh* first = place(at);
    ASSERT_NE(first, nullptr);
    // This builds a second object on the same spot, so the pick cannot depend on the object or on
    // how many were made before.
    EXPECT_EQ(place(at), first);  // the same place, the same model
    EXPECT_EQ(first, meshes[MeshVariant::PickFor(at, meshes.size())].get());
    seen.insert(first);
  }
  EXPECT_EQ(seen.size(), meshes.size());  // a forest has every variant
}

TEST_F(FxComponentsTest, TheFrameTimerAveragesTheLastFramesAndKeepsTheWorst) {
  FrameTimer t;
  // With no frames added yet the rate reads 0.
  EXPECT_EQ(t.fps(), 0.f);
  for (int i = 0; i < 10; ++i) t.Add(1.f / 50.f);
  t.Add(0.1f);
  // Ten frames of 20 ms and one of 100 ms make 300 / 11, about 27.3 ms.
  EXPECT_NEAR(t.average_ms(), (10 * 20.f + 100.f) / 11.f, 1e-3f);
  EXPECT_NEAR(t.worst_ms(), 100.f, 1e-4f);
  // Old frames fall out of the window.
  for (size_t i = 0; i < FrameTimer::kFrames; ++i) t.Add(1.f / 60.f);
  EXPECT_NEAR(t.fps(), 60.f, 0.01f);
  EXPECT_NEAR(t.worst_ms(), 1000.f / 60.f, 1e-3f);
  // Negative and NaN times are ignored. The count is already at its limit, so the unchanged rate
  // is the real proof: one NaN in the sum would spoil the average.
  t.Add(-1.f);
  t.Add(std::nanf(""));
  EXPECT_EQ(t.count(), FrameTimer::kFrames);
  EXPECT_NEAR(t.fps(), 60.f, 0.01f);
}

}  // namespace
