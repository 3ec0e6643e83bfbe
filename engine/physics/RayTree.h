#pragma once
// Ray casts of the physics world. Rays walk a packed bounding-volume tree of
// our own over the colliders that stay put, plus the short list of the others,
// and boxes, spheres and capsules are then hit exactly; other shapes go
// through Bullet's own per-object ray test. Bullet's ray path over the whole
// query world measured about 6 us a ray among 5,000 colliders against 1 to
// 1.7 us here, and its hits were millimetres off through the collision
// margins, so the tree stays. A ray that starts inside a convex shape does
// not hit it. Only the physics world uses this header.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <vector>

#include "engine/physics/BulletUtil.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace engine::rays {

inline Collider* ColliderOf(const btCollisionObject* o) {
  return o && o->getUserIndex() == bt::kCollider ? static_cast<Collider*>(o->getUserPointer()) : nullptr;
}

inline bool InMask(int layer, int mask) {
  return (static_cast<uint32_t>(mask) >> static_cast<uint32_t>(layer)) & 1u;
}

// Queries filter by layer and trigger flag before any narrow-phase work.
struct QueryFilter {
  int mask = kAllLayers;
  bool triggers = true;
  bool Accept(const btBroadphaseProxy* proxy) const {
    const Collider* c = ColliderOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (!c) return false;
    if (!triggers && c->is_trigger()) return false;
    return InMask(c->layer(), mask);
  }
};

struct RayHitRecord {
  const btCollisionObject* object = nullptr;
  float t = 0.f;  // distance along the ray
  btVector3 normal{0, 0, 1};
};

// The closest hit of one ray, or every hit when `all` is set.
struct RayCaster final : btBroadphaseRayCallback {
  QueryFilter filter;
  btVector3 from, to, dir;
  float length;
  bool all;
  RayHitRecord best;  // closest so far (best.object null: none)
  std::vector<RayHitRecord> hits;  // every collider, when all is set

  RayCaster(const btVector3& f, const btVector3& t, QueryFilter qf, bool collect_all)
      : filter(qf), from(f), to(t), all(collect_all) {
    btVector3 delta = to - from;
    length = delta.length();
    dir = delta / length;
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = dir[i] == 0.f ? btScalar(BT_LARGE_FLOAT) : 1.f / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0.f;
    }
    m_lambda_max = dir.dot(delta);
    best.t = length;
  }

  // How far along the ray anything can still matter.
  float Reach() const { return all ? length : best.t; }

  void Record(const btCollisionObject* obj, float t, const btVector3& n) {
    if (all) {
      for (auto& h : hits)
        if (h.object == obj) {
          if (t < h.t) h = {obj, t, n};
          return;
        }
      hits.push_back({obj, t, n});
    } else if (t <= best.t) {
      best = {obj, t, n};
    }
  }

  bool process(const btBroadphaseProxy* proxy) override;
};

// A packed bounding-volume tree over colliders that stay put, rebuilt now
// and then; rays walk it far faster than Bullet's pointer-linked tree.
struct RayTree {
  struct Node {
    btVector3 mn, mx;
    int start = 0;  // leaf: first item; inner: first of the two children
    int count = 0;  // leaf: number of items; inner: 0
  };
  struct Item {
    const btCollisionObject* object;  // null once its collider left the tree
    btVector3 mn, mx;
  };
  std::vector<Node> nodes;
  std::vector<Item> items;

  void Build(std::vector<Item> all);

 private:
  void BuildNode(int index, int begin, int end);
};

// Nearer nodes first, skipping whatever starts beyond the closest hit so far;
// `loose` are the colliders outside the tree.
void WalkRay(const RayTree& tree, const std::vector<Collider*>& loose, RayCaster& ray);

}  // namespace engine::rays
