/*
 * Fixes the conventions of the math helpers by example: a left-handed world, angles in degrees,
 * and rotation order z, x, y. Rotations are compared by the angle between them or by where they
 * send an axis, since one rotation can be written as several quaternions or angle triples. The
 * remaining tests cover the limits of stepping, smoothing and rounding, such as zero vectors,
 * overshoot and ties.
 */
#include <gtest/gtest.h>

#include "engine/core/Math.h"

using namespace engine;

namespace {
// The tolerance applies to each component separately, not to the distance between the points.
void ExpectVec(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Math, EulerTurnsAxesLeftHanded) {
  ExpectVec(Euler(0, 90, 0) * vec3::forward, vec3::right);
  ExpectVec(Euler(90, 0, 0) * vec3::forward, vec3::down);
  ExpectVec(Euler(0, 0, 90) * vec3::right, vec3::up);
}

TEST(Math, EulerAppliesZThenXThenY) {
  // z first (right -> up), then x (up -> forward), then y (forward -> right).
  ExpectVec(Euler(90, 90, 90) * vec3::right, vec3::right);
  // The rightmost factor acts first, so this turns 10 about z, then 20 about x, then 30 about y.
  Quat composed = Euler(0, 30, 0) * Euler(20, 0, 0) * Euler(0, 0, 10);
  Quat direct = Euler(20, 30, 10);
  EXPECT_LT(Angle(composed, direct), 1e-3f);
}

TEST(Math, EulerAnglesRoundTrip) {
  for (Vec3 e : {Vec3(10, 20, 30), Vec3(350, 45, 5), Vec3(0, 270, 0), Vec3(80, 10, 200)}) {
    Vec3 back = EulerAngles(Euler(e));
    // The angles may come back as a different triple for the same rotation, so the rotations are
    // compared and not the numbers.
    EXPECT_LT(Angle(Euler(back), Euler(e)), 1e-2f) << ToString(e) << " -> " << ToString(back);
  }
  ExpectVec(EulerAngles(Euler(10, 20, 30)), Vec3(10, 20, 30), 1e-3f);
}

TEST(Math, LookRotationFacesForwardWithUp) {
  ExpectVec(LookRotation(vec3::right) * vec3::forward, vec3::right);
  ExpectVec(LookRotation(vec3::right) * vec3::up, vec3::up);
  EXPECT_LT(Angle(LookRotation(vec3::right), Euler(0, 90, 0)), 1e-3f);
  Vec3 dir = glm::normalize(Vec3(1, -1, 2));
  ExpectVec(LookRotation(dir) * vec3::forward, dir);
  // Looking straight up still yields a valid rotation.
  ExpectVec(LookRotation(vec3::up) * vec3::forward, vec3::up);
  // A zero vector has no direction to face and gives the identity.
  EXPECT_EQ(LookRotation(vec3::zero), QuatIdentity());
}

TEST(Math, SlerpAndRotateTowards) {
  Quat a = QuatIdentity(), b = Euler(0, 90, 0);
  EXPECT_NEAR(Angle(a, Slerp(a, b, 0.5f)), 45.f, 1e-3f);
  EXPECT_NEAR(Angle(a, Slerp(a, b, 2.f)), 90.f, 1e-3f);  // clamped
  EXPECT_NEAR(Angle(a, RotateTowards(a, b, 30.f)), 30.f, 1e-3f);
  // The full turn is 90 degrees, so a step of 200 stops at the target.
  EXPECT_LT(Angle(b, RotateTowards(a, b, 200.f)), 1e-3f);
  EXPECT_NEAR(Angle(Euler(0, 0, 0), Euler(0, 180, 0)), 180.f, 1e-3f);
}

TEST(Math, VectorHelpers) {
  ExpectVec(MoveTowards(Vec3(0), Vec3(10, 0, 0), 3.f), Vec3(3, 0, 0));
  // The target is 1 away and the step is 3: the result lands on the target, not beyond it.
  ExpectVec(MoveTowards(Vec3(0), Vec3(1, 0, 0), 3.f), Vec3(1, 0, 0));
  EXPECT_FLOAT_EQ(MoveTowards(5.f, 0.f, 2.f), 3.f);
  EXPECT_NEAR(Angle(vec3::forward, vec3::right), 90.f, 1e-4f);
  // An angle to a zero vector is defined as 0, not NaN.
  EXPECT_NEAR(Angle(vec3::forward, Vec3(0)), 0.f, 1e-6f);
  EXPECT_NEAR(SignedAngle(vec3::forward, vec3::right, vec3::up), 90.f, 1e-4f);
  EXPECT_NEAR(SignedAngle(vec3::forward, vec3::left, vec3::up), -90.f, 1e-4f);
  ExpectVec(ProjectOnPlane(Vec3(1, 2, 3), vec3::up), Vec3(1, 0, 3));
  ExpectVec(ProjectOnPlane(Vec3(1, 2, 3), Vec3(0)), Vec3(1, 2, 3));
  // The short way from 350 to 10 crosses 360, so it is +20 and not -340. A step of 5 therefore
  // goes up to 355.
  EXPECT_NEAR(DeltaAngle(350.f, 10.f), 20.f, 1e-4f);
  EXPECT_NEAR(MoveTowardsAngle(350.f, 10.f, 5.f), 355.f, 1e-4f);
}

TEST(Math, SmoothDampReachesTargetWithoutOvershoot) {
  float x = 0.f, v = 0.f;
  float max_seen = 0.f;
  for (int i = 0; i < 300; ++i) {
    // The velocity is updated by the call and must be kept between frames. 300 steps of 1/60 make
    // 5 seconds, long against the smooth time of 0.3.
    x = SmoothDamp(x, 10.f, v, 0.3f, 1.f / 60.f);
    max_seen = std::max(max_seen, x);
  }
  EXPECT_NEAR(x, 10.f, 1e-3f);
  EXPECT_LE(max_seen, 10.f);
  Vec3 p(0), pv(0);
  for (int i = 0; i < 300; ++i) p = SmoothDamp(p, Vec3(5, 0, -5), pv, 0.2f, 1.f / 60.f);
  ExpectVec(p, Vec3(5, 0, -5), 1e-3f);
}

TEST(Math, RoundHalfEven) {
  struct Case {
    double in;
    int out;
  };
  // Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, also below zero. Just off the
  // tie, 2.5001 gives 3 as usual.
  for (Case c : {Case{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2}, {2.4999, 2},
                 {2.5001, 3}, {49.5, 50}, {50.5, 50}, {7.0, 7}})
    EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
}
