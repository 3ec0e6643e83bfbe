// Timed actions, sleeping and the commands that switch movement and
// controls off.

#include <gtest/gtest.h>

#include "core/TheGame.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerTestUtil.h"
#include "world/SAction.h"

using namespace engine;
using namespace Kestrin;

namespace {

struct TestSleep : SAction {};

class PlayerActionTest : public test::PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    Floor();
    p = Player({0, 0, 0});
    Frame();
  }
  PlayerCharacter* p = nullptr;
};

TEST_F(PlayerActionTest, MovingCancelsAProgressActionAndItsCallbackNeverRuns) {
  int done = 0;
  p->MoveTo({5, 0, 0});
  p->TriggerProgressAction(1.f, [&] { ++done; });
  EXPECT_TRUE(p->IsDoingAction());
  EXPECT_FALSE(p->IsAutoMove());  // a progress action stops the character
  p->TriggerProgressAction(0.1f, [&] { done += 10; });  // ignored: one action at a time
  Seconds(0.5f);
  EXPECT_TRUE(p->IsDoingAction());
  Frame([] { Input::InjectKeyDown(KeyCode::W); });
  EXPECT_FALSE(p->IsDoingAction());
  Frame([] { Input::InjectKeyUp(KeyCode::W); });
  Seconds(1.5f);
  EXPECT_EQ(done, 0);

  // Left alone, it completes once.
  p->TriggerProgressAction(0.5f, [&] { ++done; });
  Seconds(0.7f);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(p->IsDoingAction());
}

TEST_F(PlayerActionTest, APlainTimedActionHoldsTheCharacterAndInputCannotCancelIt) {
  int done = 0;
  p->TriggerAction(0.6f, [&] { ++done; });
  Frame([] { Input::InjectKeyDown(KeyCode::W); });
  Seconds(0.3f);
  EXPECT_TRUE(p->IsDoingAction());
  EXPECT_NEAR(p->transform()->position().z, 0.f, 0.01f);  // held still despite W
  p->CancelAction();  // not cancellable
  EXPECT_TRUE(p->IsDoingAction());
  Seconds(0.5f);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(p->IsDoingAction());
  Seconds(0.5f);
  EXPECT_GT(p->transform()->position().z, 0.5f);  // walks once free
}

TEST_F(PlayerActionTest, SleepSpeedsTheClockUntilTheCharacterMoves) {
  TheGame* game = scene()->CreateObject("Game")->AddComponent<TheGame>();
  Frame();
  TestSleep bed;
  p->Sleep(&bed, 8.f);
  EXPECT_TRUE(p->IsSleeping());
  EXPECT_EQ(p->GetSleepTarget(), &bed);
  EXPECT_EQ(game->speed_multiplier, 8.f);
  Seconds(1.f);
  EXPECT_TRUE(p->IsSleeping());  // standing still keeps it asleep
  EXPECT_EQ(game->speed_multiplier, 8.f);

  Frame([] { Input::InjectKeyDown(KeyCode::D); });
  Frames(5);
  EXPECT_FALSE(p->IsSleeping());
  EXPECT_EQ(p->GetSleepTarget(), nullptr);
  EXPECT_EQ(game->speed_multiplier, 1.f);

  // No sleep during an action; an action started while asleep wakes it.
  Frame([] { Input::InjectKeyUp(KeyCode::D); });
  Seconds(1.f);
  p->TriggerAction(0.5f);
  p->Sleep(&bed, 8.f);
  EXPECT_FALSE(p->IsSleeping());
  Seconds(1.f);
  p->Sleep(&bed, 8.f);
  ASSERT_TRUE(p->IsSleeping());
  p->TriggerAction(0.5f);
  Frame();
  EXPECT_FALSE(p->IsSleeping());
  EXPECT_EQ(game->speed_multiplier, 1.f);
}

TEST_F(PlayerActionTest, DisablingControlsOrMovementEndsTheWalk) {
  p->MoveTo({5, 0, 0});
  p->DisableControls();
  EXPECT_FALSE(p->IsAutoMove());
  EXPECT_FALSE(p->IsControlsEnabled());
  Frame([] { Input::InjectKeyDown(KeyCode::W); });
  Seconds(0.5f);
  EXPECT_NEAR(p->transform()->position().z, 0.f, 0.01f);
  p->EnableControls();
  p->MoveTo({5, 0, 0});
  p->DisableMovement();
  EXPECT_FALSE(p->IsAutoMove());
  EXPECT_FALSE(p->IsMovementEnabled());
  Seconds(0.5f);
  EXPECT_NEAR(Distance(p->transform()->position(), vec3::zero), 0.f, 0.01f);
  // Pause and resume keep the targets; resuming needs one.
  p->EnableMovement();
  p->MoveTo({5, 0, 0});
  p->PauseAutoMove();
  EXPECT_FALSE(p->IsAutoMove());
  p->ResumeAutoMove();
  EXPECT_FALSE(p->IsAutoMove());  // a plain floor walk has no target to resume
}

}  // namespace

namespace {

TEST_F(PlayerActionTest, SwitchedOffTheCharacterStopsWhereItIs) {
  Frame([] { Input::InjectKeyDown(KeyCode::W); });
  Seconds(0.5f);
  p->move_enabled = false;
  Frame();
  const Vec3 at = p->transform()->position();
  Seconds(0.5f);
  EXPECT_NEAR(Distance(p->transform()->position(), at), 0.f, 0.01f);
  EXPECT_FALSE(p->IsControlsEnabled());
}

}  // namespace
