// The player's movement modes: a jump only from the ground and its height,
// swimming in water with the shore's blockers let through, climbing a
// ladder up onto its landing and back down, and riding a mount along the
// camera's direction and getting off beside it.

#include <gtest/gtest.h>

#include <algorithm>

#include "creatures/AnimalRide.h"
#include "core/PlayerCharacterData.h"
#include "creatures/Character.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterClimb.h"
#include "player/PlayerCharacterJump.h"
#include "player/PlayerCharacterRide.h"
#include "player/PlayerCharacterSwim.h"
#include "player/PlayerControls.h"
#include "player/PlayerTestUtil.h"
#include "ui/TouchActionButton.h"
#include "engine/ui/Button.h"
#include "world/Destructible.h"
#include "world/Ladder.h"
#include "world/Selectable.h"
#include "world/actions/ActionRide.h"

using namespace engine;
using namespace Kestrin;

namespace {

constexpr int kPlayerLayer = 8;

class PlayerMovementModesTest : public test::PlayerTest {
 protected:
  // Swimming moves swim_mesh_offset and not the player's own transform, so it gets a child named
  // Model that the tests can watch sink.
  PlayerCharacter* Mover(const Vec3& pos) {
    return Player(pos, 0, [](GameObject* go) {
      go->SetLayer(kPlayerLayer);
      go->AddComponent<PlayerCharacterJump>();
      go->AddComponent<PlayerCharacterClimb>();
      go->AddComponent<PlayerCharacterRide>();
      auto* swim = go->AddComponent<PlayerCharacterSwim>();
      GameObject* model = go->scene()->CreateObject("Model", go);
      swim->swim_mesh_offset = model;
    });
  }
  GameObject* Model(PlayerCharacter* p) { return p->gameObject()->FindChild("Model"); }
};

TEST_F(PlayerMovementModesTest, AJumpLeavesOnlyTheGroundAndRisesAsHighAsItsImpulseCarries) {
  Floor();
  PlayerCharacter* p = Mover({0, 0, 0});
  auto* jump = p->GetComponent<PlayerCharacterJump>();
  int jumps = 0;
  jump->onJump.Subscribe(p->gameObject(), [&] { ++jumps; });
  Frames(5);
  ASSERT_TRUE(p->IsGrounded());

  Frame([] { Input::InjectKeyDown(KeyCode::LeftControl); });
  Frame([] { Input::InjectKeyUp(KeyCode::LeftControl); });
  EXPECT_EQ(jumps, 1);
  EXPECT_TRUE(p->IsJumping());
  jump->Jump();
  EXPECT_EQ(jumps, 1) << "not again during the jump";

  float peak = 0.f;
  bool again_in_air = false;
  for (int i = 0; i < 100; ++i) {
    Frame();
    peak = std::max(peak, p->transform()->position().y);
    // The first frame where the jump phase is over but the feet are still off the ground: a second
    // jump has to be refused here.
    if (!p->IsJumping() && !p->IsGrounded() && !again_in_air) {
      again_in_air = true;
      jump->Jump();
      EXPECT_EQ(jumps, 1) << "not from the air";
    }
  }
  // 10 units a second for 0.2 s, then the climb bleeds off at 40 units/s^2.
  EXPECT_GT(peak, 2.f);
  // The bleed-off adds 10 * 10 / (2 * 40) = 1.25 to the 2 units of steady climb, about 3.25 in
  // all.
  EXPECT_LT(peak, 3.6f);
  EXPECT_TRUE(p->IsGrounded());
  EXPECT_NEAR(p->transform()->position().y, 0.f, 0.05f) << "back on the floor";

  p->TriggerAction(1.f);
  jump->Jump();
  EXPECT_EQ(jumps, 1) << "not in an action";
}

TEST_F(PlayerMovementModesTest, WaterUnderThePlayerMakesItSwimThroughTheShoreAndOutAgain) {
  Floor();
  Box("Lake", {0, 0.03f, 10}, {10, 0.06f, 10}, 4);  // water on the floor
  // Spans z 4.3 to 4.7, just before the lake's edge at z = 5, so the way to the water leads
  // through it.
  Box("Shore", {0, 1, 4.5f}, {10, 3, 0.4f}, 14);    // holds back all but swimmers
  Box("Crate", {8, 0.5f, 4.5f}, {1, 1, 1}, 0);
  PlayerCharacter* p = Mover({0, 0, 0});
  auto* swim = p->GetComponent<PlayerCharacterSwim>();
  CameraRig({0, 8, -10}, {0, 1, 0});  // looking along +z
  Frames(2);
  // The pair is switched off for the player's layer before it ever swims, as it must pass the
  // shore to reach the water.
  EXPECT_FALSE(Physics::LayersCollide(kPlayerLayer, 14));
  EXPECT_TRUE(Physics::LayersCollide(0, 14)) << "only the swimmer's own layer";
  EXPECT_FALSE(p->IsSwimming());
  const float walk_speed = p->GetMoveSpeed();

  Frame([] { Input::InjectKeyDown(KeyCode::W); });
  // The cap ends the loop after 200 frames, 4 s, should the water never be reached, and the assert
  // below reports where the player stood.
  int frames = 0;
  while (!p->IsSwimming() && frames++ < 200) Frame();
  ASSERT_TRUE(p->IsSwimming()) << "at " << ToString(p->transform()->position());
  EXPECT_GT(p->transform()->position().z, 4.5f) << "through the shore";
  EXPECT_TRUE(p->IsDoingAction()) << "a short splash holds it";
  EXPECT_FLOAT_EQ(p->GetMoveSpeed(), swim->swim_speed);
  EXPECT_LT(p->GetMoveSpeed(), walk_speed);
  Frames(15);
  EXPECT_FALSE(p->IsDoingAction());
  EXPECT_NEAR(Model(p)->transform()->local_position().y, -1.f, 0.01f) << "the model sank";
  float lowest = 99.f;
  // Three more seconds with W held, long enough for a player without footing to sink through the
  // bed and show up in lowest.
  for (int i = 0; i < 150; ++i) {
    Frame();
    lowest = std::min(lowest, p->transform()->position().y);
  }
  EXPECT_GT(lowest, -0.01f) << "on the lake's bed, never through it";
  EXPECT_TRUE(p->IsSwimming());

  // Jumping is for the dry land.
  p->GetComponent<PlayerCharacterJump>()->Jump();
  EXPECT_FALSE(p->IsJumping());

  Frame([] { Input::InjectKeyUp(KeyCode::W); });
  Frame([] { Input::InjectKeyDown(KeyCode::S); });
  frames = 0;
  while (p->IsSwimming() && frames++ < 600) Frame();
  EXPECT_FALSE(p->IsSwimming()) << "out at " << ToString(p->transform()->position());
  // Swimming ends at the lake's near edge, z = 5, with a little slack.
  EXPECT_LT(p->transform()->position().z, 5.1f);
  Frames(15);
  EXPECT_NEAR(Model(p)->transform()->local_position().y, 0.f, 0.01f);
  EXPECT_FLOAT_EQ(p->GetMoveSpeed(), walk_speed);
}

TEST_F(PlayerMovementModesTest, TheGamepadsSouthButtonAndTheTouchJumpButtonJumpAsTheKeyDoes) {
  Floor();
  PlayerCharacter* p = Mover({0, 0, 0});
  p->GetComponent<PlayerControls>()->LinkGamepad(0);
  scene()->BeginBuild();
  GameObject* go = scene()->CreateObject("Jump");
  go->AddComponent<Button>();
  go->AddComponent<TouchActionButton>()->action = TouchAction::Jump;
  scene()->EndBuild();
  Frames(5);
  EXPECT_FALSE(p->IsJumping());
  Frame([] { Input::InjectGamepadConnected(0, true); });
  Frames(2);
  Frame([] { Input::InjectGamepadButton(0, GamepadButton::A, true); });
  // A further frame gives the player a step in which the button is already down.
  Frame();
  EXPECT_TRUE(p->IsJumping()) << "the south button";
  Frame([] { Input::InjectGamepadButton(0, GamepadButton::A, false); });
  // Leaves 1.2 s for the jump to end, as the stick and the touch button are to be tried from the
  // ground.
  Frames(60);
  ASSERT_TRUE(p->IsGrounded());
  Frame([] { Input::InjectGamepadAxis(0, GamepadAxis::LeftY, 1.f); });
  Frames(20);
  EXPECT_GT(p->transform()->position().z, 0.5f) << "the left stick walks";
  Frame([] { Input::InjectGamepadAxis(0, GamepadAxis::LeftY, 0.f); });
  Frames(40);

  ASSERT_TRUE(p->IsGrounded());
  // Press runs the button's handler at once: the jump has begun before another frame passes.
  go->GetComponent<Button>()->Press();
  EXPECT_TRUE(p->IsJumping()) << "the touch button";
}

// ladder stays null until a test calls SetUpLadder, which also lays the floor.
class LadderClimbTest : public PlayerMovementModesTest {
 protected:
  // A ladder at the origin against a 3-unit rock behind it (+z), its top landing on the rock.
  void SetUpLadder() {
    Floor();
    // Fills z 0.5 to 3.5 and y 0 to 3, so the ladder's +z side is walled off and its top is level
    // with the rock's.
    Box("Rock", {0, 1.5f, 2}, {4, 3, 3}, 9);
    scene()->BeginBuild();
    GameObject* go = scene()->CreateObject("Ladder");
    go->AddComponent<Selectable>();
    ladder = go->AddComponent<Ladder>();
    ladder->top_jump_offset = {0, 0.2f, 1.5f};  // ahead of the climber facing the ladder: onto the rock
    auto* rails = go->AddComponent<BoxCollider>();
    rails->SetSize({0.8f, 3.f, 0.1f});
    rails->SetCenter({0, 1.5f, 0});
    rails->SetTrigger(true);
    scene()->EndBuild();
  }
  Ladder* ladder = nullptr;
};

TEST_F(LadderClimbTest, ClimbingUpReachesTheTopLandingAndClimbingDownLetsGoAtTheBottom) {
  SetUpLadder();
  PlayerCharacter* p = Mover({0, 0, -1.5f});
  CameraRig({0, 8, -10}, {0, 1, 0});
  auto* climb = p->GetComponent<PlayerCharacterClimb>();
  Frames(30);  // the half second between ladders
  // The climb goes on the side that is open; with the front walled off by the rock the climber is
  // put at negative z.
  ASSERT_TRUE(ladder->IsFrontBlocked());

  ladder->GetComponent<Selectable>()->Use(p, ladder->transform()->position());
  ASSERT_TRUE(p->IsClimbing());
  EXPECT_FALSE(p->IsMovementEnabled());
  EXPECT_NEAR(p->transform()->position().z, -0.5f, 1e-3f) << "on the free side, climb_offset away";
  Frame([] { Input::InjectKeyDown(KeyCode::Space); });
  Frame([] { Input::InjectKeyUp(KeyCode::Space); });
  EXPECT_TRUE(p->IsClimbing()) << "the action key right away does not let go";

  Frame([] { Input::InjectKeyDown(KeyCode::W); });
  Frames(10);
  EXPECT_TRUE(p->IsMoving());
  // The frame that pressed W and the ten after it make 11 steps of 0.02 s at climb_speed.
  EXPECT_NEAR(p->transform()->position().y, 11 * 0.02f * climb->climb_speed, 0.05f);
  int frames = 0;
  while (p->IsClimbing() && frames++ < 200) Frame();
  Frame([] { Input::InjectKeyUp(KeyCode::W); });
  ASSERT_FALSE(p->IsClimbing());
  EXPECT_TRUE(p->IsMovementEnabled());
  Frames(30);
  const Vec3 top = p->transform()->position();
  EXPECT_NEAR(top.y, 3.f, 0.1f) << "standing on the rock";
  EXPECT_GT(top.z, 0.5f);

  // Back down from the top: the ladder is taken again only after half a second.
  p->PlaceGamePlayer({0, 2.f, -0.5f});
  // Calls Climb directly and after more than half a second off the ladder, so the wait does not
  // refuse it.
  climb->Climb(ladder);
  EXPECT_TRUE(p->IsClimbing());
  Frame([] { Input::InjectKeyDown(KeyCode::S); });
  frames = 0;
  while (p->IsClimbing() && frames++ < 200) Frame();
  Frame([] { Input::InjectKeyUp(KeyCode::S); });
  EXPECT_FALSE(p->IsClimbing());
  EXPECT_LT(p->transform()->position().y, 0.2f) << "let go at the bottom";
  // One frame after the loop saw the climb end, far short of the half second.
  climb->Climb(ladder);
  EXPECT_FALSE(p->IsClimbing()) << "too soon after letting go";
}

TEST_F(LadderClimbTest, TheActionKeyLetsGoAfterTheGuardAndAGoneLadderDropsTheClimber) {
  SetUpLadder();
  PlayerCharacter* p = Mover({0, 0, -1.5f});
  Frames(30);
  ladder->ClimbLadder(p);
  ASSERT_TRUE(p->IsClimbing());
  // 0.6 s on the ladder outlasts the guard against letting go, so the same key press that was
  // ignored in the test above now works.
  Frames(30);
  Frame([] { Input::InjectKeyDown(KeyCode::Space); });
  Frame([] { Input::InjectKeyUp(KeyCode::Space); });
  EXPECT_FALSE(p->IsClimbing());

  Frames(30);
  ladder->ClimbLadder(p);
  ASSERT_TRUE(p->IsClimbing());
  // The ladder goes while it is climbed: the climb has to end and hand movement back with no key
  // pressed. ladder must not be used after this.
  Destroy(ladder->gameObject());
  Frames(2);
  EXPECT_FALSE(p->IsClimbing());
  EXPECT_TRUE(p->IsMovementEnabled());
}

class RideTest : public PlayerMovementModesTest {
 protected:
  // Builds a horse that its Character moves: without gravity and with rotation frozen, physics
  // neither drops nor tips it. The rider sits on the seat, a child that travels along with the
  // horse, and the hp lets a test kill it.
  AnimalRide* Mount(const Vec3& pos) {
    scene()->BeginBuild();
    GameObject* go = scene()->CreateObject("Horse");
    go->transform()->SetPosition(pos);
    auto* body = go->AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    body->SetFreezeRotation(true);
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize({0.8f, 1.4f, 1.8f});
    box->SetCenter({0, 0.7f, 0});
    go->AddComponent<Selectable>();
    go->AddComponent<Destructible>()->hp = 50;
    auto* c = go->AddComponent<Character>();
    // Differs from ride_speed so the tests can tell which of the two is in force: 2 unridden, 6
    // with a rider.
    c->move_speed = 2.f;
    auto* ride = go->AddComponent<AnimalRide>();
    ride->ride_speed = 6.f;
    GameObject* seat = scene()->CreateObject("Seat", go);
    seat->transform()->SetLocalPosition({0, 1.1f, 0});
    ride->ride_root = seat;
    scene()->EndBuild();
    return ride;
  }
};

TEST_F(RideTest, ARiderSitsOnTheSeatRidesAtRideSpeedAlongTheCameraAndGetsOffBeside) {
  Floor();
  AnimalRide* horse = Mount({0, 0, 1.5f});
  PlayerCharacter* p = Mover({0, 0, 0});
  CameraRig({-10, 8, 0}, {0, 1, 0});  // looking along +x
  auto* ride = p->GetComponent<PlayerCharacterRide>();
  Frames(5);
  ride->RideNearest();
  ASSERT_TRUE(p->IsRiding());
  EXPECT_EQ(horse->GetRider(), p);
  EXPECT_FALSE(p->IsMovementEnabled());
  EXPECT_FLOAT_EQ(horse->GetCharacter()->move_speed, 6.f);
  ride->RideAnimal(horse);
  EXPECT_TRUE(ride->IsRiding()) << "already riding";

  Frame([] { Input::InjectKeyDown(KeyCode::W); });
  // Lets the horse turn and get up to speed before the measured stretch of 50 frames, which is
  // exactly 1 s; hence the division by 1.
  Frames(30);
  const Vec3 from = horse->transform()->position();
  Frames(50);
  const Vec3 to = horse->transform()->position();
  Frame([] { Input::InjectKeyUp(KeyCode::W); });
  EXPECT_NEAR((to.x - from.x) / 1.f, 6.f, 0.4f) << "ride speed, units per second";
  EXPECT_NEAR(to.z, from.z, 0.1f) << "along the camera's forward";
  EXPECT_TRUE(p->IsMoving()) << "the mount's";
  EXPECT_LT(Distance(p->transform()->position(), horse->GetRideRoot()), 0.2f) << "on the seat";
  // GetPosition gives the horse's place on the ground while the player's transform is on the seat.
  // to was read a frame before W came up, and 6 * 0.02 = 0.12 of travel stays inside the
  // tolerance.
  EXPECT_LT(Distance(p->GetPosition(), to), 0.2f);
  // A save made now keeps the rider beside the mount, where it steps off,
  // rather than the mount's own place inside its body.
  ASSERT_NE(p->Data(), nullptr);
  const Vec3 saved = p->Data()->position;
  const Vec3 under = horse->transform()->position();
  const float saved_beside = Distance(Vec3(saved.x, 0, saved.z), Vec3(under.x, 0, under.z));
  EXPECT_GT(saved_beside, 0.8f);
  EXPECT_LT(saved_beside, 2.f);
  EXPECT_NEAR(saved.y, under.y, 0.05f) << "on the ground, not on the seat";

  Frames(30);
  p->OnClickFloor({20, 0, 20});  // a click while riding steers the mount
  // The jump key gets a rider off instead of jumping.
  Frame([] { Input::InjectKeyDown(KeyCode::LeftControl); });
  Frame([] { Input::InjectKeyUp(KeyCode::LeftControl); });
  ASSERT_FALSE(p->IsRiding());
  EXPECT_FALSE(p->IsAutoMove()) << "the rider does not walk off after that click";
  EXPECT_EQ(horse->GetRider(), nullptr);
  EXPECT_FLOAT_EQ(horse->GetCharacter()->move_speed, 2.f) << "its own speed again";
  EXPECT_TRUE(p->IsMovementEnabled());
  Frames(20);
  const Vec3 off = p->transform()->position();
  const Vec3 mount = horse->transform()->position();
  const float beside = Distance(Vec3(off.x, 0, off.z), Vec3(mount.x, 0, mount.z));
  EXPECT_GT(beside, 0.8f);
  EXPECT_LT(beside, 2.f);
  EXPECT_NEAR(off.y, 0.f, 0.05f) << "on the ground";
}

TEST_F(RideTest, AMountThatDiesUnderItsRiderDropsItTheNextFrame) {
  Floor();
  AnimalRide* horse = Mount({0, 0, 2});
  PlayerCharacter* p = Mover({0, 0, 0});
  Frames(2);
  const ActionRide ride;
  Selectable* select = horse->GetComponent<Selectable>();
  EXPECT_TRUE(ride.CanDoAction(p, select));
  // The crate can be selected but has no AnimalRide, so the action is refused for it.
  EXPECT_FALSE(ride.CanDoAction(p, Box("Crate", {5, 0.5f, 5}, {1, 1, 1})->AddComponent<Selectable>()));
  ride.DoAction(p, select);  // what using the horse does
  ASSERT_TRUE(p->IsRiding());
  p->GetComponent<PlayerCharacterJump>()->Jump();
  EXPECT_FALSE(p->IsJumping()) << "no jumping from the saddle";
  horse->GetComponent<Destructible>()->Kill();
  // The rider drops off with no key pressed and gets its movement back within this one frame.
  Frame();
  EXPECT_FALSE(p->IsRiding());
  EXPECT_TRUE(p->IsMovementEnabled());
}

}  // namespace
