#include "engine/physics/BoxCollider.h"

#include "engine/content/Serialize.h"
#include "engine/physics/BulletUtil.h"

namespace engine {

KESTRIN_REFLECT_IMPL(BoxCollider)


namespace {
Vec3 HalfSize(const Vec3& size, const Vec3& scale) { return glm::max(glm::abs(size * scale) * 0.5f, Vec3(1e-4f)); }

// World half size of a rotated box: the absolute rotation matrix times the half size.
Vec3 RotatedExtents(const Quat& rotation, const Vec3& half) {
  glm::mat3 m = glm::mat3_cast(rotation);
  Vec3 e(0.f);
  for (int col = 0; col < 3; ++col) e += glm::abs(m[col]) * half[col];
  return e;
}
}  // namespace

void BoxCollider::SetCenter(const Vec3& c) {
  center_ = c;
  ShapeChanged();
}

void BoxCollider::SetSize(const Vec3& s) {
  size_ = s;
  ShapeChanged();
}

btCollisionShape* BoxCollider::CreateShape(const Vec3& scale) const {
  Vec3 half = HalfSize(size_, scale);
  auto* box = new btBoxShape(bt::ToBt(half));
  // The margin lies inside the box; keep it small against thin boxes.
  box->setMargin(std::min(0.04f, std::min({half.x, half.y, half.z}) * 0.5f));
  return box;
}

Bounds BoxCollider::LocalBounds(const Quat& rotation, const Vec3& scale) const {
  Bounds b;
  b.extents = RotatedExtents(rotation, glm::abs(size_ * scale) * 0.5f);
  return b;
}

Vec3 BoxCollider::ClosestPointLocal(const Vec3& p, const Vec3& scale) const {
  Vec3 half = glm::abs(size_ * scale) * 0.5f;
  return glm::clamp(p, -half, half);
}

}  // namespace engine
