// Wild animals: wandering about home, noticing threats in the view cone and
// fleeing or attacking by temperament, reacting to being hurt, giving up,
// lures, sleeping far from the camera, the animator parameters, and a killed
// animal staying dead after a reload.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/PlayerData.h"
#include "creatures/AnimalWild.h"
#include "creatures/Character.h"
#include "creatures/CreatureTestUtil.h"
#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"
#include "player/PlayerCharacter.h"
#include "player/TheCamera.h"
#include "world/Destructible.h"
#include "world/Item.h"
#include "world/Lure.h"

using namespace Kestrin;
using engine::Vec3;

namespace {

// Loads small worlds from JSON text and looks the animal up by name. The parameterized suites
// below derive from it to share World and its helpers.
class AnimalWildTest : public test::CreatureTest {
 protected:
  // One animal "A" at the origin facing +z (it does not wander unless asked)
  // with these AnimalWild settings, and a player at player_pos.
  void World(const std::string& wild, const Vec3& player_pos, const std::string& more = "") {
    // The wild text goes between the braces of the AnimalWild object, so it must be bare key and
    // value pairs. The separator before more is added here, so more must not begin with a comma.
    LoadWorld(Placed("animal", "A", Vec3(0), "a1", R"("AnimalWild": {)" + wild + "}") + ",\n" +
              PlayerObject(player_pos) + (more.empty() ? "" : ",\n" + more));
    StepFrames(1);
  }
  // Looked up afresh on each call, so it follows a reload, but it may only be used while the
  // animal still exists.
  AnimalWild* A() const { return WildOf("A"); }
  void MovePlayer(const Vec3& pos) {
    Player()->transform()->SetPosition(pos);
    // Moved along with the transform, so that the jump does not appear as a distance covered since
    // the previous position.
    Player()->prev_pos = pos;
  }
};

TEST_F(AnimalWildTest, WandersAboutItsHomeWithinItsRange) {
  LoadWorld(Placed("animal", "A", Vec3(4, 0, 4), "a1"));
  float farthest = 0.f;
  // Samples the distance every half second for a minute. Home is away from the origin, so
  // wandering around the origin instead would be likely to break the upper limit.
  for (int i = 0; i < 120; ++i) {
    StepSeconds(0.5f);
    farthest = std::max(farthest, engine::Distance(PositionOf("A"), Vec3(4, 0, 4)));
  }
  EXPECT_GT(farthest, 1.5f) << "it went about";
  EXPECT_LT(farthest, 6.f + 0.35f) << "never beyond its wander range";
  EXPECT_EQ(A()->GetState(), AnimalState::Wander);
  EXPECT_FLOAT_EQ(CharacterOf("A")->move_speed, A()->wander_speed);
}

// One row of the sight table: the temperament, where the player stands, and the state the animal
// should have reached after the wait. Wander stands for not having reacted.
struct SightCase {
  const char* behavior;
  Vec3 player;
  AnimalState expected;
};

class AnimalSightTest : public AnimalWildTest, public ::testing::WithParamInterface<SightCase> {};

TEST_P(AnimalSightTest, AThreatInItsViewConeMakesItFleeOrAttack) {
  const SightCase& c = GetParam();
  World(std::string(R"("wander": "None", "detect_angle": 90, "detect_range": 5, "behavior": ")") + c.behavior + "\"",
        c.player);
  StepSeconds(2.5f);  // the first scan within 1.5 s, then the reaction time
  EXPECT_EQ(A()->GetState(), c.expected) << engine::ToString(c.player);
  if (c.expected == AnimalState::Escape) {
    EXPECT_EQ(A()->GetTarget(), Player()->gameObject());
    // The animal starts at the origin, so this compares its present distance from the player with
    // the one it began at; a change of state without movement would fail.
    EXPECT_GT(engine::Distance(PositionOf("A"), c.player), engine::Distance(Vec3(0), c.player) + 1.f) << "ran off";
    EXPECT_TRUE(A()->IsRunning());
    EXPECT_FLOAT_EQ(CharacterOf("A")->move_speed, A()->run_speed);
  }
  if (c.expected == AnimalState::Attack) {
    EXPECT_EQ(CharacterOf("A")->attack_player.get(), Player());
    EXPECT_LT(engine::Distance(PositionOf("A"), c.player), 1.3f) << "closed in";
  }
  // With wandering set to None, an animal that noticed nothing has no reason to leave its place,
  // so even a small shift counts as a reaction.
  if (c.expected == AnimalState::Wander) {
    EXPECT_LT(engine::Distance(PositionOf("A"), Vec3(0)), 0.01f);
  }
}

// A detect_angle of 90 reaches 45 degrees to either side of +z. The player at (2, 0, 3) is about
// 34 degrees off and is seen; at (3, 0, 0.5) it is about 81 degrees off and is not, although its
// distance of about 3.04 is within the range of 5. At 0.8 behind, closeness alone is enough.
INSTANTIATE_TEST_SUITE_P(
    Cone, AnimalSightTest,
    ::testing::Values(SightCase{"Escape", Vec3(0, 0, 3), AnimalState::Escape},          // in front
                      SightCase{"Escape", Vec3(2, 0, 3), AnimalState::Escape},          // within 45 degrees
                      SightCase{"Escape", Vec3(0, 0, -3), AnimalState::Wander},         // behind
                      SightCase{"Escape", Vec3(3, 0, 0.5f), AnimalState::Wander},       // beside, outside the cone
                      SightCase{"Escape", Vec3(0, 0, -0.8f), AnimalState::Escape},      // behind, but close
                      SightCase{"Escape", Vec3(0, 0, 7), AnimalState::Wander},          // too far
                      SightCase{"Aggressive", Vec3(0, 0, 3), AnimalState::Attack},      // in front
                      SightCase{"Aggressive", Vec3(0, 0, -3), AnimalState::Wander},     // behind
                      SightCase{"PassiveEscape", Vec3(0, 0, 1.5f), AnimalState::Wander},  // only when hurt
                      SightCase{"PassiveDefense", Vec3(0, 0, 1.5f), AnimalState::Wander}));

TEST_F(AnimalWildTest, APassiveAnimalFleesWhenHurtAndIgnoresASecondHitSoonAfter) {
  World(R"("wander": "None", "behavior": "PassiveEscape", "run_speed": 4)", Vec3(0, 0, 1.5f));
  StepSeconds(2.f);
  EXPECT_EQ(A()->GetState(), AnimalState::Wander) << "a player next to it is no threat by itself";
  Destructible* body = CharacterOf("A")->GetDestructible();
  // The reaction happens inside TakeDamage, so the state can be checked without stepping a frame.
  body->TakeDamage(Player(), 1);
  EXPECT_EQ(A()->GetState(), AnimalState::Escape);
  StepSeconds(1.f);
  // A second reaction would disturb the state timer, so an unchanged value shows that the hit was
  // ignored even though the state would read Escape either way.
  const float timer = A()->state_timer;
  body->TakeDamage(Player(), 1);
  EXPECT_NEAR(A()->state_timer, timer, 1e-5f) << "not reacted to again within 2 seconds";
  StepSeconds(1.f);
  // At 4 units a second for about 2 seconds it can cover some 8 units on top of the 1.5 it started
  // with, so 5 leaves some slack.
  EXPECT_GT(engine::Distance(PositionOf("A"), Player()->GetPosition()), 5.f) << "at its run speed";
  EXPECT_TRUE(A()->IsRunning());
}

TEST_F(AnimalWildTest, ADefensiveAnimalFightsBackWhenHurt) {
  World(R"("wander": "None", "behavior": "PassiveDefense")", Vec3(0, 0, 2.5f));
  CharacterOf("A")->GetDestructible()->TakeDamage(Player(), 1);
  EXPECT_EQ(A()->GetState(), AnimalState::Attack);
  // Makes the strike due as soon as the player is in reach, so the 2 seconds cover the approach
  // and one blow. A second blow would bring the health to 80.
  CharacterOf("A")->attack_timer = 10.f;
  StepSeconds(2.f);
  EXPECT_FLOAT_EQ(PlayerHealth(), 90.f) << "one strike of 10";
}

class AnimalGiveUpTest : public AnimalWildTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(AnimalGiveUpTest, AnAggressiveAnimalGivesUpWhenThePlayerGetsAwayAVeryAggressiveOneNever) {
  const std::string behavior = GetParam();
  World(R"("wander": "None", "action_duration": 3, "detect_range": 5, "behavior": ")" + behavior + "\"", Vec3(0, 0, 3));
  StepSeconds(2.5f);
  // Giving up means something only if the attack had begun, so the test stops here otherwise.
  ASSERT_EQ(A()->GetState(), AnimalState::Attack);
  // About 42 units from the origin, far beyond the detect range of 5. The 3 seconds that follow
  // match action_duration, and the attack has already been running for a while by then.
  MovePlayer(Vec3(30, 0, 30));
  StepSeconds(3.f);
  if (behavior == "Aggressive") {
    EXPECT_EQ(A()->GetState(), AnimalState::Wander);
    EXPECT_EQ(A()->GetTarget(), nullptr);
  } else {
    EXPECT_EQ(A()->GetState(), AnimalState::Attack);
    EXPECT_GT(engine::Distance(PositionOf("A"), Vec3(0)), 3.f) << "still after it";
  }
}

