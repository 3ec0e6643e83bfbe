#pragma once
// Collects flat-shaded, vertex-coloured triangles for the model kit: every
// triangle has its own three vertices, its face normal and one colour, which
// is the low-poly look. Shapes are wound so that cross(b - a, c - a) points
// out of them (the engine's front faces); the *Facing calls fix the winding
// from a point known to be inside, which keeps generated shapes simple.

#include <functional>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace engine::kit {

// An indexed shape before it is coloured and flattened.
struct IndexedShape {
  std::vector<Vec3> vertices;
  std::vector<uint32_t> indices;  // three per triangle
};

// A unit icosphere (radius 1) subdivided `detail` times (0: 20 faces).
IndexedShape Icosphere(int detail);

class MeshBuilder {
 public:
  // Colour of a face from its centre and normal.
  using FaceColor = std::function<Color(const Vec3& centre, const Vec3& normal)>;

  void Tri(const Vec3& a, const Vec3& b, const Vec3& c, const Color& col);
  void TriFacing(const Vec3& a, const Vec3& b, const Vec3& c, const Color& col, const Vec3& inside);
  void QuadFacing(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Color& col, const Vec3& inside);
  // Both sides of a thin surface (a blade, a leaf card). With `normal`, both
  // sides lean their normals toward it: grass lit almost like the ground.
  void TwoSided(const Vec3& a, const Vec3& b, const Vec3& c, const Color& col, const Vec3* normal = nullptr);

  // The faces of an indexed shape, each oriented away from `inside`.
  void Shape(const IndexedShape& shape, const Vec3& inside, const FaceColor& color);
  // Every triangle of a mesh (a primitive) moved by `transform`, in one colour.
  void AddMesh(const Mesh& mesh, const Mat4& transform, const Color& col);
  // A primitive of the engine's set fitted to `size`, placed by position and
  // rotation (Euler degrees).
  void Primitive(PrimitiveType type, const Vec3& size, const Vec3& position, const Vec3& euler, const Color& col,
                 int segments = 8, int rings = 5);
  // A tapered tube from `from` to `to`, radius r0 at the bottom and r1 at
  // the top (0: a cone), with caps where the radius is not 0. `twist` turns
  // the ring (degrees) so stacked tubes do not line up.
  void Tube(const Vec3& from, const Vec3& to, float r0, float r1, int segments, const FaceColor& color,
            float twist = 0.f);
  // A lumpy ball: an icosphere of `radii` pushed in and out by noise.
  void Blob(const Vec3& centre, const Vec3& radii, int detail, float roughness, uint32_t seed,
            const FaceColor& color);

  size_t triangle_count() const { return positions_.size() / 3; }
  // Replaces the mesh's geometry with what was collected (one sub-mesh).
  void Build(Mesh& mesh) const;
  void Clear();

 private:
  void Push(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& n, const Color& col);

  std::vector<Vec3> positions_;
  std::vector<Vec3> normals_;
  std::vector<Color> colors_;
};

// `base` a little lighter or darker, by `amount` (0.1: ±10 %) at `t` in 0..1.
Color Vary(const Color& base, float amount, float t);
// One of the colours, by t in 0..1; white for an empty list.
Color Pick(const std::vector<Color>& colors, float t);

}  // namespace engine::kit
