/*
 * Shapes a rock by moving the corners of an icosphere with noise, then colours each face from
 * hashes of its centre.
 */
#include "engine/kit/RockMesh.h"

#include <algorithm>

#include "engine/content/Serialize.h"
#include "engine/kit/KitRandom.h"
#include "engine/kit/MeshBuilder.h"

namespace engine {

KESTRIN_REFLECT_IMPL(RockMesh)

void RockMesh::Check(ReadContext& ctx, const JsonPath& at) const {
  if (size.x <= 0.f || size.y <= 0.f || size.z <= 0.f) ctx.Error(JsonPath(at, "size"), "a rock needs a size above 0");
  if (detail < 0 || detail > 3) ctx.Error(JsonPath(at, "detail"), "detail runs from 0 to 3");
}

void RockMesh::BuildInto(kit::MeshBuilder& b) const {
  kit::IndexedShape s = kit::Icosphere(std::clamp(detail, 0, 3));
  const Vec3 half = glm::max(size, Vec3(0.01f)) * 0.5f;
  // With height 0.8 and sink 0.15, half.y is 0.4 and lift 0.28, so before bumps the rock spans
  // -0.12 to 0.68 and the foot is then cut at -0.05.
  const float lift = half.y * (1.f - 2.f * std::clamp(sink, 0.f, 0.9f));
  const Vec3 offset(kit::KitRandom(useed(1)).Range(-50.f, 50.f));
  for (Vec3& v : s.vertices) {
    const float bump = 1.f + roughness * kit::Fbm3(v * 1.3f + offset, useed(2));
    Vec3 p = v * half * std::max(bump, 0.3f);
    p.y = std::max(p.y + lift, -0.05f);  // a flat foot in the ground
    v = p;
  }
  const Vec3 centre(0.f, lift, 0.f);
  b.Shape(s, centre, [&](const Vec3& c, const Vec3& n) {
    // Choice and shade use different salts. With one shared hash, mossy faces would hold only low
    // values and come out too dark.
    if (n.y > 0.55f && kit::Hash01(c, useed(3)) < moss) return kit::Vary(moss_color, 0.08f, kit::Hash01(c, useed(4)));
    return kit::Vary(kit::Pick(colors, kit::Hash01(c, useed(5))), 0.07f, kit::Hash01(c, useed(6)));
  });
}

}  // namespace engine
