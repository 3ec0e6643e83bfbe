#pragma once
// A triangle mesh in the object's local space. Concave meshes are for
// static (or kinematic) geometry such as terrain; `convex` turns the mesh
// into its convex hull, which also has an inside (closest point, overlaps).
// Rays do not hit the back of a concave mesh's triangles.

#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

class MeshCollider : public Collider {
  KESTRIN_REFLECT(MeshCollider)
 public:
  bool convex() const { return convex_; }
  void SetConvex(bool convex);
  const std::vector<Vec3>& vertices() const { return vertices_; }
  const std::vector<int>& triangles() const { return triangles_; }
  // Three indices per triangle; indices out of range drop their triangle.
  void SetMesh(std::vector<Vec3> vertices, std::vector<int> triangles);

  template <class V>
  void Fields(V& v) {
    Collider::Fields(v);
    v("convex", convex_);
    v("vertices", vertices_);
    v("triangles", triangles_);
  }

 protected:
  btCollisionShape* CreateShape(const Vec3& scale) const override;
  Bounds LocalBounds(const Quat& rotation, const Vec3& scale) const override;
  Vec3 ClosestPointLocal(const Vec3& p, const Vec3& scale) const override;

 private:
  bool convex_ = false;
  std::vector<Vec3> vertices_;
  std::vector<int> triangles_;
};

}  // namespace engine
