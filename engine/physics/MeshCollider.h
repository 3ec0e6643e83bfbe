#pragma once
// A triangle mesh in the object's local space. Concave meshes are for
// static (or kinematic) geometry such as terrain; `convex` turns the mesh
// into its convex hull, which also has an inside (closest point, overlaps).
// Rays do not hit the back of a concave mesh's triangles.
//
// Building the tree over a big concave mesh costs time; a mesh made again
// from kept data can take its kept tree (KeptTree) back with SetMesh. The
// tree is checked against the mesh node by node first, and built anew
// when it does not fit, so bytes from a file are never trusted.

#include <cstdint>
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
  // With the tree KeptTree gave for this same mesh.
  void SetMesh(std::vector<Vec3> vertices, std::vector<int> triangles, std::vector<uint8_t> tree);
  // The concave mesh's tree as bytes to keep (built now when the collider
  // has no shape yet); empty for a convex or empty mesh.
  std::vector<uint8_t> KeptTree() const;
  // The current shape took the kept tree rather than building one.
  bool uses_kept_tree() const { return uses_kept_tree_; }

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
  std::vector<uint8_t> kept_tree_;
  mutable bool uses_kept_tree_ = false;
};

}  // namespace engine
