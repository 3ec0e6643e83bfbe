// The daily weather: the saved or default weather at start, one random
// change a day after the hour of change, drawn by weight, saved per group,
// and what the light and the game loop read of it.

#include <gtest/gtest.h>

#include <map>

#include "core/PlayerData.h"
#include "core/TheGame.h"
#include "data/WeatherData.h"
#include "engine/content/AssetDatabase.h"
#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "render/TheRender.h"
#include "world/StationTestUtil.h"
#include "world/WeatherSystem.h"

using namespace Kestrin;

namespace {

// Weights of 3 and 1 make clear three times as likely as rain. The two entries with weight 0 are
// there to be set by hand or to form a list from which nothing can be drawn. The rain effect is a
// template without components, enough to check that an object appears and goes.
constexpr const char* kWeathers = R"([
  {"kind": "Template", "name": "rain_fx"},
  {"kind": "WeatherData", "name": "clear", "id": "clear", "probability": 3},
  {"kind": "WeatherData", "name": "rain", "id": "rain", "probability": 1, "effect": "Rain",
   "weather_fx": "rain_fx", "light_mult": 0.6},
  {"kind": "WeatherData", "name": "calm", "id": "calm", "probability": 0},
  {"kind": "WeatherData", "name": "storm", "id": "storm", "probability": 0, "effect": "Rain", "light_mult": 0.3}
])";

// Lists only clear and rain, so storm can never result from a draw by this controller. The group
// name becomes part of the saved keys: weather_island holds the weather's id and
// weather_day_island the day of the last draw.
constexpr const char* kSky = R"({"name": "Sky", "components": [{"type": "WeatherSystem",
  "default_weather": "clear", "weathers": ["clear", "rain"], "group": "island", "weather_change_time": 8}]})";

class WeatherSystemTest : public test::StationTest {
 protected:
  void SetUp() override {
    StationTest::SetUp();
    Load({{"weather.json", kWeathers}});
  }
  static WeatherData* W(const char* name) { return engine::AssetDatabase::Main().Find<WeatherData>(name); }
  WeatherSystem* Sky() { return scene()->Find("Sky")->GetComponent<WeatherSystem>(); }
  // Writes the time straight into the saved state. The tests load the scene with a clock speed of
  // 0, so the time stays where it is put while frames are stepped.
  void SetClock(int day, float hour) {
    Data().day = day;
    Data().day_time = hour;
  }
};

TEST_F(WeatherSystemTest, StartsWithTheDefaultAndChangesOnceADayAfterTheHourOfChange) {
  LoadIsland(kSky, /*hours_per_second=*/0.f);
  StepFrames(1);
  WeatherSystem* sky = Sky();
  ASSERT_EQ(WeatherSystem::Get(), sky);
  EXPECT_EQ(sky->GetCurrentWeather(), W("clear"));
  // The default is saved at start, but no day is recorded with it, so the first day still gets its
  // draw.
  EXPECT_EQ(Data().GetCustomString("weather_island"), "clear");

  SetClock(1, 7.5f);  // before the hour of change: no draw yet
  StepSeconds(1.5f);
  EXPECT_FALSE(Data().HasCustomInt("weather_day_island"));

  // The hour of change itself counts: at exactly 8 the draw takes place.
  SetClock(1, 8.f);
  StepSeconds(1.1f);
  EXPECT_EQ(Data().GetCustomInt("weather_day_island"), 1);

  // Whatever was drawn, no second draw that day.
  sky->ChangeWeather(W("storm"));
  StepSeconds(3.f);
  EXPECT_EQ(sky->GetCurrentWeather(), W("storm"));

  SetClock(2, 9.f);
  StepSeconds(1.1f);
  EXPECT_EQ(Data().GetCustomInt("weather_day_island"), 2);
  // Both weathers in the list are acceptable; only the marker must be gone.
  EXPECT_NE(sky->GetCurrentWeather(), W("storm")) << "the next day draws among its weathers";
}

TEST_F(WeatherSystemTest, DrawsByWeightAndFallsBackToTheDefaultWhenAllWeightsAreZero) {
  LoadIsland(kSky, 0.f);
  StepFrames(1);
  WeatherSystem* sky = Sky();
  // A fixed seed makes the 400 draws the same on every run.
  engine::Random::InitState(11);
  std::map<WeatherData*, int> drawn;
  for (int i = 0; i < 400; ++i) {
    sky->ChangeWeather(W("storm"));  // so that every draw is a change
    sky->ChangeWeatherRandom();
    ++drawn[sky->GetCurrentWeather()];
  }
  // Checked before the map is indexed below, since indexing a missing key would add it with a
  // count of 0.
  EXPECT_EQ(drawn.size(), 2u);
  // A share of 0.25 give or take 0.07 allows between 72 and 128 rains in 400 draws.
  EXPECT_NEAR(drawn[W("rain")] / 400.f, 0.25f, 0.07f) << "weights 3 and 1";

  // Both weights are 0, so the total is 0 and the default must be used, even though rain is not in
  // the list. Clear is set first so that arriving at rain is a visible change.
  sky->weathers = {W("calm"), W("storm")};
  sky->default_weather = W("rain");
  sky->ChangeWeather(W("clear"));
  sky->ChangeWeatherRandom();
  EXPECT_EQ(sky->GetCurrentWeather(), W("rain"));

  sky->weathers.clear();
  sky->ChangeWeatherRandom();  // nothing to draw from
  EXPECT_EQ(sky->GetCurrentWeather(), W("rain"));
}