// Each string is both the JSON value and what the test branches on; any name other than
// "Aggressive" would be held to the never-gives-up expectations.
INSTANTIATE_TEST_SUITE_P(Temper, AnimalGiveUpTest, ::testing::Values("Aggressive", "VeryAggressive"));

TEST_F(AnimalWildTest, ALureDrawsItInHalvesThenItBreaksAway) {
  // The bait lies 9 units from home, outside the wander range of 6, so ordinary wandering alone
  // would not account for reaching it.
  LoadWorld(Placed("animal", "A", Vec3(0), "a1", R"("AnimalWild": {"wander_range": 6})") + ",\n" +
            R"({"template": "bait", "name": "Bait", "position": [9, 0, 0]})");
  StepFrames(1);
  AnimalWild* a = A();
  const Vec3 lure(9, 0, 0);
  // Entering the state again puts the interest back to 8, so the recorded sequence starts from a
  // known value.
  a->ChangeState(AnimalState::Wander);  // its first wander step has been taken already
  std::vector<float> interests;
  for (int i = 0; i < 7; ++i) {
    interests.push_back(a->lure_interest);
    a->FindWanderTarget();
    // The interest is also the radius around the lure, held between 1 and the wander range: 8
    // becomes 6, 2 stays 2, and 0.25 becomes 1. Only interests below 4 are checked against it.
    const float spread = std::clamp(interests.back(), 1.f, 6.f);
    if (interests.back() < 4.f) {
      EXPECT_LE(engine::Distance(a->wander_target, lure), spread + 1e-3f) << i;
    }
  }
  // Each value is read before the call that halves it. The call made at 0.25 starts the cycle over
  // at 8 instead of going on to 0.125.
  EXPECT_EQ(interests, (std::vector<float>{8, 4, 2, 1, 0.5f, 0.25f, 8}));
  a->ChangeState(AnimalState::Wander);
  // The seventh call had already halved 8 to 4, so reading 8 again shows that the state change
  // reset it.
  EXPECT_EQ(a->lure_interest, 8.f) << "every state change starts over";

  float nearest = 99.f;
  for (int i = 0; i < 100; ++i) {
    StepSeconds(0.5f);
    nearest = std::min(nearest, engine::Distance(PositionOf("A"), lure));
  }
  EXPECT_LT(nearest, 2.f) << "it came to the bait";
}

