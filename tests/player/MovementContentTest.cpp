// The movement modes on the shipped island: the shore lets a swimmer out
// into a shallow sea that ends at a wall and back onto the beach, and the
// watch tower's ladder takes a climber up onto its platform.

#include <gtest/gtest.h>

#include "core/TheGame.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "player/PlayerCharacter.h"
#include "shell/MyGameManager.h"
#include "world/Ladder.h"
#include "world/WorldTest.h"

using namespace Kestrin;
using engine::Input;
using engine::KeyCode;
using engine::Vec3;

namespace {

class MovementContentTest : public test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    LoadShippedContent();
    MyGameManager::SetSkipMenu(true);  // straight onto the island
    engine::SceneManager::LoadNow("island");
    Step(2);
    player = PlayerCharacter::GetFirst();
    ASSERT_NE(player, nullptr);
    if (TheGame* game = TheGame::Get()) game->Unpause();
  }
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) {
      Input::BeginFrame();
      StepFrames(1, 0.02f);
    }
  }
  void Place(const Vec3& pos) {
    player->PlaceGamePlayer(pos);
    Step(5);
  }
  // Holds a key for that long, pressed at the first frame.
  void Hold(KeyCode key, float seconds) {
    Input::BeginFrame();
    Input::InjectKeyDown(key);
    StepFrames(1, 0.02f);
    Step(static_cast<int>(seconds / 0.02f));
    Input::BeginFrame();
    Input::InjectKeyUp(key);
    StepFrames(1, 0.02f);
  }
  void TearDown() override {
    MyGameManager::SetSkipMenu(false);
    WorldTest::TearDown();
  }
  PlayerCharacter* player = nullptr;
};

TEST_F(MovementContentTest, TheShoreLetsASwimmerIntoTheShallowSeaWhichEndsAtAWall) {
  Place({0, 0.05f, 50});
  EXPECT_FALSE(player->IsSwimming()) << "on the beach";
  Hold(KeyCode::W, 5.f);  // north, as the camera looks
  EXPECT_TRUE(player->IsSwimming()) << "at " << engine::ToString(player->transform()->position());
  EXPECT_GT(player->transform()->position().z, 58.f) << "through the shore";
  Hold(KeyCode::W, 12.f);
  const Vec3 far = player->transform()->position();
  EXPECT_TRUE(player->IsSwimming());
  EXPECT_LT(far.z, 78.f) << "the sea wall holds";
  EXPECT_GT(far.y, -0.3f) << "never through the seabed";
  Hold(KeyCode::S, 16.f);
  EXPECT_FALSE(player->IsSwimming()) << "back ashore at " << engine::ToString(player->transform()->position());
  EXPECT_LT(player->transform()->position().z, 57.f);
}

TEST_F(MovementContentTest, TheWatchTowersLadderTakesAClimberOntoThePlatform) {
  engine::GameObject* tower = scene()->Find("Progression/Highlands/WatchTower");
  ASSERT_NE(tower, nullptr);
  Ladder* ladder = tower->GetComponentInChildren<Ladder>();
  ASSERT_NE(ladder, nullptr);
  const Vec3 foot = ladder->transform()->position();
  // On the open side, away from the tower.
  const Vec3 out = engine::SafeNormalize(Vec3(foot.x - tower->transform()->position().x, 0,
                                              foot.z - tower->transform()->position().z));
  Place(foot + out * 0.8f + Vec3(0, 0.05f, 0));
  Step(30);
  ladder->ClimbLadder(player);
  ASSERT_TRUE(player->IsClimbing());
  Input::BeginFrame();
  Input::InjectKeyDown(KeyCode::W);
  StepFrames(1, 0.02f);
  for (int i = 0; i < 200 && player->IsClimbing(); ++i) Step(1);
  Input::BeginFrame();
  Input::InjectKeyUp(KeyCode::W);  // or it would walk on off the platform
  StepFrames(1, 0.02f);
  Step(50);
  EXPECT_FALSE(player->IsClimbing());
  const Vec3 top = player->transform()->position();
  EXPECT_NEAR(top.y, 3.07f, 0.1f) << "standing on the platform at " << engine::ToString(top);
  EXPECT_LT(std::hypot(top.x - tower->transform()->position().x, top.z - tower->transform()->position().z), 1.2f);
}

}  // namespace
