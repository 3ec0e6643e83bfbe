// The colour of the day: the keys blend continuously around the clock, the
// night is darker than noon, rain greys the sky and closes the fog in, and
// TheRender takes its light strengths from the cycle.

#include <gtest/gtest.h>

#include <cmath>

#include "core/PlayerData.h"
#include "core/TheGame.h"
#include "data/GameData.h"
#include "data/TheData.h"
#include "engine/content/AssetDatabase.h"
#include "engine/render/Light.h"
#include "engine/render/RenderWorld.h"
#include "player/PlayerTestUtil.h"
#include "render/SkyCycle.h"
#include "render/TheRender.h"
#include "world/WeatherSystem.h"

using namespace engine;
using namespace Kestrin;

namespace {

Color Hex(const char* hex) {
  Color c;
  Color::FromHex(hex, c);
  return c;
}

SkyKey Key(float hour, const char* horizon, const char* zenith, const char* sun_color, float sun, float ambient,
           float fog_start, float fog_end, float stars) {
  SkyKey k;
  k.hour = hour;
  k.horizon = Hex(horizon);
  k.zenith = Hex(zenith);
  k.sun_color = Hex(sun_color);
  k.sun = sun;
  k.ambient = ambient;
  k.fog_start = fog_start;
  k.fog_end = fog_end;
  k.stars = stars;
  return k;
}

// The art direction's table, as the island uses it (out of order on purpose).
std::vector<SkyKey> DayKeys() {
  return {Key(10, "#bfe3f5", "#4a90d9", "#fff4e0", 1.f, 1.f, 40, 120, 0),
          Key(15, "#bfe3f5", "#4a90d9", "#fff4e0", 1.f, 1.f, 40, 120, 0),
          Key(17.5f, "#f28c5a", "#5a5a9e", "#ffb070", 0.7f, 0.7f, 35, 105, 0),
          Key(19.5f, "#f28c5a", "#5a5a9e", "#ffb070", 0.f, 0.3f, 30, 90, 0.3f),
          Key(21, "#1b2440", "#0a0f24", "#8ea6d9", 0.25f, 0.18f, 25, 80, 1),
          Key(4, "#1b2440", "#0a0f24", "#8ea6d9", 0.25f, 0.18f, 25, 80, 1),
          Key(5, "#f6b28a", "#6c8fc7", "#ffb070", 0.f, 0.35f, 30, 90, 0.3f),
          Key(7, "#f6b28a", "#6c8fc7", "#ffb070", 0.7f, 0.7f, 35, 105, 0)};
}

float Luma(const Color& c) { return c.r * 0.299f + c.g * 0.587f + c.b * 0.114f; }

float Gap(const SkyKey& a, const SkyKey& b) {
  auto col = [](const Color& x, const Color& y) {
    return std::max({std::abs(x.r - y.r), std::abs(x.g - y.g), std::abs(x.b - y.b)});
  };
  return std::max({col(a.horizon, b.horizon), col(a.zenith, b.zenith), col(a.sun_color, b.sun_color),
                   std::abs(a.sun - b.sun), std::abs(a.ambient - b.ambient), std::abs(a.fog_start - b.fog_start) / 100.f,
                   std::abs(a.fog_end - b.fog_end) / 100.f, std::abs(a.stars - b.stars)});
}

class SkyCycleTest : public test::PlayerTest {
 protected:
  SkyCycle* Sky() {
    auto* sky = scene()->CreateObject("Sky")->AddComponent<SkyCycle>();
    sky->keys = DayKeys();
    return sky;
  }
};

TEST_F(SkyCycleTest, TheDayIsContinuousAtEveryHourAndWrapsAtMidnight) {
  SkyCycle* sky = Sky();
  // A minute of game time never changes anything by more than a few percent,
  // at the keys and across midnight alike.
  SkyKey prev = sky->Evaluate(0.f);
  float worst = 0.f;
  for (int minute = 1; minute <= 24 * 60; ++minute) {
    const SkyKey k = sky->Evaluate(static_cast<float>(minute) / 60.f);
    worst = std::max(worst, Gap(prev, k));
    prev = k;
  }
  EXPECT_LT(worst, 0.03f);
  EXPECT_LT(Gap(sky->Evaluate(24.f), sky->Evaluate(0.f)), 1e-5f);
  EXPECT_LT(Gap(sky->Evaluate(-1.f), sky->Evaluate(23.f)), 1e-5f);
  // At a key the blend is that key.
  EXPECT_NEAR(sky->Evaluate(17.5f).sun, 0.7f, 1e-5f);
  EXPECT_NEAR(sky->Evaluate(12.f).ambient, 1.f, 1e-5f);
}

TEST_F(SkyCycleTest, NightIsDarkerThanNoonAndDawnBrightensStepByStep) {
  SkyCycle* sky = Sky();
  const SkyKey noon = sky->Evaluate(12.f);
  for (float h : {21.f, 22.f, 23.5f, 0.f, 2.f, 3.9f}) {
    const SkyKey night = sky->Evaluate(h);
    SCOPED_TRACE(h);
    EXPECT_LT(night.ambient, noon.ambient * 0.5f);
    EXPECT_LT(night.sun * Luma(night.sun_color), noon.sun * Luma(noon.sun_color) * 0.5f);
    EXPECT_LT(Luma(night.horizon), Luma(noon.horizon) * 0.5f);
    EXPECT_LT(Luma(night.zenith), Luma(noon.zenith));
    EXPECT_GT(night.stars, 0.5f);
    EXPECT_LT(night.fog_end, noon.fog_end);
  }
  // From the first light to full day the ambient never drops.
  float last = 0.f;
  for (float h = 4.f; h <= 10.f; h += 0.25f) {
    const float a = sky->Evaluate(h).ambient;
    EXPECT_GE(a, last - 1e-5f) << h;
    last = a;
  }
  EXPECT_EQ(noon.stars, 0.f);
}

TEST_F(SkyCycleTest, RainGreysTheSkyAndBringsTheFogIn) {
  SkyCycle* sky = Sky();
  const SkyKey dry = sky->Evaluate(12.f, 0.f);
  const SkyKey wet = sky->Evaluate(12.f, 1.f);
  auto saturation = [](const Color& c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); };
  EXPECT_NEAR(saturation(wet.zenith), saturation(dry.zenith) * 0.6f, 0.01f);
  EXPECT_EQ(wet.fog_start, 25.f);
  EXPECT_EQ(wet.fog_end, 80.f);
  // Half way, half the change.
  EXPECT_NEAR(sky->Evaluate(12.f, 0.5f).fog_end, 100.f, 1e-3f);
  // Rain never pushes a night's fog farther out.
  EXPECT_EQ(sky->Evaluate(23.f, 1.f).fog_end, 80.f);
}

