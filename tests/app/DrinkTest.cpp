// Drinking at the lake end to end: the shipped bot script clicks the lake's
// surface and the player walks to its shore and drinks; a run that only
// waits as long ends thirstier.

#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "TestUtil.h"

namespace {

// Player 0's thirst at the end of a headless run of that script; -1 when the run failed.
float ThirstAfter(const std::filesystem::path& script, const std::filesystem::path& data_dir) {
  test::RunResult run = test::RunKestrin("--headless --fixed-dt 0.02 --print-state --data-dir " + data_dir.string() +
                                             " --autoplay " + script.string(),
                                         test::Output::StdoutOnly);
  EXPECT_EQ(run.code, 0) << run.out;
  const nlohmann::json state = nlohmann::json::parse(run.out, nullptr, false);
  if (!state.is_object()) return -1.f;
  return state["players"]["0"]["attributes"].value("Thirst", -1.f);
}
}  // namespace

class DrinkTest : public test::EngineTest {};

TEST_F(DrinkTest, AClickOnTheLakeSurfaceQuenchesThirst) {
  const std::filesystem::path idle = data_dir / "idle.txt";
  std::ofstream(idle) << "wait 14.5\nquit\n";
  const float waited = ThirstAfter(idle, data_dir / "idle");
  const float drank = ThirstAfter(test::AutoplayScript("drink.txt"), data_dir / "drink");
  ASSERT_GT(waited, 0.f);
  EXPECT_LT(waited, 100.f);
  // Drinking fills thirst to the top; it has fallen only a little since.
  EXPECT_GT(drank, waited + 0.05f);
}
