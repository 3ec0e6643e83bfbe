/*
 * Builds a bush from a middle blob, a ring of smaller blobs and optional berries on their
 * surfaces. Placement draws on one seeded random sequence, so adding or reordering a draw changes
 * what follows it. The blob list is filled first because berries pick their blobs from it.
 */
#include "engine/kit/BushMesh.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Serialize.h"
#include "engine/kit/KitRandom.h"
#include "engine/kit/MeshBuilder.h"

namespace engine {

KESTRIN_REFLECT_IMPL(BushMesh)

void BushMesh::Check(ReadContext& ctx, const JsonPath& at) const {
  if (radius <= 0.f || height <= 0.f) ctx.Error(at, "a bush needs a radius and a height above 0");
}

void BushMesh::BuildInto(kit::MeshBuilder& b) const {
  kit::KitRandom rng(useed(1));
  const float r = std::max(radius, 0.01f), h = std::max(height, 0.01f);
  auto leaves = [&](float pick) {
    return [this, pick](const Vec3& c, const Vec3& n) {
      Color col = kit::Vary(kit::Pick(leaf_colors, pick), 0.07f, kit::Hash01(c, useed(2)));
      // Shades by the normal: 1.1 times the colour facing up, 0.9 facing down.
      const float k = 1.f + 0.1f * n.y;
      return Color{std::min(col.r * k, 1.f), std::min(col.g * k, 1.f), std::min(col.b * k, 1.f), 1.f};
    };
  };
  struct Ball {
    Vec3 centre, radii;
  };
  std::vector<Ball> balls{{Vec3(0.f, h * 0.5f, 0.f), Vec3(r * 0.8f, h * 0.5f, r * 0.8f)}};
  const int n = std::clamp(clusters, 0, 10);
  const float turn = rng.Range(0.f, 6.2831853f);
  for (int i = 0; i < n; ++i) {
    const float a = turn + 6.2831853f * static_cast<float>(i) / static_cast<float>(std::max(n, 1));
    const float s = rng.Range(0.45f, 0.6f);
    // With s at most 0.6, a cluster tops out at 0.42h + 0.45h = 0.87h before roughness, below the
    // middle blob's h.
    balls.push_back({Vec3(std::cos(a) * r * 0.5f, h * rng.Range(0.3f, 0.42f), std::sin(a) * r * 0.5f),
                     Vec3(r * s, h * s * 0.75f, r * s)});
  }
  for (size_t i = 0; i < balls.size(); ++i)
    b.Blob(balls[i].centre, balls[i].radii, 1, roughness, useed(10 + static_cast<uint32_t>(i)), leaves(rng.Value()));

  // Berries sit on the outside of the clusters, above the ground.
  kit::IndexedShape berry = kit::Icosphere(0);
  for (int i = 0; i < std::clamp(berries, 0, 200); ++i) {
    const Ball& ball = balls[static_cast<size_t>(rng.Range(0, static_cast<int>(balls.size())))];
    Vec3 d = rng.OnSphere();
    // Folds the direction upwards, leaving y between 0.1 and 0.9 before normalizing, so berries
    // avoid the undersides.
    d.y = std::abs(d.y) * 0.8f + 0.1f;
    d = glm::normalize(d);
    const Vec3 at = ball.centre + d * ball.radii * 0.98f;
    // Skipped berries are not replaced, so fewer than `berries` may appear.
    if (at.y < berry_size) continue;
    kit::IndexedShape one = berry;
    for (Vec3& v : one.vertices) v = at + v * berry_size;
    const Color col = kit::Vary(berry_color, 0.12f, rng.Value());
    b.Shape(one, at, [&](const Vec3&, const Vec3&) { return col; });
  }
}

}  // namespace engine