TEST_F(AnimalWildTest, WithoutBehaviourItNeverMovesButStillDies) {
  World(R"("behavior": "None")", Vec3(0, 0, 1.5f));
  StepSeconds(5.f);
  EXPECT_LT(engine::Distance(PositionOf("A"), Vec3(0)), 0.01f);
  CharacterOf("A")->GetDestructible()->TakeDamage(Player(), 1);
  // The hit changes nothing, so the state is still the one it began in; only Kill moves it on.
  EXPECT_EQ(A()->GetState(), AnimalState::Wander);
  CharacterOf("A")->Kill();
  EXPECT_EQ(A()->GetState(), AnimalState::Dead);
  EXPECT_TRUE(A()->IsDead());
}

TEST_F(AnimalWildTest, AnIdleAnimalFarFromTheCameraSkipsItsUpdate) {
  LoadWorld(Placed("animal", "Near", Vec3(5, 0, 0), "n1") + ",\n" + Placed("animal", "Far", Vec3(45, 0, 0), "f1"));
  // The camera is placed before the first frame is stepped, so the far animal is out of range from
  // the start and its timer can be expected to be untouched. The limit is 0.8 * 40 = 32, between
  // the two distances of 5 and 45.
  MakeCamera(Vec3(0));
  StepSeconds(3.f);
  EXPECT_TRUE(WildOf("Near")->IsActive());
  EXPECT_FALSE(WildOf("Far")->IsActive()) << "beyond 0.8 of its selectable's 40";
  EXPECT_GT(engine::Distance(PositionOf("Near"), Vec3(5, 0, 0)), 0.2f);
  EXPECT_LT(engine::Distance(PositionOf("Far"), Vec3(45, 0, 0)), 0.01f);
  EXPECT_EQ(WildOf("Far")->state_timer, 99.f) << "not a single frame of it";
}

