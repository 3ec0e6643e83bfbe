/*
 * Builds a disc of ground from concentric rings of points, stitched ring to ring with flat
 * triangles. BuildInto lays out the radii first, asks HeightAt for the height of each point, and
 * colours every face from its centre alone, so the order of the triangles does not affect the
 * colours. Check only reports bad values; BuildInto clamps the radii, spacing and segment count
 * for itself, because Generate can also run without Check.
 */
#include "engine/kit/GroundMesh.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Serialize.h"
#include "engine/kit/KitRandom.h"
#include "engine/kit/MeshBuilder.h"

namespace engine {

KESTRIN_REFLECT_IMPL(GroundMesh)

void GroundMesh::Check(ReadContext& ctx, const JsonPath& at) const {
  if (radius <= 0.f) ctx.Error(JsonPath(at, "radius"), "the ground needs a radius above 0");
  if (flat_radius < 0.f || flat_radius > radius) ctx.Error(JsonPath(at, "flat_radius"), "must lie between 0 and radius");
  if (ring_spacing <= 0.05f) ctx.Error(JsonPath(at, "ring_spacing"), "must be above 0.05");
  if (segments < 3 || segments > 512) ctx.Error(JsonPath(at, "segments"), "segments runs from 3 to 512");
}

float GroundMesh::HeightAt(float r) const {
  // The second test also keeps the division below from meeting a zero width when there is no
  // slope.
  if (r <= flat_radius || radius <= flat_radius) return 0.f;
  const float t = std::clamp((r - flat_radius) / (radius - flat_radius), 0.f, 1.f);
  // The power of 1.5 starts with no steepness, so the beach leaves the flat part without a crease.
  // With radius 60, flat_radius 54 and depth 1.2, r = 57 gives t = 0.5 and a height of about
  // -0.42.
  return -depth * t * std::sqrt(t);
}

void GroundMesh::BuildInto(kit::MeshBuilder& b) const {
  const float outer = std::max(radius, 0.1f);
  const float flat = std::clamp(flat_radius, 0.f, outer);
  const float spacing = std::max(ring_spacing, 0.05f);
  std::vector<float> rings{0.f};
  // Stops short of `flat`, since the slope loop adds that ring itself at i = 0.
  for (float r = spacing; r < flat - 0.01f; r += spacing) rings.push_back(r);
  // The slope gets rings a metre apart, so the beach curves.
  const int slope_rings = std::max(1, static_cast<int>(std::ceil(outer - flat)));
  for (int i = 0; i <= slope_rings; ++i)
    rings.push_back(flat + (outer - flat) * static_cast<float>(i) / static_cast<float>(slope_rings));
  // The radii ascend, so comparing neighbours is enough. Doubles appear when `flat` is 0 (a second
  // centre) or equals `outer` (two rims), and would give empty bands.
  rings.erase(std::unique(rings.begin(), rings.end(), [](float a, float c) { return std::abs(a - c) < 1e-3f; }),
              rings.end());

  // Each ring has as many points as its length needs (at least 6, at most
  // `segments`), so triangles stay about the same size from the middle out.
  const int most = std::clamp(segments, 6, 512);
  auto count = [&](float r) {
    // With a spacing of 3 and 72 segments, r = 3 gives 6 points, r = 30 gives 63, and r = 54 would
    // give 113 but is capped at 72.
    return std::clamp(static_cast<int>(std::lround(6.2831853f * r / spacing)), 6, most);
  };
  auto point = [&](size_t ring, int j, int n) {
    const float r = rings[ring];
    // Odd rings are turned by half a step so the points do not line up in spokes. j may equal n,
    // which comes round to the first point again.
    const float a = 6.2831853f * (static_cast<float>(j) + (ring % 2 ? 0.5f : 0.f)) / static_cast<float>(n);
    return Vec3(std::cos(a) * r, HeightAt(r), std::sin(a) * r);
  };
  // The same angle as in `point`, but as a fraction of a turn, so rings with different counts can
  // be compared.
  auto angle = [&](size_t ring, int j, int n) {
    return (static_cast<float>(j) + (ring % 2 ? 0.5f : 0.f)) / static_cast<float>(n);
  };
  auto colour = [&](const Vec3& c) {
    const float r = std::sqrt(c.x * c.x + c.z * c.z);
    // Noise3 stays within -1..1, so the sand's edge wanders at most 1.8 to either side of
    // sand_from.
    const float edge = sand_from + 1.8f * kit::Noise3(Vec3(c.x, 0.f, c.z) * 0.12f, useed(1));
    const float h = kit::Hash01(c, useed(2));
    // Height is tested before radius, so low ground is wet even where the sand's edge lies further
    // out.
    if (c.y < wet_below) return kit::Vary(wet_color, 0.03f, h);
    if (r > edge) return kit::Vary(sand_color, 0.03f, h);
    if (grass_colors.empty()) return Color::White();
    // Patches blend from one grass colour to the next, with a little per-face grain.
    const float n = std::clamp((kit::Fbm3(Vec3(c.x, 0.f, c.z) * patch_scale, useed(3)) * 0.5f + 0.5f - 0.2f) / 0.6f,
                               0.f, 1.f) * static_cast<float>(grass_colors.size() - 1);
    const size_t i = std::min(static_cast<size_t>(n), grass_colors.size() - 1);
    // At the top of the range i is already the last colour, so k stays on it.
    const size_t k = std::min(i + 1, grass_colors.size() - 1);
    return kit::Vary(Color::Lerp(grass_colors[i], grass_colors[k], n - static_cast<float>(i)), 0.035f, h);
  };
  const Vec3 below(0.f, -100.f, 0.f);  // the ground faces up
  auto tri = [&](const Vec3& a, const Vec3& c, const Vec3& d) { b.TriFacing(a, c, d, colour((a + c + d) / 3.f), below); };
  for (size_t i = 0; i + 1 < rings.size(); ++i) {
    // count() gives at least 6, so 1 can only mean the centre, which is closed with a fan.
    const int na = rings[i] <= 0.f ? 1 : count(rings[i]);
    const int nb = count(rings[i + 1]);
    if (na == 1) {
      for (int j = 0; j < nb; ++j) tri(Vec3(0.f), point(i + 1, j, nb), point(i + 1, j + 1, nb));
      continue;
    }
    // Stitch the two rings: always step along the one whose next point comes first.
    int ia = 0, ib = 0;
    while (ia < na || ib < nb) {
      const float next_a = angle(i, ia + 1, na), next_b = angle(i + 1, ib + 1, nb);
      // The bounds are tested along with the angles, so once one ring is used up the other
      // finishes alone. Each step makes one triangle, na + nb in all: 6 and 13 points give 19.
      if (ib >= nb || (ia < na && next_a < next_b)) {
        tri(point(i, ia, na), point(i + 1, ib, nb), point(i, ia + 1, na));
        ++ia;
      } else {
        tri(point(i, ia, na), point(i + 1, ib, nb), point(i + 1, ib + 1, nb));
        ++ib;
      }
    }
  }
}

}  // namespace engine
