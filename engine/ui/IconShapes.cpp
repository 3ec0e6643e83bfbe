/*
 * Turns one icon part into triangles appended to the caller's list. Each shape becomes one or more
 * closed outlines in the y-up unit square, and ear clipping cuts those up. Circles, boxes and line
 * widths are measured in box heights, so their x offsets are divided by the aspect. The part's
 * colour is left to the caller.
 */
#include "engine/ui/IconShapes.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Image.h"

namespace engine {

namespace {

// y down (as written) to the UI's y up.
Vec2 Flip(Vec2 p) { return {p.x, 1.f - p.y}; }

// Twice the signed area of abc: positive when the corners turn counter-clockwise.
float Cross(Vec2 a, Vec2 b, Vec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

// Needs a counter-clockwise triangle; points on an edge count as inside.
bool Inside(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  return Cross(a, b, p) >= 0.f && Cross(b, c, p) >= 0.f && Cross(c, a, p) >= 0.f;
}

// Ear clipping: any simple polygon, convex or not.
void Polygon(std::vector<Vec2> pts, std::vector<UITriangle>& out) {
  if (pts.size() < 3) return;
  float area = 0.f;
  for (size_t i = 0; i < pts.size(); ++i) {
    const Vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
    area += a.x * b.y - b.x * a.y;
  }
  // This is twice the signed area; an outline that encloses nothing gives no triangles.
  if (std::abs(area) < 1e-9f) return;
  if (area < 0.f) std::reverse(pts.begin(), pts.end());  // counter-clockwise from here on
  std::vector<size_t> idx(pts.size());
  for (size_t i = 0; i < idx.size(); ++i) idx[i] = i;
  // Each pass removes a corner or leaves the loop, so this is only an upper bound.
  size_t guard = idx.size() * idx.size() + 8;
  while (idx.size() > 3 && guard-- > 0) {
    bool cut = false;
    for (size_t k = 0; k < idx.size(); ++k) {
      const Vec2 a = pts[idx[(k + idx.size() - 1) % idx.size()]], b = pts[idx[k]], c = pts[idx[(k + 1) % idx.size()]];
      if (Cross(a, b, c) <= 1e-9f) continue;  // a reflex corner is no ear
      bool empty = true;
      for (size_t m : idx) {
        const Vec2 p = pts[m];
        // Compared by value, so a repeated point equal to an ear's corner does not block the ear.
        if (p == a || p == b || p == c) continue;
        if (Inside(p, a, b, c)) {
          empty = false;
          break;
        }
      }
      if (!empty) continue;
      out.push_back({{a, b, c}});
      idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(k));
      cut = true;
      break;
    }
    if (!cut) break;  // not simple: keep what was cut
  }
  if (idx.size() == 3) out.push_back({{pts[idx[0]], pts[idx[1]], pts[idx[2]]}});
}

std::vector<Vec2> Ellipse(Vec2 c, Vec2 r, float rotation, float aspect, int segments) {
  std::vector<Vec2> ring;
  // Clockwise on screen is a negative angle with y up.
  const float rot = -rotation * kDeg2Rad;
  for (int i = 0; i < segments; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(segments);
    Vec2 d(std::cos(a) * r.x, std::sin(a) * r.y);
    d = Vec2(d.x * std::cos(rot) - d.y * std::sin(rot), d.x * std::sin(rot) + d.y * std::cos(rot));
    // Divided after the rotation, so the shape turns undistorted. With aspect 2, a radius of 0.25
    // reaches 0.125 of the width, the same length as 0.25 of the height.
    ring.push_back(c + Vec2(d.x / aspect, d.y));
  }
  return ring;
}

}  // namespace

void TessellateIconPart(const IconPart& part, float aspect, std::vector<UITriangle>& out) {
  aspect = aspect > 0.f ? aspect : 1.f;
  switch (part.shape) {
    case IconShape::Polygon: {
      std::vector<Vec2> pts;
      // Corners get no aspect correction and stretch with the box.
      for (Vec2 p : part.points) pts.push_back(Flip(p));
      Polygon(std::move(pts), out);
      break;
    }
    case IconShape::Circle: {
      const Vec2 r = part.size;
      Polygon(Ellipse(Flip(part.center), r, part.rotation, aspect, 28), out);
      break;
    }
    case IconShape::Rect: {
      const Vec2 h = part.size * 0.5f;
      // At most half the shorter side: a 0.4 by 0.2 box with radius 0.3 gets 0.1.
      const float rad = std::clamp(part.radius, 0.f, std::min(h.x, h.y));
      std::vector<Vec2> ring;
      const Vec2 corners[4] = {{h.x - rad, h.y - rad}, {-h.x + rad, h.y - rad}, {-h.x + rad, -h.y + rad}, {h.x - rad, -h.y + rad}};
      for (int c = 0; c < 4; ++c)
        for (int i = 0; i <= (rad > 0.f ? 4 : 0); ++i) {
          // Corner c sweeps from 90 * c degrees in steps of 22.5, matching the order of corners.
          // Without a radius each corner is a single point.
          const float a = (90.f * static_cast<float>(c) + 22.5f * static_cast<float>(i)) * kDeg2Rad;
          ring.push_back(corners[c] + Vec2(std::cos(a), std::sin(a)) * rad);
        }
      const float rot = -part.rotation * kDeg2Rad;
      const Vec2 c = Flip(part.center);
      for (Vec2& p : ring)
        p = c + Vec2((p.x * std::cos(rot) - p.y * std::sin(rot)) / aspect, p.x * std::sin(rot) + p.y * std::cos(rot));
      Polygon(std::move(ring), out);
      break;
    }
    case IconShape::Line: {
      const float w = std::max(part.width, 0.f) * 0.5f;
      if (w <= 0.f || part.points.size() < 2) break;
      for (size_t i = 0; i + 1 < part.points.size(); ++i) {
        const Vec2 a = Flip(part.points[i]), b = Flip(part.points[i + 1]);
        Vec2 d = b - a;
        const float len = glm::length(d);
        // Coinciding points have no direction to divide out; the round joints below still mark the
        // spot.
        if (len < 1e-6f) continue;
        d /= len;
        const Vec2 n(-d.y * w / aspect, d.x * w);
        Polygon({a + n, a - n, b - n, b + n}, out);
      }
      // Round joints and ends.
      for (Vec2 p : part.points) Polygon(Ellipse(Flip(p), Vec2(w), 0.f, aspect, 12), out);
      break;
    }
  }
}

}  // namespace engine
