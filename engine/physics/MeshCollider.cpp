#include "engine/physics/MeshCollider.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include "engine/content/Serialize.h"
#include "engine/physics/BulletUtil.h"

namespace engine {

KESTRIN_REFLECT_IMPL(MeshCollider)


namespace {

// A triangle mesh shape that owns the arrays Bullet reads from.
struct MeshArrays {
  std::vector<float> points;
  std::vector<int> indices;
  btTriangleIndexVertexArray array;
  MeshArrays(std::vector<float> p, std::vector<int> i) : points(std::move(p)), indices(std::move(i)) {
    btIndexedMesh mesh;
    mesh.m_numTriangles = static_cast<int>(indices.size() / 3);
    mesh.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices.data());
    mesh.m_triangleIndexStride = 3 * sizeof(int);
    mesh.m_numVertices = static_cast<int>(points.size() / 3);
    mesh.m_vertexBase = reinterpret_cast<const unsigned char*>(points.data());
    mesh.m_vertexStride = 3 * sizeof(float);
    mesh.m_indexType = PHY_INTEGER;
    mesh.m_vertexType = PHY_FLOAT;
    array.addIndexedMesh(mesh, PHY_INTEGER);
  }
};

class OwnedMeshShape : private MeshArrays, public btBvhTriangleMeshShape {
 public:
  OwnedMeshShape(std::vector<float> p, std::vector<int> i)
      : MeshArrays(std::move(p), std::move(i)), btBvhTriangleMeshShape(&array, true, true) {}
};

// Indices of the triangles whose three indices are valid.
std::vector<int> ValidTriangles(const std::vector<int>& tris, size_t vertex_count) {
  std::vector<int> out;
  out.reserve(tris.size());
  for (size_t t = 0; t + 2 < tris.size(); t += 3) {
    bool ok = true;
    for (size_t k = 0; k < 3; ++k)
      if (tris[t + k] < 0 || static_cast<size_t>(tris[t + k]) >= vertex_count) ok = false;
    if (!ok) continue;
    out.insert(out.end(), {tris[t], tris[t + 1], tris[t + 2]});
  }
  return out;
}

Vec3 ClosestOnTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c) {
  // Region tests after Ericson, Real-Time Collision Detection 5.1.5.
  Vec3 ab = b - a, ac = c - a, ap = p - a;
  float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
  if (d1 <= 0.f && d2 <= 0.f) return a;
  Vec3 bp = p - b;
  float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
  if (d3 >= 0.f && d4 <= d3) return b;
  float vc = d1 * d4 - d3 * d2;
  if (vc <= 0.f && d1 >= 0.f && d3 <= 0.f) return a + ab * (d1 / (d1 - d3));
  Vec3 cp = p - c;
  float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
  if (d6 >= 0.f && d5 <= d6) return c;
  float vb = d5 * d2 - d1 * d6;
  if (vb <= 0.f && d2 >= 0.f && d6 <= 0.f) return a + ac * (d2 / (d2 - d6));
  float va = d3 * d6 - d5 * d4;
  if (va <= 0.f && (d4 - d3) >= 0.f && (d5 - d6) >= 0.f) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  float denom = 1.f / (va + vb + vc);
  return a + ab * (vb * denom) + ac * (vc * denom);
}

}  // namespace

void MeshCollider::SetConvex(bool convex) {
  convex_ = convex;
  ShapeChanged();
}

void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<int> triangles) {
  vertices_ = std::move(vertices);
  triangles_ = std::move(triangles);
  ShapeChanged();
}

btCollisionShape* MeshCollider::CreateShape(const Vec3& scale) const {
  std::vector<int> tris = ValidTriangles(triangles_, vertices_.size());
  if (convex_) {
    if (vertices_.empty()) return new btEmptyShape();
    auto* hull = new btConvexHullShape();
    for (const Vec3& v : vertices_) hull->addPoint(bt::ToBt(v * scale), false);
    hull->recalcLocalAabb();
    // The hull's margin lies outside it: keep it thin so that surfaces stay where they are drawn.
    hull->setMargin(0.005f);
    if (vertices_.size() <= 256) hull->initializePolyhedralFeatures();
    return hull;
  }
  if (tris.empty()) return new btEmptyShape();
  std::vector<float> points;
  points.reserve(vertices_.size() * 3);
  for (const Vec3& v : vertices_) {
    Vec3 s = v * scale;
    points.insert(points.end(), {s.x, s.y, s.z});
  }
  return new OwnedMeshShape(std::move(points), std::move(tris));
}

Bounds MeshCollider::LocalBounds(const Quat& rotation, const Vec3& scale) const {
  if (vertices_.empty()) return Bounds();
  Vec3 mn(std::numeric_limits<float>::max()), mx(-std::numeric_limits<float>::max());
  for (const Vec3& v : vertices_) {
    Vec3 w = rotation * (v * scale);
    mn = glm::min(mn, w);
    mx = glm::max(mx, w);
  }
  return Bounds::FromMinMax(mn, mx);
}

Vec3 MeshCollider::ClosestPointLocal(const Vec3& p, const Vec3& scale) const {
  if (vertices_.empty()) return p;
  if (convex_) {
    btConvexHullShape hull;
    for (const Vec3& v : vertices_) hull.addPoint(bt::ToBt(v * scale), false);
    hull.recalcLocalAabb();
    hull.setMargin(0.f);
    btGjkEpaSolver2::sResults res;
    btTransform identity;
    identity.setIdentity();
    btScalar d = btGjkEpaSolver2::SignedDistance(bt::ToBt(p), 0.f, &hull, identity, res);
    if (d <= 0.f) return p;
    return bt::FromBt(res.witnesses[0]);
  }
  // A concave mesh has no inside: the nearest point of its surface.
  std::vector<int> tris = ValidTriangles(triangles_, vertices_.size());
  Vec3 best = p;
  float best_d = std::numeric_limits<float>::max();
  for (size_t t = 0; t < tris.size(); t += 3) {
    Vec3 q = ClosestOnTriangle(p, vertices_[tris[t]] * scale, vertices_[tris[t + 1]] * scale,
                               vertices_[tris[t + 2]] * scale);
    float d = SqrMagnitude(q - p);
    if (d < best_d) {
      best_d = d;
      best = q;
    }
  }
  return best;
}

}  // namespace engine
