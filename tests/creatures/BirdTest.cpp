// Birds: coming down near home, sitting, taking off on their timers or when
// a player comes near, flying out of sight, retrying when there is nowhere
// to land, and dying.

#include <gtest/gtest.h>

#include "creatures/Bird.h"
#include "creatures/Character.h"
#include "creatures/CreatureTestUtil.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "player/PlayerCharacter.h"
#include "world/Destructible.h"

using namespace Kestrin;
using engine::Vec3;

namespace {

// Puts a single bird called B into a small world, steps simulated time and checks its state, its
// two models and its colliders. SitShown and FlyShown read which model is active, and CollidersOn
// whether the bird can be hit. StepUntil carries a test from one state to the next, so perches and
// durations that vary from run to run need no exact frame. Fixed waits are used where a state must
// hold for a while.
class BirdTest : public test::CreatureTest {
 protected:
  Bird* B() const { return BirdOf("B"); }
  bool SitShown() const { return Find("B/Sit")->active_self(); }
  bool FlyShown() const { return Find("B/Fly")->active_self(); }
  bool CollidersOn() const {
    // One disabled collider is enough for false, and a bird without colliders would count as on.
    for (engine::Collider* c : Find("B")->GetComponentsInChildren<engine::Collider>(true))
      if (!c->enabled()) return false;
    return true;
  }
  // Steps until the bird is in `state`, at most `seconds`; false if it never got there.
  bool StepUntil(BirdState state, float seconds) {
    // The state is checked before each step, so one already reached costs no frame. A limit of
    // 0.25 s gives about 15 frames.
    for (float t = 0.f; t < seconds; t += 1.f / 60.f) {
      if (B()->GetState() == state) return true;
      StepFrames(1);
    }
    // Covers a change made by the very last step.
    return B()->GetState() == state;
  }
};

TEST_F(BirdTest, ItComesDownNearHomeSitsTakesOffOutOfSightAndComesBack) {
  LoadWorld(Placed("bird", "B", Vec3(0), "b1"));
  StepFrames(1);
  ASSERT_EQ(B()->GetState(), BirdState::FlyDown) << "a new scene starts with it coming down";
  EXPECT_TRUE(FlyShown());
  EXPECT_FALSE(SitShown());
  EXPECT_FALSE(CollidersOn()) << "it cannot be hit while it flies";

  ASSERT_TRUE(StepUntil(BirdState::Sit, 3.f));
  const Vec3 perch = PositionOf("B");
  EXPECT_LE(std::abs(perch.x), 4.3f);
  EXPECT_LE(std::abs(perch.z), 4.3f);
  EXPECT_NEAR(perch.y, 0.f, 0.15f) << "on the ground";
  EXPECT_TRUE(SitShown());
  EXPECT_FALSE(FlyShown());
  EXPECT_TRUE(CollidersOn());

  // Sitting lasts 4 to 6 s, so it must still sit after 3.5 s and be gone by 3.5 + 3 = 6.5 s.
  StepSeconds(3.5f);
  EXPECT_EQ(B()->GetState(), BirdState::Sit) << "sits its 5 seconds (give or take one)";
  ASSERT_TRUE(StepUntil(BirdState::Fly, 3.f));
  EXPECT_NEAR(B()->target_pos.y, 20.f, 1e-3f);
  EXPECT_FALSE(CollidersOn());
  ASSERT_TRUE(FlyShown());
  StepSeconds(5.f);
  EXPECT_GT(PositionOf("B").y, 19.f);
  EXPECT_FALSE(FlyShown()) << "out of sight once up there";
  EXPECT_FALSE(SitShown());
  EXPECT_EQ(B()->GetState(), BirdState::Fly) << "up for its 6 seconds";

  // 5 s of the flight have passed, so 1.5 s more reaches past its 6 s.
  ASSERT_TRUE(StepUntil(BirdState::FlyDown, 1.5f));
  EXPECT_TRUE(FlyShown());
  ASSERT_TRUE(StepUntil(BirdState::Sit, 6.f));
  EXPECT_NEAR(PositionOf("B").y, 0.f, 0.15f);
}

TEST_F(BirdTest, APlayerComingNearSendsItOffAfterItsReactionTime) {
  // A sit of 100 s leaves the player as the one reason to take off.
  LoadWorld(Placed("bird", "B", Vec3(0), "b1", R"("Bird": {"sit_duration": 100})") + ",\n" +
            PlayerObject(Vec3(30, 0, 30)));
  StepFrames(1);
  ASSERT_TRUE(StepUntil(BirdState::Sit, 3.f));
  StepSeconds(2.f);
  EXPECT_EQ(B()->GetState(), BirdState::Sit) << "nobody near";
  // Measured from the perch, since the landing spot varies.
  const Vec3 near = PositionOf("B") + Vec3(2, 0, 0);
  Player()->transform()->SetPosition(near);
  Player()->prev_pos = near;
  ASSERT_TRUE(StepUntil(BirdState::Alerted, 0.7f)) << "noticed within a scan";
  ASSERT_TRUE(StepUntil(BirdState::Fly, 0.25f)) << "0.2 s later it is off";
}

TEST_F(BirdTest, WithNowhereToLandItStaysUpAndTriesAgainAfterEachFlight) {
  LoadWorld(Placed("bird", "B", Vec3(0), "b1"));
  StepFrames(1);
  ASSERT_TRUE(StepUntil(BirdState::Sit, 3.f));
  B()->start_pos = Vec3(300, 0, 300);  // home is now off the floor
  B()->FlyAway();
  // Just over one flight of 6 s. A timer restarted by the failed landing reads about 0.5 here, one
  // left running about 6.5.
  StepSeconds(6.5f);
  EXPECT_EQ(B()->GetState(), BirdState::Fly) << "found no ground";
  EXPECT_LT(B()->state_timer, 1.f) << "and waits another flight";
  B()->start_pos = Vec3(0);
  // The next try is due about 12 s after take-off, some 5.5 s from here.
  ASSERT_TRUE(StepUntil(BirdState::FlyDown, 6.5f));
  ASSERT_TRUE(StepUntil(BirdState::Sit, 6.f));
}

TEST_F(BirdTest, KilledItLiesOnItsPerchWithItsDeathPlaying) {
  LoadWorld(Placed("bird", "B", Vec3(0), "b1"));
  StepFrames(1);
  ASSERT_TRUE(StepUntil(BirdState::Sit, 3.f));
  CharacterOf("B")->Kill();
  // No frame is stepped after the kill, so the bird must react within the Kill call itself.
  EXPECT_EQ(B()->GetState(), BirdState::Dead);
  EXPECT_TRUE(SitShown());
  EXPECT_FALSE(FlyShown());
  EXPECT_TRUE(B()->sit_model->GetBool("Death"));
  const Vec3 where = PositionOf("B");
  StepSeconds(1.f);
  EXPECT_EQ(B()->GetState(), BirdState::Dead);
  EXPECT_LT(engine::Distance(PositionOf("B"), where), 0.01f);
}

}  // namespace
