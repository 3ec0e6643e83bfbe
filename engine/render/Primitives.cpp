/*
 * Generates the vertices, normals, texture coordinates and triangles of the basic shapes and hands
 * them to a Mesh. Build picks a shape function, which fills a fresh Builder; all but the capsule
 * are made at unit size and then stretched by Scale, so for them Tri's zero-area test does not
 * depend on the requested size. Shape functions that call Grid with base 0 need the Builder to be
 * empty when they start. Build ends by moving the arrays into the mesh.
 */
#include "engine/render/Primitives.h"

#include <cmath>

namespace engine::primitives {

namespace {

constexpr float kTau = 6.283185307179586f;

struct Builder {
  std::vector<Vec3> p, n;
  std::vector<Vec2> uv;
  std::vector<uint32_t> idx;

  uint32_t Add(const Vec3& pos, const Vec3& normal, const Vec2& t) {
    p.push_back(pos);
    n.push_back(normal);
    uv.push_back(t);
    return static_cast<uint32_t>(p.size() - 1);
  }
  void Tri(uint32_t a, uint32_t b, uint32_t c) {
    // Rows that meet at a pole give zero-area triangles; leave them out.
    if (SqrMagnitude(glm::cross(p[b] - p[a], p[c] - p[a])) < 1e-14f) return;
    idx.insert(idx.end(), {a, b, c});
  }
  // `rows` x `cols` vertices added row by row from `base`, with rows running
  // along v and columns along u; the outside is on the v x u side.
  void Grid(uint32_t base, int rows, int cols) {
    const uint32_t w = static_cast<uint32_t>(cols);
    for (int i = 0; i + 1 < rows; ++i)
      for (int j = 0; j + 1 < cols; ++j) {
        // For rows = cols = 2 and base 0 this gives triangles 0, 3, 1 and 0, 2, 3, both wound to
        // face the v x u side.
        uint32_t f = base + static_cast<uint32_t>(i) * w + static_cast<uint32_t>(j);
        Tri(f, f + w + 1, f + 1);
        Tri(f, f + w, f + w + 1);
      }
  }
  // Stretches the shape; normals follow the inverse scale (cofactors, so a
  // zero size flattens without dividing by zero).
  void Scale(const Vec3& s) {
    // For size (2, 1, 1) the factors are (1, 2, 2), so a normal along (1, 1, 0) turns to (1, 2, 0)
    // before normalising, tilting away from the stretched axis.
    Vec3 cof(s.y * s.z, s.x * s.z, s.x * s.y);
    for (Vec3& v : p) v *= s;
    for (Vec3& v : n) v = SafeNormalize(v * cof);
  }
  // The disc has its own centre and rim vertices with a straight normal, so the edge to the side
  // stays sharp. `up` also picks the winding, which has to agree with the normal.
  void Disc(float y, float radius, int segments, bool up) {
    uint32_t centre = Add({0.f, y, 0.f}, up ? vec3::up : vec3::down, {0.5f, 0.5f});
    uint32_t first = static_cast<uint32_t>(p.size());
    for (int j = 0; j <= segments; ++j) {
      float a = kTau * static_cast<float>(j) / static_cast<float>(segments);
      Vec2 cs(std::cos(a), std::sin(a));
      Add({cs.x * radius, y, cs.y * radius}, up ? vec3::up : vec3::down, cs * 0.5f + 0.5f);
    }
    for (int j = 0; j < segments; ++j) {
      uint32_t a = first + static_cast<uint32_t>(j);
      if (up)
        Tri(centre, a + 1, a);
      else
        Tri(centre, a, a + 1);
    }
  }
};

void Box(Builder& b) {
  struct Face {
    Vec3 n, u, v;
  };
  // v x u = n for every face.
  const Face faces[] = {{vec3::right, vec3::forward, vec3::up}, {vec3::left, vec3::back, vec3::up},
                        {vec3::up, vec3::right, vec3::forward}, {vec3::down, vec3::right, vec3::back},
                        {vec3::forward, vec3::left, vec3::up},  {vec3::back, vec3::right, vec3::up}};
  // Four vertices per face, 24 in all, because a corner needs a different normal on each of its
  // three faces.
  for (const Face& f : faces) {
    uint32_t base = static_cast<uint32_t>(b.p.size());
    for (int t = 0; t < 2; ++t)
      for (int s = 0; s < 2; ++s)
        b.Add(f.n * 0.5f + f.u * (static_cast<float>(s) - 0.5f) + f.v * (static_cast<float>(t) - 0.5f), f.n,
              {static_cast<float>(s), static_cast<float>(t)});
    b.Grid(base, 2, 2);
  }
}

void Plane(Builder& b) {
  for (int t = 0; t < 2; ++t)
    for (int s = 0; s < 2; ++s)
      b.Add({static_cast<float>(s) - 0.5f, 0.f, static_cast<float>(t) - 0.5f}, vec3::up,
            {static_cast<float>(s), static_cast<float>(t)});
  b.Grid(0, 2, 2);
}

void Cylinder(Builder& b, int segments) {
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j <= segments; ++j) {
      float a = kTau * static_cast<float>(j) / static_cast<float>(segments);
      Vec3 dir(std::cos(a), 0.f, std::sin(a));
      b.Add(dir * 0.5f + Vec3(0.f, static_cast<float>(i) - 0.5f, 0.f), dir,
            {static_cast<float>(j) / static_cast<float>(segments), static_cast<float>(i)});
    }
  // One column more than segments: 12 segments give 13 columns, the first and last in the same
  // place with u 0 and 1, so the texture does not run backwards across the seam.
  b.Grid(0, 2, segments + 1);
  b.Disc(0.5f, 0.5f, segments, true);
  b.Disc(-0.5f, 0.5f, segments, false);
}

void Cone(Builder& b, int segments) {
  // Slope normal of a cone of radius 0.5 and height 1: (h cos a, r, h sin a).
  auto slope = [](float a) { return glm::normalize(Vec3(std::cos(a), 0.5f, std::sin(a))); };
  for (int j = 0; j < segments; ++j) {
    float a0 = kTau * static_cast<float>(j) / static_cast<float>(segments);
    float a1 = kTau * static_cast<float>(j + 1) / static_cast<float>(segments);
    float u0 = static_cast<float>(j) / static_cast<float>(segments);
    float u1 = static_cast<float>(j + 1) / static_cast<float>(segments);
    uint32_t p0 = b.Add({std::cos(a0) * 0.5f, -0.5f, std::sin(a0) * 0.5f}, slope(a0), {u0, 0.f});
    uint32_t p1 = b.Add({std::cos(a1) * 0.5f, -0.5f, std::sin(a1) * 0.5f}, slope(a1), {u1, 0.f});
    // Each segment has its own apex, as the tip has no single normal; this one takes the slope
    // halfway between the two edges.
    uint32_t apex = b.Add({0.f, 0.5f, 0.f}, slope((a0 + a1) * 0.5f), {(u0 + u1) * 0.5f, 1.f});
    b.Tri(p0, apex, p1);
  }
  b.Disc(-0.5f, 0.5f, segments, false);
}

// Latitude rows from the south pole up; `half_gap` pulls the two halves
// apart along y (a capsule), zero for a sphere.
void Rounded(Builder& b, float radius, float half_gap, int segments, int rings, float total_height) {
  auto row = [&](float phi, float y_shift) {
    for (int j = 0; j <= segments; ++j) {
      float a = kTau * static_cast<float>(j) / static_cast<float>(segments);
      Vec3 dir(std::cos(phi) * std::cos(a), std::sin(phi), std::cos(phi) * std::sin(a));
      Vec3 pos = dir * radius + Vec3(0.f, y_shift, 0.f);
      float v = total_height > 0.f ? pos.y / total_height + 0.5f : 0.5f;
      b.Add(pos, dir, {static_cast<float>(j) / static_cast<float>(segments), v});
    }
  };
  const float half_pi = kTau / 4.f;
  int rows = 0;
  if (half_gap <= 0.f) {
    for (int i = 0; i <= rings; ++i, ++rows)
      row(-half_pi + kTau / 2.f * static_cast<float>(i) / static_cast<float>(rings), 0.f);
  } else {
    // With rings = 8 each half gets 4 bands and 5 rows, 10 rows in all. Both halves have an
    // equator row, and the grid between those two forms the straight wall.
    int half = std::max(1, rings / 2);
    for (int i = 0; i <= half; ++i, ++rows)
      row(-half_pi + half_pi * static_cast<float>(i) / static_cast<float>(half), -half_gap);
    for (int i = 0; i <= half; ++i, ++rows)
      row(half_pi * static_cast<float>(i) / static_cast<float>(half), half_gap);
  }
  b.Grid(0, rows, segments + 1);
}

}  // namespace