TEST_F(SkyCycleTest, ItPaintsTheSceneAndTheRenderFollowsItsStrengths) {
  auto gd = std::make_unique<GameData>();
  gd->name = "game";
  GameData* gdata = static_cast<GameData*>(AssetDatabase::Main().Add(std::move(gd)));
  GameObject* game = scene()->CreateObject("Game");
  game->AddComponent<TheGame>();
  game->AddComponent<TheData>()->data = gdata;
  Light* sun = scene()->CreateObject("Sun")->AddComponent<Light>();
  PlayerData::Get()->day_time = 23.f;
  SkyCycle* sky = Sky();
  scene()->CreateObject("Render")->AddComponent<TheRender>();
  Frame();
  const RenderSettings& s = RenderWorld::Of(scene())->settings;
  const SkyKey night = sky->Evaluate(23.f);
  // Loaded at night: dark at once, in the night's colours.
  EXPECT_TRUE(s.sky);
  EXPECT_EQ(s.fog_color, night.horizon);
  EXPECT_EQ(s.sky_zenith, night.zenith);
  EXPECT_FLOAT_EQ(s.ambient_intensity, night.ambient);
  EXPECT_FLOAT_EQ(sun->intensity, night.sun);
  EXPECT_EQ(sun->color, night.sun_color);

  // Dawn: the strengths follow the cycle's curve, not a day/night switch.
  PlayerData::Get()->day_time = 6.f;
  Seconds(5.f);
  EXPECT_NEAR(s.ambient_intensity, sky->Evaluate(PlayerData::Get()->day_time).ambient, 1e-3f);
  EXPECT_NEAR(sun->intensity, sky->Evaluate(PlayerData::Get()->day_time).sun, 1e-3f);
  EXPECT_GT(sun->intensity, 0.2f);
  EXPECT_LT(sun->intensity, 0.6f);
}

}  // namespace
