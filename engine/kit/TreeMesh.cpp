/*
 * Grows a tree from tapered tubes for wood and cones or lumpy balls for leaves, with one routine
 * for conifers and one for the other styles. Each routine draws its proportions from a single
 * seeded stream, so adding, removing or moving a draw changes all that follows it. Bark and leaf
 * shades hash the face's centre instead and do not disturb the stream.
 */
#include "engine/kit/TreeMesh.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Serialize.h"
#include "engine/kit/KitRandom.h"
#include "engine/kit/MeshBuilder.h"

namespace engine {

KESTRIN_REFLECT_IMPL(TreeMesh)

namespace {
constexpr float kTau = 6.2831853f;

// Light from above: leaves facing up a little lighter, those below darker.
Color Leaf(const std::vector<Color>& palette, float pick, const Vec3& c, const Vec3& n, uint32_t seed) {
  Color col = kit::Pick(palette, pick);
  col = kit::Vary(col, 0.06f, kit::Hash01(c, seed));
  // A face looking straight up is scaled by 1.1, one looking straight down by 0.9.
  const float k = 1.f + 0.1f * std::clamp(n.y, -1.f, 1.f);
  return {std::min(col.r * k, 1.f), std::min(col.g * k, 1.f), std::min(col.b * k, 1.f), col.a};
}
}  // namespace

void TreeMesh::Check(ReadContext& ctx, const JsonPath& at) const {
  if (height <= 0.1f) ctx.Error(JsonPath(at, "height"), "a tree needs a height above 0.1");
  if (trunk_radius <= 0.f) ctx.Error(JsonPath(at, "trunk_radius"), "the trunk needs a radius above 0");
  if (crown_radius <= 0.f) ctx.Error(JsonPath(at, "crown_radius"), "the crown needs a radius above 0");
}

void TreeMesh::BuildInto(kit::MeshBuilder& b) const {
  if (style == TreeStyle::Conifer)
    Conifer(b);
  else
    Broadleaf(b);
}

void TreeMesh::Conifer(kit::MeshBuilder& b) const {
  kit::KitRandom rng(useed(1));
  const float h = std::max(height, 0.1f);
  const int seg = std::clamp(segments, 3, 16);
  const float lean_rad = rng.Range(-lean, lean) * kDeg2Rad;
  const float lean_dir = rng.Range(0.f, kTau);
  // y stays 1, so leaning shifts the tree sideways without lowering it: at 30 degrees, along(4) is
  // still 4 high but 2 to the side.
  const Vec3 tilt(std::cos(lean_dir) * std::sin(lean_rad), 1.f, std::sin(lean_dir) * std::sin(lean_rad));
  auto along = [&](float y) { return Vec3(tilt.x * y, y, tilt.z * y); };
  auto bark = [&](const Vec3& c, const Vec3&) {
    return kit::Vary(kit::Pick(trunk_colors, kit::Hash01(c, useed(2))), 0.06f, kit::Hash01(c, useed(3)));
  };
  // Starts below the ground so no gap shows at the foot, and ends at 0.45 h, above the lowest
  // tier's base at 0.22 h.
  b.Tube(Vec3(0.f, -0.1f, 0.f), along(h * 0.45f), trunk_radius, trunk_radius * 0.55f, seg, bark);

  const int n = std::clamp(tiers, 1, 8);
  const float bottom = h * 0.22f, span = h - bottom;
  const float step = span / static_cast<float>(n);
  for (int i = 0; i < n; ++i) {
    // Runs from 0 at the lowest tier to 1 at the highest; a single tier takes 0, which avoids
    // dividing by zero.
    const float t = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.f;
    const float y0 = bottom + step * static_cast<float>(i) * 0.92f;
    // Tiers are longer than their spacing, so they overlap. With h = 10 and 4 tiers, step is 1.95:
    // the first spans 2.2 to about 5.5 and the second starts near 4. The last would pass the top
    // and is cut to h.
    const float y1 = std::min(y0 + step * 1.7f, h);
    const float r = crown_radius * (1.f - 0.6f * t) * rng.Range(0.9f, 1.08f);
    // Drawn once per tier, so its faces share one palette pick and Leaf varies only the shade.
    const float pick = rng.Value();
    const Vec3 wobble(rng.Range(-0.06f, 0.06f), 0.f, rng.Range(-0.06f, 0.06f));
    // A top radius of 0 makes a cone. The wobble moves only its base, so the tip stays on the
    // leaning line of the trunk.
    b.Tube(along(y0) + wobble, along(y1), r, 0.f, seg + 1,
           [&](const Vec3& c, const Vec3& nrm) { return Leaf(leaf_colors, pick, c, nrm, useed(4)); },
           rng.Range(0.f, 60.f));
  }
}

void TreeMesh::Broadleaf(kit::MeshBuilder& b) const {
  kit::KitRandom rng(useed(1));
  const bool birch = style == TreeStyle::Birch;
  const float h = std::max(height, 0.1f);
  const int seg = std::clamp(segments, 3, 16);
  auto bark = [&](const Vec3& c, const Vec3&) {
    // On a birch, about 28 in 100 bark faces take the band colour.
    if (birch && kit::Hash01(c, useed(7)) < 0.28f) return band_color;
    return kit::Vary(kit::Pick(trunk_colors, kit::Hash01(c, useed(2))), 0.06f, kit::Hash01(c, useed(3)));
  };
  // The trunk in two bends, so it is not a straight pipe.
  const float lean_rad = rng.Range(-lean, lean) * kDeg2Rad;
  const float lean_dir = rng.Range(0.f, kTau);
  const Vec3 side(std::cos(lean_dir), 0.f, std::sin(lean_dir));
  const Vec3 p0(0.f, -0.1f, 0.f);
  const Vec3 p1 = Vec3(0.f, h * 0.32f, 0.f) + side * (std::sin(lean_rad) * h * 0.32f);
  // The upper part bends back toward the middle. With h = 10 and a lean of 30 degrees, p1 is 3.2
  // up and 1.6 aside, p2 is 6.2 up and 1 aside. The height sets only the trunk; the crown above p2
  // comes from crown_radius.
  const Vec3 p2 = p1 + Vec3(0.f, h * 0.3f, 0.f) - side * (std::sin(lean_rad) * h * 0.12f);
  const float r = trunk_radius;
  b.Tube(p0, p1, r * 1.1f, r * 0.85f, seg, bark);
  // Begins with the radius the lower part ends with, so the trunk's thickness does not jump at the
  // bend.
  b.Tube(p1, p2, r * 0.85f, r * 0.6f, seg, bark, 20.f);

  const float crown = crown_radius;
  const float cluster_y = birch ? 0.75f : 0.85f;
  auto leaves = [&](float pick) {
    // `pick` is captured by value because the returned function runs after this call has ended.
    return [this, pick](const Vec3& c, const Vec3& n) { return Leaf(leaf_colors, pick, c, n, useed(4)); };
  };
  const int nb = std::clamp(branches, 0, 8);
  const float turn = rng.Range(0.f, kTau);
  for (int i = 0; i < nb; ++i) {
    // Branches are spread evenly from a random start, then shifted by up to 0.3 radians: four
    // stand about 90 degrees apart, give or take.
    const float a = turn + kTau * static_cast<float>(i) / static_cast<float>(std::max(nb, 1)) + rng.Range(-0.3f, 0.3f);
    const float up = rng.Range(0.55f, 0.95f);
    const Vec3 dir = glm::normalize(Vec3(std::cos(a), up, std::sin(a)));
    // Starts within the upper trunk section, clear of both its ends.
    const Vec3 from = Lerp(p1, p2, rng.Range(0.35f, 0.9f));
    const Vec3 to = from + dir * (crown * rng.Range(0.7f, 1.f));
    b.Tube(from, to, r * 0.45f, r * 0.22f, std::max(seg - 2, 3), bark, rng.Range(0.f, 60.f));
    const float size = crown * rng.Range(0.5f, 0.68f) * (birch ? 0.8f : 1.f);
    // The salts 10 to 17 here, 30 for the top and 40 to 47 for the clusters do not meet while both
    // counts stay capped at 8, so each ball gets its own lumps.
    b.Blob(to + Vec3(0.f, size * 0.25f, 0.f), Vec3(size, size * cluster_y, size), 1, roughness, useed(10 + i),
           leaves(rng.Value()));
  }
  // The top, and a few clusters filling the crown.
  const float top = crown * (birch ? 0.7f : 0.85f);
  b.Blob(p2 + Vec3(0.f, top * 0.55f, 0.f), Vec3(top, top * cluster_y * (birch ? 1.3f : 1.f), top), 1, roughness,
         useed(30), leaves(rng.Value()));
  for (int i = 0; i < std::clamp(clusters, 0, 8); ++i) {
    const float a = rng.Range(0.f, kTau);
    const float size = crown * rng.Range(0.45f, 0.6f);
    // Sits in a ring around the trunk's top at 0.55 of the crown radius, from a little below p2 to
    // half a crown radius above it.
    const Vec3 at = p2 + Vec3(std::cos(a) * crown * 0.55f, rng.Range(-0.1f, 0.5f) * crown, std::sin(a) * crown * 0.55f);
    b.Blob(at, Vec3(size, size * cluster_y, size), 1, roughness, useed(40 + i), leaves(rng.Value()));
  }
}

}  // namespace engine