TEST_F(WeatherSystemTest, TheWeatherAndItsDayComeBackFromTheSaveAndAnUnknownIdLeavesNone) {
  LoadIsland(kSky, 0.f);
  StepFrames(1);
  // The hand-set rain may be replaced by the draw for day 3, so the id is read after that draw and
  // compared, whichever it is.
  Sky()->ChangeWeather(W("rain"));
  SetClock(3, 10.f);
  StepSeconds(1.1f);
  const std::string drawn = Data().GetCustomString("weather_island");
  EXPECT_EQ(Data().GetCustomInt("weather_day_island"), 3);

  SaveAndReload(0.f);
  StepFrames(1);
  ASSERT_NE(Sky()->GetCurrentWeather(), nullptr);
  EXPECT_EQ(Sky()->GetCurrentWeather()->id, drawn);
  // The recorded day and the current day are both 3 after the reload, so the controller must leave
  // the weather alone.
  StepSeconds(2.f);
  EXPECT_EQ(Sky()->GetCurrentWeather()->id, drawn) << "already drawn today";

  // No definition has this id. The saved value wins over the default, so the result is no weather
  // at all, with full light and no effect. Day 3 is still marked as drawn, so no new draw covers
  // this up.
  Data().SetCustomString("weather_island", "snow");
  SaveAndReload(0.f);
  StepFrames(1);
  EXPECT_EQ(Sky()->GetCurrentWeather(), nullptr);
  EXPECT_EQ(Sky()->GetLightMult(), 1.f);
  EXPECT_EQ(Sky()->GetWeatherEffect(), WeatherEffect::None);
}

TEST_F(WeatherSystemTest, RainDimsTheLightShowsItsEffectAndIsWhatTheGameLoopSees) {
  LoadIsland(kSky, 0.f);
  StepFrames(1);
  WeatherSystem* sky = Sky();
  EXPECT_FALSE(TheGame::Get()->IsWeather(WeatherEffect::Rain));
  EXPECT_EQ(TheRender::GetLightMult(), 1.f);

  sky->ChangeWeather(W("rain"));
  EXPECT_TRUE(sky->HasWeatherEffect(WeatherEffect::Rain));
  EXPECT_TRUE(TheGame::Get()->IsWeather(WeatherEffect::Rain));
  EXPECT_FLOAT_EQ(TheRender::GetLightMult(), 0.6f);
  engine::GameObject* fx = sky->current_weather_fx.get();
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->name, "rain_fx");

  sky->ChangeWeather(W("clear"));
  // The current weather changes at once, but the old effect object gets a frame to leave the
  // scene.
  StepFrames(1);
  EXPECT_EQ(sky->current_weather_fx.get(), nullptr);
  EXPECT_EQ(scene()->Find("rain_fx"), nullptr) << "the old effect goes";
  EXPECT_FALSE(TheGame::Get()->IsWeather(WeatherEffect::Rain));

  engine::Destroy(sky->gameObject());
  StepFrames(1);
  EXPECT_EQ(WeatherSystem::Get(), nullptr);
  EXPECT_EQ(TheRender::GetLightMult(), 1.f) << "no weather system: clear skies";
  // Without a controller no effect matches, not even None.
  EXPECT_FALSE(TheGame::Get()->IsWeather(WeatherEffect::None));
}

// The list has a weather to draw, yet without a default the component disables itself, and two
// seconds later no day has been recorded for its group.
TEST_F(WeatherSystemTest, WithoutADefaultWeatherTheControllerSwitchesItselfOff) {
  LoadIsland(R"({"name": "Sky", "components": [{"type": "WeatherSystem", "weathers": ["rain"], "group": "g"}]})", 0.f);
  StepSeconds(2.f);
  EXPECT_FALSE(Sky()->enabled());
  EXPECT_EQ(Sky()->GetCurrentWeather(), nullptr);
  EXPECT_FALSE(Data().HasCustomInt("weather_day_g"));
}

}  // namespace
