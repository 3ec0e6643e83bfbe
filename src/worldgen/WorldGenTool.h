#pragma once
// Polygon helpers of world generation, all on the horizontal (x, z) plane.

#include <vector>

#include "engine/core/Math.h"

namespace Kestrin::WorldGen {

class WorldGenTool {
 public:
  static float AreaSizePolygon(const std::vector<engine::Vec3>& points);
  static engine::Vec3 GetPolygonMin(const std::vector<engine::Vec3>& points);
  static engine::Vec3 GetPolygonMax(const std::vector<engine::Vec3>& points);
  // Even-odd crossing test.
  static bool IsPointInPolygon(const engine::Vec3& point, const std::vector<engine::Vec3>& points);
  // Distance from pos to the infinite line through a and b.
  static float GetEdgeDist(const engine::Vec3& pos, const engine::Vec3& a, const engine::Vec3& b);
};

}  // namespace Kestrin::WorldGen
