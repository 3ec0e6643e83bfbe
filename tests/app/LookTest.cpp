// The look of the shipped island end to end, through the bot scripts the
// screenshots are made with: chips in the air while the first tree is
// chopped, the camp lit at night under the stars, the rain, and the clock
// and weather flags that set them up.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "TestUtil.h"

namespace {

nlohmann::json Look(const std::string& args) {
  const std::filesystem::path data = test::MakeTempFolder("look");
  test::RunResult run =
      test::RunKestrin("--headless --print-state --data-dir " + data.string() + " " + args, test::Output::StdoutOnly);
  EXPECT_EQ(run.code, 0) << run.out;
  std::filesystem::remove_all(data);
  const nlohmann::json state = nlohmann::json::parse(run.out, nullptr, false);
  return state.is_object() ? state.value("look", nlohmann::json()) : nlohmann::json();
}

TEST(LookTest, ChoppingTheFirstTreeThrowsChips) {
  const nlohmann::json look =
      Look("--day-time 9 --weather clear --autoplay " + test::AutoplayScript("look_chop.txt").string());
  ASSERT_TRUE(look.is_object());
  EXPECT_EQ(look["weather"], "clear");
  // The campfire's smoke and embers and the torches' embers fly too: chips
  // are what the blows add on top of them.
  const nlohmann::json idle = Look("--day-time 9 --weather clear --frames 300");
  EXPECT_GT(look["particles"].get<int>(), idle["particles"].get<int>() + 5);
}

TEST(LookTest, TheCampAtNightIsLitByItsFireAndTorchesUnderTheStars) {
  const nlohmann::json night =
      Look("--day-time 22 --weather clear --autoplay " + test::AutoplayScript("look_camp_night.txt").string());
  const nlohmann::json noon = Look("--day-time 12 --weather clear --frames 60");
  ASSERT_TRUE(night.is_object());
  ASSERT_TRUE(noon.is_object());
  EXPECT_GE(night["point_lights"].get<int>(), 3);
  EXPECT_GT(night["sky"]["stars"].get<float>(), 0.5f);
  EXPECT_EQ(noon["sky"]["stars"].get<float>(), 0.f);
  EXPECT_LT(night["sky"]["ambient"].get<float>(), noon["sky"]["ambient"].get<float>() * 0.5f);
  EXPECT_LT(night["sun"].get<float>(), noon["sun"].get<float>());
  EXPECT_NE(night["sky"]["horizon"], noon["sky"]["horizon"]);
}

TEST(LookTest, RainGreysTheSkyClosesTheFogInAndFalls) {
  const nlohmann::json rain = Look("--day-time 12 --weather rain --frames 120");
  const nlohmann::json clear = Look("--day-time 12 --weather clear --frames 120");
  ASSERT_TRUE(rain.is_object());
  EXPECT_EQ(rain["weather"], "rain");
  EXPECT_LE(rain["sky"]["fog"][1].get<float>(), 80.f + 1e-3f);
  EXPECT_GT(clear["sky"]["fog"][1].get<float>(), 110.f);
  EXPECT_GT(rain["particles"].get<int>(), clear["particles"].get<int>() + 200);
}

TEST(LookTest, BadClockAndWeatherFlagsAreReportedInOneLine) {
  struct Case {
    const char* args;
    const char* message;
  };
  const Case cases[] = {
      {"--day-time 25", "kestrin: --day-time needs an hour from 0 to below 24, got \"25\""},
      {"--day-time noon", "kestrin: --day-time needs an hour from 0 to below 24, got \"noon\""},
      {"--weather snow --frames 2", "kestrin: --weather: the scene has no weather \"snow\""},
  };
  for (const Case& c : cases) {
    const std::filesystem::path data = test::MakeTempFolder("look");
    test::RunResult run = test::RunKestrin(std::string("--headless --data-dir ") + data.string() + " " + c.args);
    EXPECT_NE(run.code, 0) << c.args;
    EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
    std::filesystem::remove_all(data);
  }
}

}  // namespace
