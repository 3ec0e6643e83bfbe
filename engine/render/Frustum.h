#pragma once
// The six planes of a view volume, for culling boxes against it.

#include "engine/core/Math.h"
#include "engine/core/Bounds.h"

namespace engine {

struct Frustum {
  Vec4 planes[6];  // (normal, d): inside where dot(normal, p) + d >= 0

  // From a view-projection matrix with OpenGL's -1..1 depth range.
  static Frustum FromMatrix(const Mat4& m) {
    Frustum f;
    Vec4 row[4];
    for (int i = 0; i < 4; ++i) row[i] = Vec4(m[0][i], m[1][i], m[2][i], m[3][i]);
    f.planes[0] = row[3] + row[0];
    f.planes[1] = row[3] - row[0];
    f.planes[2] = row[3] + row[1];
    f.planes[3] = row[3] - row[1];
    f.planes[4] = row[3] + row[2];
    f.planes[5] = row[3] - row[2];
    return f;
  }

  // Conservative: a box near a corner may pass though it lies outside.
  bool Intersects(const Bounds& b) const {
    for (const Vec4& p : planes) {
      float r = b.extents.x * std::abs(p.x) + b.extents.y * std::abs(p.y) + b.extents.z * std::abs(p.z);
      if (p.x * b.center.x + p.y * b.center.y + p.z * b.center.z + p.w < -r) return false;
    }
    return true;
  }
};

}  // namespace engine
