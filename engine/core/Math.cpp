/*
 * Implements the rotation, vector and smoothing helpers on top of glm, taking and giving angles in
 * degrees. Directions for the rotation builders pass through SafeNormalize, which turns a too
 * short vector into exact zero; the builders test for that and fall back to identity or a default
 * axis instead of dividing by zero. The functions keep no state: the springs carry their velocity
 * through the caller's reference.
 */
#include "engine/core/Math.h"

#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

Quat AngleAxis(float degrees, const Vec3& axis) {
  Vec3 n = SafeNormalize(axis);
  if (n == vec3::zero) return QuatIdentity();
  return glm::angleAxis(degrees * kDeg2Rad, n);
}

Quat Euler(float x, float y, float z) {
  // glm's positive rotations about each axis match the left-handed convention
  // used here (y turns forward into right), so only the order matters.
  return AngleAxis(y, vec3::up) * AngleAxis(x, vec3::right) * AngleAxis(z, vec3::forward);
}

// Brings -90 to 270, and turns anything within 0.0001 below a full turn into 0, so rounding noise
// just under zero does not read as 359.9999.
static float Wrap360(float a) {
  a = std::fmod(a, 360.f);
  if (a < 0.f) a += 360.f;
  if (a >= 360.f - 1e-4f) a = 0.f;
  return a;
}

Vec3 EulerAngles(const Quat& q_in) {
  Quat q = glm::normalize(q_in);
  // Rotation matrix of y * x * z; read the angles back from its elements.
  glm::mat3 m = glm::mat3_cast(q);
  // m[col][row]
  float sx = -m[2][1];  // element (row 1, col 2)
  // Rounding can push the sine just past 1, where asin gives NaN.
  sx = std::clamp(sx, -1.f, 1.f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.9999f) {
    // Both arguments carry the same factor cos x, which is positive here and cancels in atan2.
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: fold z into y.
    y = std::atan2(-m[0][2], m[0][0]);
    // Only y and z combined can be known here. With z as 0 the first column is (cos y, 0, -sin y),
    // which the line above reads.
    z = 0.f;
  }
  return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
  Vec3 f = SafeNormalize(forward);
  if (f == vec3::zero) return QuatIdentity();
  Vec3 u = SafeNormalize(up);
  if (u == vec3::zero) u = vec3::up;
  Vec3 r = glm::cross(u, f);
  if (SqrMagnitude(r) < 1e-10f) {
    // Forward parallel to up: any perpendicular up will do.
    Vec3 alt = std::abs(f.y) < 0.9f ? vec3::up : vec3::forward;
    if (std::abs(glm::dot(alt, f)) > 0.9f) alt = vec3::right;
    r = glm::cross(alt, f);
  }
  // The cross product is only as long as the sine of the angle between the two directions.
  r = glm::normalize(r);
  Vec3 real_up = glm::cross(f, r);
  glm::mat3 m(r, real_up, f);  // columns: local x, y, z in world space
  return glm::normalize(glm::quat_cast(m));
}

Quat SlerpUnclamped(const Quat& a, const Quat& b, float t) {
  return glm::normalize(glm::slerp(a, b, t));
}

Quat Slerp(const Quat& a, const Quat& b, float t) { return SlerpUnclamped(a, b, Clamp01(t)); }

float Angle(const Quat& a, const Quat& b) {
  // q and -q are the same rotation, hence abs. The dot product is the cosine of half the angle;
  // rotations less than about 0.16 degrees apart count as equal.
  float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.f);
  return d > 1.f - 1e-6f ? 0.f : 2.f * std::acos(d) * kRad2Deg;
}

Quat RotateTowards(const Quat& from, const Quat& to, float max_degrees) {
  float angle = Angle(from, to);
  if (angle == 0.f) return to;
  return SlerpUnclamped(from, to, std::min(1.f, max_degrees / angle));
}

Quat FromToRotation(const Vec3& from, const Vec3& to) {
  Vec3 a = SafeNormalize(from), b = SafeNormalize(to);
  if (a == vec3::zero || b == vec3::zero) return QuatIdentity();
  float d = glm::dot(a, b);
  if (d > 1.f - 1e-6f) return QuatIdentity();
  if (d < -1.f + 1e-6f) {
    // Opposite directions leave the axis open: take one perpendicular to a, crossing with up when
    // a lies along right.
    Vec3 axis = glm::cross(vec3::right, a);
    if (SqrMagnitude(axis) < 1e-6f) axis = glm::cross(vec3::up, a);
    return AngleAxis(180.f, axis);
  }
  return glm::normalize(glm::rotation(a, b));
}

float Angle(const Vec3& from, const Vec3& to) {
  float denom = std::sqrt(SqrMagnitude(from) * SqrMagnitude(to));
  if (denom < 1e-15f) return 0.f;
  float d = std::clamp(glm::dot(from, to) / denom, -1.f, 1.f);
  return std::acos(d) * kRad2Deg;
}

