// The walking player end to end: the shipped bot script holds a key, and the
// state the game prints shows the player's animator in its movement state
// with the legs and arms in other poses a sixth of a second apart (the
// frames of the two screenshots).

#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "TestUtil.h"

namespace {

// Player 0's entry of the state printed after a headless run; null when it
// failed. Run as the README shows it, without --skip-menu: the script itself
// has to get past the main menu.
nlohmann::json PlayerAfter(const std::string& args) {
  test::RunResult run =
      test::RunKestrin("--headless --print-state " + args, test::Output::StdoutOnly, test::Menu::Show);
  EXPECT_EQ(run.code, 0) << run.out;
  const nlohmann::json state = nlohmann::json::parse(run.out, nullptr, false);
  return state.is_object() ? state["players"]["0"] : nlohmann::json();
}

const char* const kLimbs[] = {"Rig/Hips/LegLeft", "Rig/Hips/LegRight", "Rig/Hips/Torso/ArmLeft",
                              "Rig/Hips/Torso/ArmRight"};
}  // namespace

class WalkTest : public test::EngineTest {};

TEST_F(WalkTest, TheWalkingPlayersLimbsStandElsewhereAtFrame130ThanAt120) {
  const std::string walk =
      " --data-dir " + data_dir.string() + " --autoplay " + test::AutoplayScript("walk.txt").string();
  const nlohmann::json a = PlayerAfter("--frames 120" + walk);
  const nlohmann::json b = PlayerAfter("--frames 130" + walk);
  ASSERT_TRUE(a.is_object() && b.is_object());
  EXPECT_EQ(a["anim_state"], "Move") << a;
  EXPECT_EQ(b["anim_state"], "Move") << b;
  EXPECT_GT(b["position"][0].get<double>(), a["position"][0].get<double>() + 0.3) << "walking to the right";
  for (const char* limb : kLimbs) {
    ASSERT_TRUE(a["anim_pose"].contains(limb) && b["anim_pose"].contains(limb)) << limb << a["anim_pose"];
    const double swing = std::abs(a["anim_pose"][limb][0].get<double>() - b["anim_pose"][limb][0].get<double>());
    EXPECT_GT(swing, 15.0) << limb << ": " << a["anim_pose"][limb] << " then " << b["anim_pose"][limb];
  }
}

TEST_F(WalkTest, AStandingPlayerIsIdleWithItsLegsStraight) {
  const nlohmann::json standing = PlayerAfter("--frames 60 --data-dir " + data_dir.string());
  ASSERT_TRUE(standing.is_object());
  EXPECT_EQ(standing["anim_state"], "Idle") << standing;
  for (const char* limb : {kLimbs[0], kLimbs[1]})
    EXPECT_NEAR(standing["anim_pose"][limb][0].get<double>(), 0.0, 1.0) << limb;
}
