// The follow camera: offset, orbit, zoom, free look, shake and the lock.

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerControls.h"
#include "player/PlayerControlsMouse.h"
#include "player/PlayerTestUtil.h"
#include "player/TheCamera.h"

using namespace engine;
using namespace Kestrin;

namespace {

class TheCameraTest : public test::PlayerTest {
 protected:
  // The player comes first because the rig takes its follow offset from it. That offset, (0, 6,
  // -8), is 10 units long, which the zoom test relies on.
  void SetUp() override {
    PlayerTest::SetUp();
    Floor();
    p = Player({0, 0, 0});
    cam = CameraRig({0, 6, -8}, {0, 0, 0});
    Frame();
  }
  Vec3 Offset() const { return cam->transform()->position() - p->transform()->position(); }
  PlayerCharacter* p = nullptr;
  TheCamera* cam = nullptr;
};

TEST_F(TheCameraTest, FollowsTheFirstPlayerAtItsOffsetAndSmoothsWhenAsked) {
  p->transform()->SetPosition({5, 0, 2});
  // Smoothing is off in the rig, so one frame is enough for the exact offset.
  Frame();
  EXPECT_NEAR(Distance(Offset(), {0, 6, -8}), 0.f, 1e-3f);
  EXPECT_NEAR(Distance(cam->GetTargetPos(), {5, 0, 2}), 0.f, 1e-3f);
  // The camera looks along +z when flattened to the ground, so 2 units ahead of the target at (5,
  // 0, 2) is (5, 0, 4).
  EXPECT_NEAR(Distance(cam->GetTargetPosOffsetFace(2.f), Vec3(5, 0, 4)), 0.f, 1e-3f);

  cam->smooth_camera = true;
  p->transform()->SetPosition({10, 0, 2});
  Frame();
  const float lag = Distance(Offset(), {0, 6, -8});
  EXPECT_GT(lag, 1.f);  // a frame later it is still catching up
  Seconds(1.f);
  EXPECT_NEAR(Distance(Offset(), {0, 6, -8}), 0.f, 0.02f);
}

TEST_F(TheCameraTest, ZoomStopsAtHalfAndDoubleTheOffset) {
  // More wheel steps than the zoom needs, so the value must stop at its limit. The second run goes
  // from one limit to the other, where the zoom is negative and the distance is 20.
  Frames(10, [] { Input::InjectWheel({0, 1}); });
  EXPECT_EQ(cam->current_zoom, cam->zoom_in_max);
  EXPECT_NEAR(Magnitude(Offset()), 5.f, 1e-3f);  // 10 halved
  Frames(10, [] { Input::InjectWheel({0, -1}); });
  EXPECT_EQ(cam->current_zoom, -cam->zoom_out_max);
  EXPECT_NEAR(Magnitude(Offset()), 20.f, 1e-3f);
}

TEST_F(TheCameraTest, KeysTurnTheCameraAroundThePlayerAndInversionSparesTheTwist) {
  Frame([] { Input::InjectKeyDown(KeyCode::E); });
  // The key stays down after the first frame, so this makes 50 frames of 0.02 seconds.
  Frames(49);  // 1 s at 90 degrees a second
  const Vec3 o = Offset();
  EXPECT_NEAR(o.y, 6.f, 1e-3f);
  // A quarter turn about up: the camera moves from behind to the player's left.
  EXPECT_NEAR(SignedAngle(Vec3(0, 0, -8), Vec3(o.x, 0, o.z), vec3::up), 90.f, 0.5f);
  EXPECT_NEAR(Angle(cam->GetFacingFront(), vec3::right), 0.f, 0.5f);
  // Movement follows the camera's yaw.
  EXPECT_NEAR(Angle(cam->GetRotation() * vec3::forward, vec3::right), 0.f, 0.5f);
  Frame([] { Input::InjectKeyUp(KeyCode::E); });

  cam->inverted_rotate = true;
  const Vec3 before = Offset();
  Frame([] { Input::InjectKeyDown(KeyCode::E); });
  // Ten frames with the key down are 0.2 seconds, so 18 degrees, now in the opposite direction.
  Frames(9);
  EXPECT_NEAR(SignedAngle(Vec3(before.x, 0, before.z), Vec3(Offset().x, 0, Offset().z), vec3::up), -18.f, 0.5f);
  Frame([] { Input::InjectKeyUp(KeyCode::E); });
  // A counter-clockwise twist of 10 degrees turns it as without inversion.
  const Vec3 mid = Offset();
  // This frame only puts the two fingers down, 100 pixels apart, which gives the twist its
  // starting angle.
  Frame([] {
    Input::InjectTouch(0, TouchPhase::Began, {600, 300});
    Input::InjectTouch(1, TouchPhase::Began, {700, 300});
  });
  // Moves the second finger 10 degrees round the first at the same distance, so the gesture is a
  // pure twist with no pinch in it.
  const Vec2 twisted = Vec2(600, 300) + Vec2(std::cos(10.f * kDeg2Rad), std::sin(10.f * kDeg2Rad)) * 100.f;
  Frame([&] { Input::InjectTouch(1, TouchPhase::Moved, twisted); });
  EXPECT_NEAR(SignedAngle(Vec3(mid.x, 0, mid.z), Vec3(Offset().x, 0, Offset().z), vec3::up),
              10.f * cam->rotate_speed_touch * kDt, 0.05f);
}

TEST_F(TheCameraTest, AShakeStaysWithinFourHundredthsPerAxis) {
  cam->Shake(2.f, 0.5f);
  float most = 0.f;
  // The 30 frames last 0.6 seconds, longer than the 0.5 second shake, so the timer has run out by
  // the end. The largest shift is kept to prove that the camera did shake, as the upper bounds
  // alone would also pass for a still one.
  for (int i = 0; i < 30; ++i) {
    Frame();
    const Vec3 d = Offset() - Vec3(0, 6, -8);
    most = std::max({most, std::abs(d.x), std::abs(d.y), std::abs(d.z)});
    EXPECT_LE(std::abs(d.x), 0.04f + 1e-5f);
    EXPECT_LE(std::abs(d.y), 0.04f + 1e-5f);
    EXPECT_NEAR(d.z, 0.f, 1e-5f);
  }
  EXPECT_GT(most, 0.01f);
  EXPECT_LE(cam->shake_timer, 0.f);
  Frame();
  EXPECT_NEAR(Distance(Offset(), {0, 6, -8}), 0.f, 1e-4f);
}

TEST_F(TheCameraTest, FreeLookPitchesUntilTheViewWouldTipOver) {
  cam->freelook_mode = FreelookMode::Always;
  cam->freelook_speed_x = 90.f;
  cam->freelook_speed_y = 90.f;
  Frame();
  EXPECT_TRUE(cam->IsLocked());
  EXPECT_TRUE(cam->IsFreeRotation());
  EXPECT_TRUE(Input::cursor_locked());
  EXPECT_FALSE(Input::cursor_visible());
  // Dragging up for a long time: the view lifts, then stops short of the vertical.
  Frames(200, [] { Input::InjectPointerDelta({0, 50}); });
  const GameObject* target = cam->target_transform.get();
  ASSERT_TRUE(target);
  // The y of the up vector is the cosine of the tilt, so 0.2 to 0.4 means a view tilted between
  // about 66 and 78 degrees.
  EXPECT_GE(target->transform()->up().y, 0.2f);
  EXPECT_LT(target->transform()->up().y, 0.4f);
  const Quat held = cam->transform()->rotation();
  // Further dragging at the limit must leave the view where it is.
  Frames(20, [] { Input::InjectPointerDelta({0, 50}); });
  EXPECT_NEAR(Angle(cam->transform()->rotation(), held), 0.f, 0.5f);

  // Never: no lock and no free rotation, even with a gamepad.
  cam->freelook_mode = FreelookMode::Never;
  // A gamepad is switched on to show that Never still wins, and off again below so that it does
  // not affect the Hold checks.
  PlayerControls::Get(0)->gamepad_controls = true;
  Frame();
  EXPECT_FALSE(cam->IsLocked());
  EXPECT_FALSE(cam->IsFreeRotation());
  EXPECT_FALSE(Input::cursor_locked());
  // Hold: locked while the right button is held on the world.
  cam->freelook_mode = FreelookMode::Hold;
  PlayerControls::Get(0)->gamepad_controls = false;
  Frame([] {
    Input::InjectPointerMove({640, 360});
    Input::InjectMouseButton(1, true);
  });
  EXPECT_TRUE(cam->IsLocked());
  Frame([] { Input::InjectMouseButton(1, false); });
  EXPECT_FALSE(cam->IsLocked());
  // Toggle: a right click flips it.
  cam->freelook_mode = FreelookMode::Toggle;
  // The Hold step ended unlocked, so this press locks. The release changes nothing, and the next
  // press unlocks.
  Frame([] { Input::InjectMouseButton(1, true); });
  EXPECT_TRUE(cam->IsLocked());
  Frame([] { Input::InjectMouseButton(1, false); });
  EXPECT_TRUE(cam->IsLocked());
  Frame([] { Input::InjectMouseButton(1, true); });
  EXPECT_FALSE(cam->IsLocked());
}

}  // namespace