TEST_F(AnimalWildTest, ItDrivesItsAnimator) {
  World(R"("wander": "None", "behavior": "PassiveDefense", "run_speed": 3)", Vec3(0, 0, 3));
  engine::Animator* anim = A()->animator;
  ASSERT_NE(anim, nullptr);
  EXPECT_FALSE(anim->GetBool("Move"));
  CharacterOf("A")->GetDestructible()->TakeDamage(Player(), 1);
  // Set during the hit itself, whereas Move and Run need some frames to follow the chase.
  EXPECT_TRUE(anim->GetBool("Damaged"));
  StepSeconds(0.5f);
  EXPECT_TRUE(anim->GetBool("Move"));
  EXPECT_TRUE(anim->GetBool("Run")) << "charging";
  CharacterOf("A")->attack_timer = 10.f;
  StepSeconds(1.f);
  EXPECT_TRUE(anim->GetBool("Attack"));
  CharacterOf("A")->Kill();
  EXPECT_TRUE(anim->GetBool("Death"));
  TheGame::Get()->Pause();
  // The pause reaches the animator on the next frame, while SetEnabled further down acts on it at
  // once. The animal is already dead here, so the freeze holds for a body as well.
  StepFrames(1);
  EXPECT_FALSE(anim->enabled()) << "frozen while the game is paused";
  TheGame::Get()->Unpause();
  StepFrames(1);
  EXPECT_TRUE(anim->enabled());
  A()->SetEnabled(false);  // culled far from the camera
  EXPECT_FALSE(anim->enabled()) << "its model stops with it";
  A()->SetEnabled(true);
  EXPECT_TRUE(anim->enabled());
}

TEST_F(AnimalWildTest, AKilledAnimalDropsItsLootGivesExperienceAndStaysDeadAfterAReload) {
  World(R"("wander": "None")", Vec3(0, 0, 2));
  Destructible* body = CharacterOf("A")->GetDestructible();
  // Death comes through damage from the player and not through Kill, so the experience has someone
  // to go to.
  body->TakeDamage(Player(), 100);
  EXPECT_TRUE(A()->IsDead());
  EXPECT_EQ(A()->GetState(), AnimalState::Dead);
  ASSERT_EQ(Item::GetAll().size(), 1u);
  EXPECT_EQ(Data().GetPlayerCharacter(0)->xp, 4);
  // The removal is saved at the moment of death, before the body disappears, so a save made in
  // between would also keep the animal dead.
  EXPECT_TRUE(Data().IsObjectRemoved("a1"));
  StepSeconds(2.5f);
  EXPECT_EQ(Find("A"), nullptr) << "the body goes after its delay";

  SaveAndReload();
  StepFrames(1);
  EXPECT_EQ(Find("A"), nullptr);
  EXPECT_TRUE(Character::GetAll().empty());
  // Exactly one: the drop was saved with the world, and loading neither lost it nor produced a
  // second one.
  EXPECT_EQ(Item::GetAll().size(), 1u) << "the meat is still lying there";
}

}  // namespace
