#pragma once
// Conversions between our math types and Bullet's, for the physics sources.

#include <btBulletCollisionCommon.h>

#include "engine/core/Math.h"

namespace engine::bt {

inline btVector3 ToBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 FromBt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat FromBt(const btQuaternion& q) {
  Quat r;
  r.x = q.x();
  r.y = q.y();
  r.z = q.z();
  r.w = q.w();
  return r;
}
inline btTransform ToBt(const Vec3& p, const Quat& q) { return btTransform(ToBt(q), ToBt(p)); }

// What a collision object's user index says its user pointer is.
enum ObjectKind : int { kNone = 0, kCollider = 1, kBody = 2, kStaticCell = 3 };

}  // namespace engine::bt