void Build(Mesh& mesh, PrimitiveType type, const Vec3& size, int segments, int rings) {
  Builder b;
  switch (type) {
    case PrimitiveType::None:
      return;
    case PrimitiveType::Box:
      Box(b);
      b.Scale(size);
      break;
    case PrimitiveType::Plane:
      Plane(b);
      b.Scale({size.x, 1.f, size.z});
      break;
    case PrimitiveType::Cylinder:
      Cylinder(b, segments);
      b.Scale(size);
      break;
    case PrimitiveType::Cone:
      Cone(b, segments);
      b.Scale(size);
      break;
    case PrimitiveType::Sphere:
      Rounded(b, 0.5f, 0.f, segments, rings, 1.f);
      b.Scale(size);
      break;
    case PrimitiveType::Capsule: {
      // Round ends of the narrower width; the other width stretches them.
      float r = std::min(size.x, size.z) * 0.5f;
      // Size (2, 3, 1) gives r = 0.5, h = 3 and a half gap of 1, then Scale doubles x. A height
      // below 2 * r is raised to it, which leaves no gap and no straight part.
      float h = std::max(size.y, 2.f * r);
      Rounded(b, r, h * 0.5f - r, segments, rings, h);
      // A zero width would divide by zero here.
      if (r > 0.f) b.Scale({size.x / (2.f * r), 1.f, size.z / (2.f * r)});
      break;
    }
  }
  // The setters below replace only what they are given; Clear drops old tangents, colours, bone
  // data and further sub-meshes, which belong to the previous vertices.
  mesh.Clear();
  mesh.SetVertices(std::move(b.p));
  mesh.SetNormals(std::move(b.n));
  mesh.SetUVs(std::move(b.uv));
  mesh.SetTriangles(std::move(b.idx));
}

}  // namespace engine::primitives
