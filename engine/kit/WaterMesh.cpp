/*
 * Builds a flat polar grid: BuildMesh clamps the settings, works out the ring radii, adds each
 * vertex with its depth colour and foam value, then joins neighbouring rings with triangles. Check
 * only reports values out of range, so BuildMesh does not rely on it. The indices assume vertices
 * laid down ring by ring from the innermost out.
 */
#include "engine/kit/WaterMesh.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Serialize.h"

namespace engine {

KESTRIN_REFLECT_IMPL(WaterMesh)

void WaterMesh::Check(ReadContext& ctx, const JsonPath& at) const {
  if (outer_radius <= inner_radius || inner_radius < 0.f)
    ctx.Error(JsonPath(at, "outer_radius"), "needs 0 <= inner_radius < outer_radius");
  if (segments < 3 || segments > 1024) ctx.Error(JsonPath(at, "segments"), "segments runs from 3 to 1024");
  if (rings < 1 || rings > 512) ctx.Error(JsonPath(at, "rings"), "rings runs from 1 to 512");
}

void WaterMesh::BuildMesh() {
  const float r0 = std::max(inner_radius, 0.f), r1 = std::max(outer_radius, r0 + 1e-3f);
  const int seg = std::clamp(segments, 3, 1024), nr = std::clamp(rings, 1, 512);
  const bool disc = r0 <= 0.f;
  std::vector<Vec3> p, n;
  std::vector<Vec2> uv;
  std::vector<Color> col;
  std::vector<uint32_t> idx;
  auto add = [&](float r, float a) {
    const float from_shore = shore == WaterShore::Outer ? r1 - r : r - r0;
    const float deep = std::clamp(from_shore / std::max(shallow_width, 1e-4f), 0.f, 1.f);
    const float foam = std::clamp(1.f - from_shore / std::max(foam_width, 1e-4f), 0.f, 1.f);
    p.emplace_back(std::cos(a) * r, 0.f, std::sin(a) * r);
    n.push_back(vec3::up);
    uv.emplace_back(foam, from_shore);
    col.push_back(Color::Lerp(shallow_color, deep_color, deep * deep * (3.f - 2.f * deep)));
  };
  // Ring k at t_k from the shore, squared so rings crowd at the shore.
  std::vector<float> radii;
  // With 10 rings over a width of 0.5, the first step from the shore is 0.005 and the last 0.095.
  for (int k = 0; k <= nr; ++k) {
    const float t = static_cast<float>(k) / static_cast<float>(nr);
    const float d = t * t * (r1 - r0);
    radii.push_back(shore == WaterShore::Outer ? r1 - d : r0 + d);
  }
  // An outer shore gives falling radii; unsorted, its triangles would face down.
  std::sort(radii.begin(), radii.end());
  // One column more than segments: the last repeats the first one's place and closes the circle.
  const uint32_t cols = static_cast<uint32_t>(seg + 1);
  for (float r : radii)
    for (int j = 0; j <= seg; ++j) add(r, 6.2831853f * static_cast<float>(j) / static_cast<float>(seg));
  // Rings run outward; seen from above a clockwise turn is inner j, outer j, outer j + 1.
  for (uint32_t i = 0; i + 1 < radii.size(); ++i) {
    // At radius 0 the inner ring is one point, so the second triangle of each quad would have no
    // area and is left out.
    if (disc && i == 0 && radii[0] <= 1e-6f) {
      for (uint32_t j = 0; j < cols - 1; ++j) idx.insert(idx.end(), {j, cols + j + 1, cols + j});
      continue;
    }
    for (uint32_t j = 0; j + 1 < cols; ++j) {
      const uint32_t a = i * cols + j, b = a + cols;
      idx.insert(idx.end(), {a, b + 1, b, a, a + 1, b + 1});
    }
  }
  Clear();
  SetVertices(std::move(p));
  SetNormals(std::move(n));
  SetUVs(std::move(uv));
  SetColors(std::move(col));
  SetTriangles(std::move(idx));
}

}  // namespace engine
