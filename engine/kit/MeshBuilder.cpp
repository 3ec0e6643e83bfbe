/*
 * Collects triangles in three parallel arrays and copies them into a mesh. The shape calls break
 * tubes, balls and primitives into triangles, which reach Push through Tri or TwoSided, so
 * positions, normals and colours grow in step by three entries per triangle. Generated solids go
 * through TriFacing, which picks the winding from an inside point. Build leaves the collected data
 * in place, so a builder used for another model needs Clear first.
 */
#include "engine/kit/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/kit/KitRandom.h"
#include "engine/render/Primitives.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine::kit {

namespace {
constexpr float kTau = 6.2831853f;
}

IndexedShape Icosphere(int detail) {
  // The golden ratio: with it the twelve corners below form a regular icosahedron once normalized.
  const float t = (1.f + std::sqrt(5.f)) * 0.5f;
  IndexedShape s;
  s.vertices = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
  for (Vec3& v : s.vertices) v = glm::normalize(v);
  s.indices = {0, 11, 5, 0, 5,  1,  0, 1, 7, 0, 7,  10, 0, 10, 11, 1, 5, 9, 5, 11, 4,  11, 10, 2,  10, 7, 6, 7, 1, 8,
               3, 9,  4, 3, 4,  2,  3, 2, 6, 3, 6,  8,  3, 8,  9,  4, 9, 5, 2, 4,  11, 6,  2,  10, 8,  6, 7, 9, 8, 1};
  // Each pass splits every triangle into four, from 20 faces to 80, 320 and so on. The cap of 4
  // stops at 5120.
  for (int d = 0; d < std::clamp(detail, 0, 4); ++d) {
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> mid;
    auto middle = [&](uint32_t a, uint32_t b) {
      // The two triangles at an edge name its ends in opposite order; sorting them gives one key,
      // so both share one middle vertex. The first pass adds 30 vertices, not 60.
      auto key = std::minmax(a, b);
      auto it = mid.find(key);
      if (it != mid.end()) return it->second;
      // Normalizing moves the middle of the edge out onto the unit sphere.
      s.vertices.push_back(glm::normalize(s.vertices[a] + s.vertices[b]));
      const uint32_t i = static_cast<uint32_t>(s.vertices.size() - 1);
      mid.emplace(key, i);
      return i;
    };
    std::vector<uint32_t> next;
    next.reserve(s.indices.size() * 4);
    for (size_t i = 0; i < s.indices.size(); i += 3) {
      const uint32_t a = s.indices[i], b = s.indices[i + 1], c = s.indices[i + 2];
      const uint32_t ab = middle(a, b), bc = middle(b, c), ca = middle(c, a);
      // Three corner triangles and the central one, each wound like the triangle they replace.
      next.insert(next.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
    }
    s.indices = std::move(next);
  }
  return s;
}

Color Vary(const Color& base, float amount, float t) {
  // t = 0.5 leaves the colour as it is. With amount 0.1, t = 0 scales by 0.9 and t = 1 by 1.1;
  // alpha is not touched.
  const float k = 1.f + amount * (t * 2.f - 1.f);
  return {std::clamp(base.r * k, 0.f, 1.f), std::clamp(base.g * k, 0.f, 1.f), std::clamp(base.b * k, 0.f, 1.f),
          base.a};
}

Color Pick(const std::vector<Color>& colors, float t) {
  if (colors.empty()) return Color::White();
  // With two colours, t = 0.4 picks the first and 0.5 the second. The min is for t = 1, which
  // would index one past the end.
  const size_t i = std::min(colors.size() - 1, static_cast<size_t>(std::clamp(t, 0.f, 1.f) * colors.size()));
  return colors[i];
}

void MeshBuilder::Tri(const Vec3& a, const Vec3& b, const Vec3& c, const Color& col) {
  const Vec3 n = glm::cross(b - a, c - a);
  const float len = glm::length(n);
  // The length is twice the area; returning here also keeps n / len from dividing by zero.
  if (len < 1e-9f) return;  // degenerate: nothing to see
  Push(a, b, c, n / len, col);
}

void MeshBuilder::Push(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& n, const Color& col) {
  positions_.insert(positions_.end(), {a, b, c});
  normals_.insert(normals_.end(), {n, n, n});
  colors_.insert(colors_.end(), {col, col, col});
}

void MeshBuilder::TriFacing(const Vec3& a, const Vec3& b, const Vec3& c, const Color& col, const Vec3& inside) {
  const Vec3 n = glm::cross(b - a, c - a);
  // A normal pointing toward `inside` means the winding is backwards. Swapping two corners turns
  // it, and Tri then computes the normal afresh.
  if (glm::dot(n, (a + b + c) / 3.f - inside) < 0.f)
    Tri(a, c, b, col);
  else
    Tri(a, b, c, col);
}

void MeshBuilder::QuadFacing(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Color& col,
                             const Vec3& inside) {
  // The corners must run round the edge in order, since the quad is split along a-c. Each half
  // finds its own winding.
  TriFacing(a, b, c, col, inside);
  TriFacing(a, c, d, col, inside);
}

void MeshBuilder::TwoSided(const Vec3& a, const Vec3& b, const Vec3& c, const Color& col, const Vec3* normal) {
  if (!normal) {
    Tri(a, b, c, col);
    Tri(a, c, b, col);
    return;
  }
  const Vec3 face = glm::cross(b - a, c - a);
  // Returns before either Push, so a sliver loses both sides together and normalize does not get a
  // zero vector.
  if (SqrMagnitude(face) < 1e-14f) return;
  // Halfway between each side's own normal and the one asked for: lit
  // almost like it, yet still on the side its winding faces.
  const Vec3 f = glm::normalize(face);
  Push(a, b, c, SafeNormalize(f + *normal), col);
  Push(a, c, b, SafeNormalize(*normal - f), col);
}

void MeshBuilder::Shape(const IndexedShape& shape, const Vec3& inside, const FaceColor& color) {
  for (size_t i = 0; i + 2 < shape.indices.size(); i += 3) {
    const Vec3& a = shape.vertices[shape.indices[i]];
    const Vec3& b = shape.vertices[shape.indices[i + 1]];
    const Vec3& c = shape.vertices[shape.indices[i + 2]];
    const Vec3 centre = (a + b + c) / 3.f;
    Vec3 n = glm::cross(b - a, c - a);
    // The colour callback must see the outward normal, as it may choose by direction, so the
    // normal is turned here before TriFacing settles the winding.
    if (glm::dot(n, centre - inside) < 0.f) n = -n;
    TriFacing(a, b, c, color(centre, SafeNormalize(n)), inside);
  }
}

void MeshBuilder::AddMesh(const Mesh& mesh, const Mat4& m, const Color& col) {
  const auto& p = mesh.vertices();
  // A mirroring transform turns the winding inside out: put it back.
  const bool mirrored = glm::determinant(glm::mat3(m)) < 0.f;
  for (int s = 0; s < mesh.submesh_count(); ++s) {
    const auto& tri = mesh.GetTriangles(s);
    for (size_t i = 0; i + 2 < tri.size(); i += 3) {
      const Vec3 a = Vec3(m * Vec4(p[tri[i]], 1.f));
      const Vec3 b = Vec3(m * Vec4(p[tri[i + 1]], 1.f));
      const Vec3 c = Vec3(m * Vec4(p[tri[i + 2]], 1.f));
      // The mesh's own normals are not used: Tri derives them from the moved corners, so they stay
      // right under uneven scaling too.
      if (mirrored)
        Tri(a, c, b, col);
      else
        Tri(a, b, c, col);
    }
  }
}

void MeshBuilder::Primitive(PrimitiveType type, const Vec3& size, const Vec3& position, const Vec3& euler,
                            const Color& col, int segments, int rings) {
  if (type == PrimitiveType::None) return;
  Mesh shape;
  primitives::Build(shape, type, size, std::max(segments, 3), std::max(rings, 2));
  // Reads right to left: turn about the origin, then move. The size is already in the shape, so
  // the matrix does not scale.
  const Mat4 m = glm::translate(Mat4(1.f), position) * glm::mat4_cast(Euler(euler));
  AddMesh(shape, m, col);
}

void MeshBuilder::Tube(const Vec3& from, const Vec3& to, float r0, float r1, int segments, const FaceColor& color,
                       float twist) {
  segments = std::max(segments, 3);
  const Vec3 axis = to - from;
  if (SqrMagnitude(axis) < 1e-10f) return;
  const Vec3 up = glm::normalize(axis);
  // For a nearly vertical tube the cross product with vec3::up shrinks toward zero, so a fixed
  // side is used.
  const Vec3 side = std::abs(up.y) < 0.99f ? glm::normalize(glm::cross(up, vec3::up)) : vec3::right;
  const Vec3 other = glm::cross(up, side);
  auto ring = [&](const Vec3& c, float r, int j) {
    const float a = kTau * static_cast<float>(j) / static_cast<float>(segments) + twist * kDeg2Rad;
    return c + (side * std::cos(a) + other * std::sin(a)) * r;
  };
  const Vec3 mid = (from + to) * 0.5f;
  for (int j = 0; j < segments; ++j) {
    const Vec3 a0 = ring(from, r0, j), a1 = ring(from, r0, j + 1);
    const Vec3 b0 = ring(to, r1, j), b1 = ring(to, r1, j + 1);
    const Vec3 centre = (a0 + a1 + b0 + b1) * 0.25f;
    // Subtracts the nearest point on the axis from the face's centre, leaving the direction
    // straight out from the axis.
    const Vec3 out = SafeNormalize(centre - (from + up * glm::dot(centre - from, up)));
    const Color col = color(centre, out);
    const Vec3 inside = from + up * glm::dot(centre - from, up);
    // With r1 at 0 the top ring is a single point, so a triangle replaces the quad, which would
    // have one empty half.
    if (r1 > 1e-5f)
      QuadFacing(a0, a1, b1, b0, col, inside);
    else
      TriFacing(a0, a1, to, col, mid);
    // Each segment adds one wedge per cap. The colour is asked for the cap's middle, not the
    // wedge's, so a callback that goes by position and normal paints the whole cap alike.
    if (r0 > 1e-5f) TriFacing(from, a1, a0, color(from, -up), mid);
    if (r1 > 1e-5f) TriFacing(to, b0, b1, color(to, up), mid);
  }
}

void MeshBuilder::Blob(const Vec3& centre, const Vec3& radii, int detail, float roughness, uint32_t seed,
                       const FaceColor& color) {
  IndexedShape s = Icosphere(detail);
  for (Vec3& v : s.vertices) {
    // v is still a unit direction here, so the lumps do not depend on the radii. Roughness 0.3 and
    // noise -0.5 give 0.85; the floor of 0.2 keeps strong roughness from pulling the surface
    // through the centre.
    const float bump = 1.f + roughness * Fbm3(v * 1.7f, seed);
    v = centre + v * radii * std::max(bump, 0.2f);
  }
  Shape(s, centre, color);
}

void MeshBuilder::Build(Mesh& mesh) const {
  mesh.Clear();
  std::vector<uint32_t> idx(positions_.size());
  // Every vertex is used once, in order, so neighbouring faces share none and keep their flat
  // normals and colours.
  for (size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<uint32_t>(i);
  mesh.SetVertices(positions_);
  mesh.SetNormals(normals_);
  mesh.SetColors(colors_);
  mesh.SetTriangles(std::move(idx));
}

void MeshBuilder::Clear() {
  positions_.clear();
  normals_.clear();
  colors_.clear();
}

}  // namespace engine::kit
