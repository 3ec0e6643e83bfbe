/*
 * Merges a list of coloured shapes into one builder. Plain parts go straight to Primitive, while
 * lumpy spheres are first built as a small mesh at the origin.
 */
#include "engine/kit/PartsMesh.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/content/Serialize.h"
#include "engine/kit/MeshBuilder.h"

namespace engine {

KESTRIN_REFLECT_IMPL(PartsMesh)

void PartsMesh::Check(ReadContext& ctx, const JsonPath& at) const {
  if (parts.empty()) ctx.Error(JsonPath(at, "parts"), "a parts mesh needs at least one part");
  for (size_t i = 0; i < parts.size(); ++i) {
    const Vec3& s = parts[i].size;
    if (s.x < 0.f || s.y < 0.f || s.z < 0.f)
      ctx.Error(JsonPath(JsonPath(at, "parts"), i), "sizes cannot be negative");
  }
}

void PartsMesh::BuildInto(kit::MeshBuilder& b) const {
  uint32_t n = 0;
  for (const KitPart& p : parts) {
    // Counts plain parts too, so a lumpy part's seed follows its place in the list: inserting a
    // part before it changes its lumps.
    ++n;
    if (p.shape == PrimitiveType::Sphere && p.lumpy > 0.f) {
      // A lumpy ball, then turned and placed like the other parts.
      kit::MeshBuilder ball;
      // Blob takes radii, hence half the size. It cannot rotate, so AddMesh turns the finished
      // ball.
      ball.Blob(Vec3(0.f), p.size * 0.5f, 1, p.lumpy, useed(n), [&](const Vec3&, const Vec3&) { return p.color; });
      Mesh tmp;
      ball.Build(tmp);
      const Mat4 m = glm::translate(Mat4(1.f), p.position) * glm::mat4_cast(Euler(p.rotation));
      b.AddMesh(tmp, m, p.color);
      continue;
    }
    b.Primitive(p.shape, p.size, p.position, p.rotation, p.color, p.segments, p.rings);
  }
}

}  // namespace engine
