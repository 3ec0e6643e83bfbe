#pragma once
// Vectors, rotations and the helpers gameplay code leans on. The world is
// left-handed: x right, y up, z forward; angles are degrees at the API.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr float kDeg2Rad = 0.017453292519943295f;
inline constexpr float kRad2Deg = 57.29577951308232f;
inline constexpr float kEpsilon = 1e-5f;

namespace vec3 {
inline constexpr Vec3 zero{0.f, 0.f, 0.f};
inline constexpr Vec3 one{1.f, 1.f, 1.f};
inline constexpr Vec3 forward{0.f, 0.f, 1.f};
inline constexpr Vec3 back{0.f, 0.f, -1.f};
inline constexpr Vec3 right{1.f, 0.f, 0.f};
inline constexpr Vec3 left{-1.f, 0.f, 0.f};
inline constexpr Vec3 up{0.f, 1.f, 0.f};
inline constexpr Vec3 down{0.f, -1.f, 0.f};
}  // namespace vec3

inline Quat QuatIdentity() { return Quat(1.f, 0.f, 0.f, 0.f); }

// Rotation that applies z, then x, then y (all in degrees).
Quat Euler(float x, float y, float z);
inline Quat Euler(const Vec3& e) { return Euler(e.x, e.y, e.z); }
// Inverse of Euler: angles in [0, 360).
Vec3 EulerAngles(const Quat& q);
Quat AngleAxis(float degrees, const Vec3& axis);
// Rotation whose forward is `forward` and whose up is as close to `up` as possible.
Quat LookRotation(const Vec3& forward, const Vec3& up = vec3::up);
Quat Slerp(const Quat& a, const Quat& b, float t);  // t clamped to 0..1
Quat SlerpUnclamped(const Quat& a, const Quat& b, float t);
Quat RotateTowards(const Quat& from, const Quat& to, float max_degrees);
float Angle(const Quat& a, const Quat& b);  // degrees, 0..180
Quat FromToRotation(const Vec3& from, const Vec3& to);

float Angle(const Vec3& from, const Vec3& to);  // unsigned degrees, 0..180
float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis);
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float max_delta);
float MoveTowards(float current, float target, float max_delta);
float MoveTowardsAngle(float current, float target, float max_delta);
float DeltaAngle(float current, float target);  // shortest difference, -180..180
Vec3 ProjectOnPlane(const Vec3& v, const Vec3& plane_normal);
Vec3 Project(const Vec3& v, const Vec3& on_normal);
Vec3 ClampMagnitude(const Vec3& v, float max_length);
Vec3 SafeNormalize(const Vec3& v);  // zero stays zero
float Distance(const Vec3& a, const Vec3& b);
float Magnitude(const Vec3& v);
float SqrMagnitude(const Vec3& v);
Vec3 Lerp(const Vec3& a, const Vec3& b, float t);  // t clamped
float Lerp(float a, float b, float t);               // t clamped
float InverseLerp(float a, float b, float v);
float Clamp01(float v);
float Repeat(float t, float length);

// Critically damped spring toward target; velocity is carried between calls.
float SmoothDamp(float current, float target, float& velocity, float smooth_time, float delta_time,
                 float max_speed = 1e30f);
Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smooth_time,
                float delta_time, float max_speed = 1e30f);

// Rounds to the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
int RoundHalfEven(double v);

std::string ToString(const Vec3& v);
std::string ToString(const Quat& q);

}  // namespace engine
