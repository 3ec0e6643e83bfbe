/*
 * Gives a sphere collider its Bullet shape, bounds and closest point, all from one scaled radius
 * so that they agree.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/content/Serialize.h"
#include "engine/physics/BulletUtil.h"

namespace engine {

KESTRIN_REFLECT_IMPL(SphereCollider)


namespace {
// Signs are dropped, so mirrored objects work: radius 0.5 at scale (1, -3, 2) gives 1.5.
float ScaledRadius(float radius, const Vec3& scale) {
  Vec3 s = glm::abs(scale);
  return std::abs(radius) * std::max({s.x, s.y, s.z});
}
}  // namespace

void SphereCollider::SetCenter(const Vec3& c) {
  center_ = c;
  ShapeChanged();
}

void SphereCollider::SetRadius(float r) {
  radius_ = r;
  ShapeChanged();
}

btCollisionShape* SphereCollider::CreateShape(const Vec3& scale) const {
  // The minimum keeps a zero radius or scale from making an empty shape.
  return new btSphereShape(std::max(ScaledRadius(radius_, scale), 1e-4f));
}

Bounds SphereCollider::LocalBounds(const Quat&, const Vec3& scale) const {
  Bounds b;
  b.extents = Vec3(ScaledRadius(radius_, scale));
  return b;
}

Vec3 SphereCollider::ClosestPointLocal(const Vec3& p, const Vec3& scale) const {
  float r = ScaledRadius(radius_, scale);
  float d = glm::length(p);
  // Also keeps d = 0 away from the division.
  if (d <= r) return p;
  return p * (r / d);
}

}  // namespace engine
