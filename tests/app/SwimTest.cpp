// Swimming end to end: the shipped bot script walks to the lake, swims
// across it and climbs out on the far shore, saving halfway and ashore;
// --print-state gives the movement mode of each saved moment.

#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "TestUtil.h"
#include "core/PlayerCharacterData.h"
#include "core/PlayerData.h"

using namespace Kestrin;

class SwimTest : public test::EngineTest {
 protected:
  // The state printed after loading the save `name`.
  nlohmann::json StateOfSave(const std::string& name) {
    const std::filesystem::path script = data_dir / ("load_" + name + ".txt");
    std::ofstream(script) << "skip_menu\nwait 0.3\nload " << name << "\nwait 0.5\nquit\n";
    test::RunResult run = test::RunKestrin(
        "--headless --print-state --data-dir " + data_dir.string() + " --autoplay " + script.string(),
        test::Output::StdoutOnly);
    EXPECT_EQ(run.code, 0) << run.out;
    return run.code == 0 ? nlohmann::json::parse(run.out) : nlohmann::json();
  }
};

TEST_F(SwimTest, TheBotSwimsAcrossTheLakeAndClimbsOutOnTheFarShore) {
  const std::filesystem::path script = test::AutoplayScript("swim.txt");
  test::RunResult run = test::RunKestrin(
      "--headless --print-state --data-dir " + data_dir.string() + " --autoplay " + script.string(),
      test::Output::StdoutOnly);
  ASSERT_EQ(run.code, 0) << run.out;
  // The lake's water spans z 10.2 to 21.8 about x = 20.
  const nlohmann::json end = nlohmann::json::parse(run.out)["players"]["0"];
  EXPECT_EQ(end["mode"], "walk");
  EXPECT_GT(end["position"][2].get<float>(), 22.f) << "out on the northern shore";

  const nlohmann::json lake = StateOfSave("swim_lake")["players"]["0"];
  EXPECT_EQ(lake["mode"], "swim");
  EXPECT_EQ(lake["anim_state"], "Swim");
  const float z = lake["position"][2].get<float>();
  EXPECT_GT(z, 10.5f);
  EXPECT_LT(z, 21.5f);
  EXPECT_GT(lake["position"][1].get<float>(), -0.05f) << "on the lake's bed, not through it";

  const nlohmann::json ashore = StateOfSave("swim_ashore")["players"]["0"];
  EXPECT_EQ(ashore["mode"], "walk");
  EXPECT_NEAR(ashore["position"][2].get<float>(), end["position"][2].get<float>(), 0.5f);
}
