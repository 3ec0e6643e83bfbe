#pragma once
// Axis-aligned box in world space, kept as centre and half size. Physics
// queries, culling and shadow fitting all use this one type.

#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"

namespace engine {

struct Bounds {
  Vec3 center{0.f};
  Vec3 extents{0.f};  // half of the size

  Bounds() = default;
  Bounds(const Vec3& c, const Vec3& size) : center(c), extents(size * 0.5f) {}
  static Bounds FromMinMax(const Vec3& mn, const Vec3& mx) { return Bounds((mn + mx) * 0.5f, mx - mn); }
  static Bounds FromCenterExtents(const Vec3& c, const Vec3& e) { return Bounds(c, e * 2.f); }

  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  Vec3 size() const { return extents * 2.f; }

  bool Contains(const Vec3& p) const {
    Vec3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
  }
  bool Intersects(const Bounds& o) const {
    Vec3 d = glm::abs(o.center - center);
    Vec3 e = extents + o.extents;
    return d.x <= e.x && d.y <= e.y && d.z <= e.z;
  }
  // The point itself when inside.
  Vec3 ClosestPoint(const Vec3& p) const { return glm::clamp(p, min(), max()); }
  float SqrDistance(const Vec3& p) const { return SqrMagnitude(ClosestPoint(p) - p); }
  void Encapsulate(const Vec3& p) { *this = FromMinMax(glm::min(min(), p), glm::max(max(), p)); }
  void Encapsulate(const Bounds& b) { *this = FromMinMax(glm::min(min(), b.min()), glm::max(max(), b.max())); }
  void Expand(float amount) { extents += Vec3(amount * 0.5f); }

  // The box that holds this one after an affine transform.
  Bounds Transformed(const Mat4& m) const {
    Vec3 c = Vec3(m * Vec4(center, 1.f));
    Vec3 e;
    for (int row = 0; row < 3; ++row)
      e[row] = std::abs(m[0][row]) * extents.x + std::abs(m[1][row]) * extents.y + std::abs(m[2][row]) * extents.z;
    return FromCenterExtents(c, e);
  }
};

}  // namespace engine
