#pragma once
// A half-line: camera picking produces these, physics queries take them.

#include "engine/core/Math.h"

namespace engine {

struct Ray {
  Vec3 origin{0.f};
  Vec3 direction{0.f, 0.f, 1.f};  // unit length

  Ray() = default;
  Ray(const Vec3& o, const Vec3& d) : origin(o), direction(SafeNormalize(d)) {}
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
