// Movement of the player character: keys relative to the camera, walking to
// a clicked point (straight or along a navigation path), giving up when
// stuck, ground and slopes, gravity, and the placement at scene start.

#include <gtest/gtest.h>

#include "core/PlayerData.h"
#include "core/TheGame.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerControlsMouse.h"
#include "player/PlayerTestUtil.h"
#include "player/TheCamera.h"

using namespace engine;
using namespace Kestrin;

namespace {

class PlayerMovementTest : public test::PlayerTest {};

TEST_F(PlayerMovementTest, KeysMoveAlongTheCameraYawWithAcceleration) {
  Floor();
  PlayerCharacter* p = Player({0, 0, 0});
  CameraRig({-10, 8, 0}, {0, 1, 0});  // looking along +x
  Frame();
  Frame([] { Input::InjectKeyDown(KeyCode::W); });
  Frame();  // the first step that sees the key
  // One step of the blend: 8/s x 0.02 s of the way to 4 m/s.
  EXPECT_NEAR(p->move.x, 0.64f, 1e-3f);
  EXPECT_NEAR(p->move.z, 0.f, 1e-4f);
  Frames(9);
  EXPECT_NEAR(p->move.x, 4.f * (1.f - std::pow(0.84f, 10.f)), 1e-3f);
  Frames(40);
  EXPECT_NEAR(p->move.x, 4.f, 0.01f);
  EXPECT_NEAR(p->rigid->velocity().x, 4.f, 0.05f);
  const Vec3 pos = p->transform()->position();
  EXPECT_GT(pos.x, 3.f);
  EXPECT_NEAR(pos.z, 0.f, 0.01f);
  EXPECT_NEAR(pos.y, 0.f, 0.02f);
  // Turned from +z to +x at 180 degrees a second.
  EXPECT_NEAR(Angle(p->transform()->forward(), vec3::right), 0.f, 0.5f);
  EXPECT_TRUE(p->IsMoving());

  // W and D together are not faster than one key.
  Frame([] { Input::InjectKeyDown(KeyCode::D); });
  Frames(50);
  EXPECT_NEAR(Magnitude(p->move), 4.f, 0.01f);
  EXPECT_NEAR(p->move.x, p->move.z * -1.f, 0.01f);  // camera right is -z
}

TEST_F(PlayerMovementTest, FloorClickWalksThereAndStopsAtTheArrivalDistance) {
  Floor();
  PlayerCharacter* p = Player({0, 0, 0});
  CameraRig({0, 10, -10}, {0, 0, 0});
  Frame();
  const Vec3 target(5, 0, 3);
  Click(ScreenOf(target));
  ASSERT_TRUE(p->IsAutoMove());
  EXPECT_NEAR(Distance(p->GetAutoMoveTarget(), target), 0.f, 0.02f);
  Seconds(3.f);
  EXPECT_FALSE(p->IsAutoMove());
  const Vec3 stop = p->transform()->position();
  EXPECT_LT(Distance(stop, target), 2.f * p->moving_threshold);
  EXPECT_GT(Distance(stop, target), 0.05f);  // arrives, it does not aim for the exact point
  Seconds(1.f);
  EXPECT_LT(Distance(p->transform()->position(), stop), 0.01f);
  EXPECT_FALSE(p->IsMoving());
}

TEST_F(PlayerMovementTest, WalksAroundAWallAlongANavigationPathOrGivesUpWithoutOne) {
  Floor();
  Box("wall", {0, 1.5f, 3}, {8, 3, 1});
  PlayerCharacter* p = Player({0, 0, 0});
  scene()->GetOrAddSystem<NavMesh>()->Build(scene(), 1 << 0 | 1 << 9);
  Frame();
  const Vec3 target(0, 0, 6);

  // Straight at it: blocked by the wall, the walk ends by itself.
  p->MoveTo(target);
  Seconds(3.f);
  EXPECT_FALSE(p->IsAutoMove());
  EXPECT_NEAR(p->transform()->position().z, 2.5f - 0.4f, 0.05f);  // against the wall's face
  EXPECT_FALSE(p->path_found);

  p->use_navpath = true;
  p->MoveTo(target);
  EXPECT_TRUE(p->path_found);
  EXPECT_GE(p->nav_paths.size(), 3u);
  Seconds(8.f);
  EXPECT_FALSE(p->IsAutoMove());
  EXPECT_LT(Distance(p->transform()->position(), target), 0.35f);
}

struct SlopeCase {
  float angle;
  bool grounded;
};

class PlayerSlopeTest : public PlayerMovementTest, public ::testing::WithParamInterface<SlopeCase> {};

TEST_P(PlayerSlopeTest, SlopesSteeperThanTheLimitAreNotGround) {
  const SlopeCase c = GetParam();
  GameObject* ramp = Box("ramp", {0, 0, 0}, {20, 1, 20}, 9);
  ramp->transform()->SetRotation(Euler(c.angle, 0, 0));
  ramp->transform()->SetPosition(ramp->transform()->rotation() * Vec3(0, -0.5f, 0));  // top face through the origin
  PlayerCharacter* p = Player({0, 0.05f, 0});
  p->rigid->SetKinematic(true);  // held in place: only the probe is under test
  Frames(2);
  EXPECT_EQ(p->IsGrounded(), c.grounded);
  EXPECT_NEAR(Angle(p->ground_normal, vec3::up), c.angle, 1.f);
}

INSTANTIATE_TEST_SUITE_P(Angles, PlayerSlopeTest,
                         ::testing::Values(SlopeCase{0.f, true}, SlopeCase{30.f, true}, SlopeCase{44.f, true},
                                           SlopeCase{46.f, false}));

TEST_F(PlayerMovementTest, FallsAtTerminalSpeedFromTheStartAndKeepsItsFallVectorOnLanding) {
  Floor();
  PlayerCharacter* p = Player({0, 3, 0});
  EXPECT_EQ(p->fall_vect, Vec3(0, -20, 0));
  Frame();
  Frames(5);
  EXPECT_FALSE(p->IsGrounded());
  EXPECT_LT(p->transform()->position().y, 2.5f);
  Seconds(1.f);
  EXPECT_TRUE(p->IsGrounded());
  EXPECT_NEAR(p->transform()->position().y, 0.f, 0.05f);
  EXPECT_EQ(p->fall_vect, Vec3(0, -20, 0));

  // A jump-like upward fall vector bends back down at 40 units/s^2 in the air.
  p->transform()->SetPosition({0, 5, 0});
  p->SetFallVect(Vec3(0, 10, 0));
  Frame();
  EXPECT_NEAR(p->fall_vect.y, 10.f - 40.f * kDt, 1e-3f);
}

TEST_F(PlayerMovementTest, ScenesStartWithThePlayerAtItsSavedPlaceAndTheCameraOnIt) {
  Floor();
  PlayerData* data = PlayerData::Get();
  data->current_scene = "player";
  data->current_entry_index = -1;
  data->GetPlayerCharacter(0)->position = Vector3Data(Vec3(4, 0, -2));
  data->play_time = 10.f;
  scene()->CreateObject("Game")->AddComponent<TheGame>();
  PlayerCharacter* p = Player({0, 0, 0});
  TheCamera* cam = CameraRig({0, 10, -10}, {0, 0, 0});
  Frame();
  EXPECT_NEAR(Distance(p->transform()->position(), {4, 0, -2}), 0.f, 0.01f);
  EXPECT_NEAR(Distance(cam->GetTargetPos(), {4, 0, -2}), 0.f, 0.01f);
  // Still there after a few steps: the body did not snap back.
  Frames(10);
  EXPECT_NEAR(Distance(p->transform()->position(), {4, 0, -2}), 0.f, 0.02f);
  EXPECT_EQ(Vec3(data->GetPlayerCharacter(0)->position), p->GetPosition());
}

}  // namespace
