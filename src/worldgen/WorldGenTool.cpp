/*
 * Measures polygons given as a list of corners in order, the last joined back to the first: area,
 * bounds, containment and distance to a line.
 */
#include "worldgen/WorldGenTool.h"

#include <cmath>

namespace Kestrin::WorldGen {

using engine::Vec3;

float WorldGenTool::AreaSizePolygon(const std::vector<Vec3>& points) {
  double sum = 0.0;
  size_t n = points.size();
  for (size_t i = 0; i < n; ++i) {
    const Vec3& a = points[i];
    const Vec3& b = points[(i + 1) % n];
    // Shoelace sum, kept in double; its sign only tells the winding and is dropped below. Corners
    // (0,0), (2,0), (2,3), (0,3) sum to 12, an area of 6.
    sum += static_cast<double>(a.x) * b.z - static_cast<double>(b.x) * a.z;
  }
  return static_cast<float>(std::abs(sum) * 0.5);
}

Vec3 WorldGenTool::GetPolygonMin(const std::vector<Vec3>& points) {
  if (points.empty()) return Vec3(0.f);
  Vec3 m(points[0].x, 0.f, points[0].z);
  for (const Vec3& p : points) {
    m.x = std::min(m.x, p.x);
    m.z = std::min(m.z, p.z);
  }
  return m;
}

Vec3 WorldGenTool::GetPolygonMax(const std::vector<Vec3>& points) {
  if (points.empty()) return Vec3(0.f);
  Vec3 m(points[0].x, 0.f, points[0].z);
  for (const Vec3& p : points) {
    m.x = std::max(m.x, p.x);
    m.z = std::max(m.z, p.z);
  }
  return m;
}

bool WorldGenTool::IsPointInPolygon(const Vec3& point, const std::vector<Vec3>& points) {
  bool inside = false;
  size_t n = points.size();
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const Vec3& cur = points[i];
    const Vec3& prev = points[j];
    // Half-open: a corner exactly at point.z counts on one side only, and an edge level in z is
    // skipped, so the division below is not by zero.
    if ((cur.z < point.z) != (prev.z < point.z)) {
      float x_at = cur.x + (point.z - cur.z) / (prev.z - cur.z) * (prev.x - cur.x);
      if (point.x < x_at) inside = !inside;
    }
  }
  return inside;
}

float WorldGenTool::GetEdgeDist(const Vec3& pos, const Vec3& a, const Vec3& b) {
  Vec3 dir = b - a;
  float len = glm::length(dir);
  if (len < 1e-6f) return glm::length(pos - a);
  return glm::length(glm::cross(dir / len, pos - a));
}

}  // namespace Kestrin::WorldGen
