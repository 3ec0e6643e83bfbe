/*
 * Derives a capsule's Bullet shape, bounds and closest point from two scaled measures, the radius
 * and the half length of the inner segment. Each setter ends in ShapeChanged, which has a
 * registered collider rebuilt.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/content/Serialize.h"
#include "engine/physics/BulletUtil.h"

namespace engine {

KESTRIN_REFLECT_IMPL(CapsuleCollider)


void CapsuleCollider::SetCenter(const Vec3& c) {
  center_ = c;
  ShapeChanged();
}

void CapsuleCollider::SetRadius(float r) {
  radius_ = r;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
  height_ = h;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
  direction_ = axis;
  ShapeChanged();
}

Vec3 CapsuleCollider::Axis() const {
  Vec3 a(0.f);
  a[std::clamp(direction_, 0, 2)] = 1.f;
  return a;
}

float CapsuleCollider::ScaledRadius(const Vec3& scale) const {
  int d = std::clamp(direction_, 0, 2);
  Vec3 s = glm::abs(scale);
  // The two axes across the capsule, wrapping round: for direction 1 they are 2 and 0.
  float m = std::max(s[(d + 1) % 3], s[(d + 2) % 3]);
  return std::abs(radius_) * m;
}

float CapsuleCollider::ScaledHalfSegment(const Vec3& scale) const {
  int d = std::clamp(direction_, 0, 2);
  float h = std::abs(height_ * scale[d]);
  // Height 2 and radius 0.5 at scale 1 leave 0.5; a height below the diameter leaves 0, a sphere.
  return std::max(0.f, h * 0.5f - ScaledRadius(scale));
}

btCollisionShape* CapsuleCollider::CreateShape(const Vec3& scale) const {
  float r = std::max(ScaledRadius(scale), 1e-4f);
  // Bullet takes the full segment length without the caps, hence the doubling.
  float seg = ScaledHalfSegment(scale) * 2.f;
  switch (std::clamp(direction_, 0, 2)) {
    case 0:
      return new btCapsuleShapeX(r, seg);
    case 2:
      return new btCapsuleShapeZ(r, seg);
    default:
      return new btCapsuleShape(r, seg);
  }
}

Bounds CapsuleCollider::LocalBounds(const Quat& rotation, const Vec3& scale) const {
  Vec3 axis = rotation * Axis();
  Bounds b;
  // The segment's reach along each world axis, plus the radius, which is the same in every
  // direction.
  b.extents = glm::abs(axis) * ScaledHalfSegment(scale) + Vec3(ScaledRadius(scale));
  return b;
}

Vec3 CapsuleCollider::ClosestPointLocal(const Vec3& p, const Vec3& scale) const {
  Vec3 axis = Axis();
  float half = ScaledHalfSegment(scale);
  float r = ScaledRadius(scale);
  Vec3 on_axis = axis * std::clamp(glm::dot(p, axis), -half, half);
  Vec3 d = p - on_axis;
  float len = glm::length(d);
  // Returning p unchanged lets Collider::ClosestPoint recognise an inside point by exact
  // comparison, and keeps a zero length out of the division below.
  if (len <= r) return p;
  return on_axis + d * (r / len);
}

}  // namespace engine
