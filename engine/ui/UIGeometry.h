#pragma once
// 2D geometry of the UI: rectangles and affine maps in canvas units (x right,
// y up).

#include <array>

#include "engine/core/Math.h"

namespace engine {

struct UIRect {
  Vec2 min{0.f};
  Vec2 max{0.f};
  Vec2 size() const { return max - min; }
  Vec2 center() const { return (min + max) * 0.5f; }
  bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  // Point at normalised coordinates (0,0 = min corner, 1,1 = max corner).
  Vec2 At(Vec2 n) const { return min + n * size(); }
};

// p' = origin + x_axis * p.x + y_axis * p.y
struct Affine2 {
  Vec2 x_axis{1.f, 0.f};
  Vec2 y_axis{0.f, 1.f};
  Vec2 origin{0.f};

  Vec2 Apply(Vec2 p) const { return origin + x_axis * p.x + y_axis * p.y; }
  Vec2 ApplyVector(Vec2 v) const { return x_axis * v.x + y_axis * v.y; }
  Affine2 operator*(const Affine2& o) const { return {ApplyVector(o.x_axis), ApplyVector(o.y_axis), Apply(o.origin)}; }
  // False for a degenerate map (a zero scale).
  bool Inverse(Affine2& out) const {
    float det = x_axis.x * y_axis.y - y_axis.x * x_axis.y;
    if (std::abs(det) < 1e-12f) return false;
    float inv = 1.f / det;
    out.x_axis = Vec2(y_axis.y, -x_axis.y) * inv;
    out.y_axis = Vec2(-y_axis.x, x_axis.x) * inv;
    out.origin = -(out.x_axis * origin.x + out.y_axis * origin.y);
    return true;
  }
  // Translation, then a rotation by `degrees` (counter-clockwise), then a scale.
  static Affine2 TRS(Vec2 t, float degrees, Vec2 s) {
    float r = degrees * kDeg2Rad;
    float c = std::cos(r), sn = std::sin(r);
    return {Vec2(c, sn) * s.x, Vec2(-sn, c) * s.y, t};
  }
};

}  // namespace engine