float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
  float a = Angle(from, to);
  // Only the sign is used, so axis may have any length; forward to right about up gives +90.
  float s = glm::dot(axis, glm::cross(from, to));
  return s < 0.f ? -a : a;
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float max_delta) {
  Vec3 d = target - current;
  float len = Magnitude(d);
  if (len <= max_delta || len == 0.f) return target;
  return current + d / len * max_delta;
}

float MoveTowards(float current, float target, float max_delta) {
  if (std::abs(target - current) <= max_delta) return target;
  return current + (target > current ? max_delta : -max_delta);
}

float DeltaAngle(float current, float target) {
  // From 350 to 10, -340 repeats to 20; from 10 to 350, 340 becomes -20.
  float d = Repeat(target - current, 360.f);
  if (d > 180.f) d -= 360.f;
  return d;
}

float MoveTowardsAngle(float current, float target, float max_delta) {
  float d = DeltaAngle(current, target);
  if (-max_delta < d && d < max_delta) return target;
  // Aims at current + d, not target, to go the short way: 350 towards 10 by 5 gives 355, and the
  // result is not wrapped.
  return MoveTowards(current, current + d, max_delta);
}

Vec3 ProjectOnPlane(const Vec3& v, const Vec3& n) {
  float sq = SqrMagnitude(n);
  if (sq < 1e-15f) return v;
  // Dividing by the squared length spares normalizing n first.
  return v - n * (glm::dot(v, n) / sq);
}

Vec3 Project(const Vec3& v, const Vec3& n) {
  float sq = SqrMagnitude(n);
  if (sq < 1e-15f) return vec3::zero;
  return n * (glm::dot(v, n) / sq);
}

Vec3 ClampMagnitude(const Vec3& v, float max_length) {
  float sq = SqrMagnitude(v);
  if (sq > max_length * max_length) return v / std::sqrt(sq) * max_length;
  return v;
}

Vec3 SafeNormalize(const Vec3& v) {
  float len = Magnitude(v);
  return len > kEpsilon ? v / len : vec3::zero;
}

float Distance(const Vec3& a, const Vec3& b) { return Magnitude(a - b); }
float Magnitude(const Vec3& v) { return std::sqrt(SqrMagnitude(v)); }
float SqrMagnitude(const Vec3& v) { return glm::dot(v, v); }
float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * Clamp01(t); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float InverseLerp(float a, float b, float v) { return a == b ? 0.f : Clamp01((v - a) / (b - a)); }
float Repeat(float t, float length) {
  // floor, unlike fmod, wraps negatives upward: -90 in 360 gives 270. The clamp catches rounding,
  // so length itself can come back.
  return std::clamp(t - std::floor(t / length) * length, 0.f, length);
}

float SmoothDamp(float current, float target, float& velocity, float smooth_time, float dt,
                 float max_speed) {
  smooth_time = std::max(0.0001f, smooth_time);
  float omega = 2.f / smooth_time;
  float x = omega * dt;
  // Approximates exp(-x), the decay of the spring over dt.
  float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float original_to = target;
  float max_change = max_speed * smooth_time;
  // Limiting the distance limits the speed; the spring then works towards a nearer goal, and
  // original_to keeps the real one.
  change = std::clamp(change, -max_change, max_change);
  target = current - change;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // True when out has passed the target, coming from below or above.
  if ((original_to - current > 0.f) == (out > original_to)) {  // never overshoot
    out = original_to;
    velocity = dt > 0.f ? (out - original_to) / dt : 0.f;
  }
  return out;
}

Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smooth_time,
                float dt, float max_speed) {
  smooth_time = std::max(0.0001f, smooth_time);
  float omega = 2.f / smooth_time;
  float x = omega * dt;
  float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
  Vec3 change = ClampMagnitude(current - target, max_speed * smooth_time);
  Vec3 original_to = target;
  Vec3 goal = current - change;
  Vec3 temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  Vec3 out = goal + (change + temp) * e;
  // A positive dot product means out lies beyond the target in the direction of travel.
  if (glm::dot(original_to - current, out - original_to) > 0.f) {
    out = original_to;
    velocity = dt > 0.f ? (out - original_to) / dt : vec3::zero;
  }
  return out;
}

int RoundHalfEven(double v) {
  double f = std::floor(v);
  double diff = v - f;
  if (diff > 0.5) return static_cast<int>(f) + 1;
  if (diff < 0.5) return static_cast<int>(f);
  // Exactly half: -2.5 has floor -3, which is odd, so the result is -2.
  long long i = static_cast<long long>(f);
  return static_cast<int>(i % 2 == 0 ? i : i + 1);
}

std::string ToString(const Vec3& v) {
  char buf[96];
  // %g keeps six significant digits: fine for reading, not enough to restore every float.
  std::snprintf(buf, sizeof buf, "[%g, %g, %g]", v.x, v.y, v.z);
  return buf;
}

std::string ToString(const Quat& q) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "[%g, %g, %g, %g]", q.x, q.y, q.z, q.w);
  return buf;
}

}  // namespace engine
