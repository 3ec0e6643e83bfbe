/*
 * Finds what a ray hits and builds the tree that narrows down the candidates. BuildNode splits the
 * items into nested boxes; WalkRay tests the loose colliders, then goes down the tree, and passes
 * objects whose boxes the ray enters to RayCaster::process. That picks an exact test by shape type
 * or falls back to Bullet, and Record keeps the result. In closest-hit mode each hit shortens
 * Reach(), which rules out more of the boxes and shapes still to come; with `all` set the reach
 * stays the full length.
 */
#include "engine/physics/RayTree.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine::rays {

namespace {

// Expects d to be of unit length, which makes the quadratic's leading factor 1. A sphere of radius
// 1 centred 5 ahead gives b = -5, cc = 24, disc = 1 and so t = 4, the near side.
bool RaySphere(const btVector3& o, const btVector3& d, const btVector3& c, float r, float max_t, float& t,
               btVector3& n) {
  btVector3 m = o - c;
  float cc = m.length2() - r * r;
  if (cc <= 0.f) return false;  // inside
  float b = m.dot(d);
  if (b > 0.f) return false;
  float disc = b * b - cc;
  if (disc < 0.f) return false;
  t = -b - std::sqrt(disc);
  if (t < 0.f || t > max_t) return false;
  n = (o + d * t - c) / r;
  return true;
}

// Clips the ray against the three pairs of faces; the last pair entered gives the distance and the
// normal. With half extents of 1 and a ray from x = -5 along +x, the x pair spans 4 to 6, so t is
// 4 and the normal -x.
bool RayBox(const btVector3& o, const btVector3& d, const btTransform& tr, const btVector3& h, float max_t, float& t,
            btVector3& n) {
  const btMatrix3x3& basis = tr.getBasis();
  // A vector times a matrix uses the transpose, which for a rotation is the inverse.
  btVector3 p = (o - tr.getOrigin()) * basis;  // into the box's frame
  btVector3 dl = d * basis;
  if (std::abs(p.x()) <= h.x() && std::abs(p.y()) <= h.y() && std::abs(p.z()) <= h.z()) return false;
  float tmin = 0.f, tmax = max_t;
  int axis = -1;
  float sign = 1.f;
  for (int i = 0; i < 3; ++i) {
    // Parallel to this pair of faces, the ray is either between them all the way or never.
    if (std::abs(dl[i]) < 1e-9f) {
      if (std::abs(p[i]) > h[i]) return false;
      continue;
    }
    float inv = 1.f / dl[i];
    float t1 = (-h[i] - p[i]) * inv, t2 = (h[i] - p[i]) * inv;
    float s = -1.f;
    // Going in the negative direction the ray meets the +h face first, so the normal's sign
    // changes with the swap.
    if (t1 > t2) {
      std::swap(t1, t2);
      s = 1.f;
    }
    if (t1 > tmin) {
      tmin = t1;
      axis = i;
      sign = s;
    }
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  if (axis < 0) return false;
  t = tmin;
  btVector3 local(0, 0, 0);
  local[axis] = sign;
  n = basis * local;
  return true;
}

// Works in the capsule's frame, where the core segment runs from -half to half along `up`, and
// keeps the nearest hit among the side and the two cap spheres.
bool RayCapsule(const btVector3& o, const btVector3& d, const btTransform& tr, int up, float half, float r,
                float max_t, float& t, btVector3& n) {
  const btMatrix3x3& basis = tr.getBasis();
  btVector3 p = (o - tr.getOrigin()) * basis;
  btVector3 dl = d * basis;
  auto seg_point = [&](const btVector3& q) {
    btVector3 s(0, 0, 0);
    s[up] = std::clamp(q[up], -half, half);
    return s;
  };
  if ((p - seg_point(p)).length2() <= r * r) return false;  // inside
  float best = max_t;
  bool found = false;
  btVector3 best_n;
  // Side of the cylinder part.
  btVector3 dp = dl, mp = p;
  // Without the axis component the side becomes a circle in a plane. dp may then be shorter than
  // 1, hence the factor a below.
  dp[up] = 0.f;
  mp[up] = 0.f;
  float a = dp.length2();
  if (a > 1e-12f) {
    float b = mp.dot(dp), c = mp.length2() - r * r;
    float disc = b * b - a * c;
    if (disc >= 0.f) {
      float ts = (-b - std::sqrt(disc)) / a;
      float y = p[up] + ts * dl[up];
      if (ts >= 0.f && ts <= best && std::abs(y) <= half) {
        best = ts;
        found = true;
        btVector3 q = p + dl * ts;
        q[up] = 0.f;
        best_n = q / r;
      }
    }
  }
  // The two caps.
  for (float end : {-half, half}) {
    btVector3 c(0, 0, 0);
    c[up] = end;
    float tc;
    btVector3 nc;
    if (!RaySphere(p, dl, c, r, best, tc, nc)) continue;
    float y = p[up] + tc * dl[up];
    // Just the outer half of each cap sphere is surface; the rest lies within the cylinder. When
    // half is 0 neither test applies and the sphere counts whole.
    if ((end > 0.f && y < half) || (end < 0.f && y > -half)) continue;
    best = tc;
    found = true;
    best_n = nc;
  }
  if (!found) return false;
  t = best;
  n = basis * best_n;
  return true;
}

// Collects Bullet's per-object ray results for the shapes tested its way.
struct FallbackResult : btCollisionWorld::RayResultCallback {
  const btCollisionObject* object = nullptr;
  btVector3 normal{0, 0, 1};
  bool all = false;
  std::vector<std::pair<float, btVector3>> hits;
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
    btVector3 n = normal_in_world ? r.m_hitNormalLocal
                                  : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    m_collisionObject = r.m_collisionObject;
    if (all) {
      hits.push_back({r.m_hitFraction, n});
      // An unchanged fraction keeps Bullet reporting hits that lie farther than this one.
      return m_closestHitFraction;
    }
    m_closestHitFraction = r.m_hitFraction;
    normal = n;
    return r.m_hitFraction;
  }
};

// Entry distance of the ray into a box, or -1 when it misses it within reach.
struct RaySlab {
  float inv[3], org[3];
  explicit RaySlab(const RayCaster& ray) {
    for (int i = 0; i < 3; ++i) {
      // A huge finite value instead of infinity avoids 0 * infinity, a NaN, in Entry. For a box
      // from -1 to 1, an origin at 0 leaves this axis unbounded, and one at 2 makes tfar negative,
      // a miss.
      inv[i] = ray.dir[i] == 0.f ? 1e30f : 1.f / ray.dir[i];
      org[i] = ray.from[i];
    }
  }
  float Entry(const btVector3& mn, const btVector3& mx, float reach) const {
    // An origin within the box enters at 0, so callers must test for >= 0.
    float tnear = 0.f, tfar = reach;
    for (int i = 0; i < 3; ++i) {
      float t1 = (mn[i] - org[i]) * inv[i], t2 = (mx[i] - org[i]) * inv[i];
      if (t1 > t2) std::swap(t1, t2);
      tnear = std::max(tnear, t1);
      tfar = std::min(tfar, t2);
    }
    return tnear <= tfar ? tnear : -1.f;
  }
};

}  // namespace

bool RayCaster::process(const btBroadphaseProxy* proxy) {
  if (!filter.Accept(proxy)) return true;
  const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  const btCollisionShape* shape = obj->getCollisionShape();
  const btTransform& tr = obj->getWorldTransform();
  const float max_t = all ? length : best.t;
  float t;
  btVector3 n;
  switch (shape->getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE: {
      float r = static_cast<const btSphereShape*>(shape)->getRadius();
      if (RaySphere(from, dir, tr.getOrigin(), r, max_t, t, n)) Record(obj, t, n);
      return true;
    }
    case BOX_SHAPE_PROXYTYPE: {
      // Bullet keeps the half extents reduced by the collision margin; this adds it back to get
      // the real faces.
      btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
      if (RayBox(from, dir, tr, h, max_t, t, n)) Record(obj, t, n);
      return true;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto* cap = static_cast<const btCapsuleShape*>(shape);
      if (RayCapsule(from, dir, tr, cap->getUpAxis(), cap->getHalfHeight(), cap->getRadius(), max_t, t, n))
        Record(obj, t, n);
      return true;
    }
    default:
      break;
  }
  FallbackResult res;
  res.all = all;
  // Bullet measures along the ray in fractions of its length. With a length of 10 and a closest
  // hit at 4 the search starts at 0.4, and a hit at 0.25 is recorded as 2.5.
  res.m_closestHitFraction = max_t / length;
  res.m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
  btTransform ft(btQuaternion::getIdentity(), from), tt(btQuaternion::getIdentity(), to);
  btCollisionWorld::rayTestSingle(ft, tt, const_cast<btCollisionObject*>(obj), shape, tr, res);
  if (all) {
    // A mesh can report several triangles; Record keeps the nearest one per object.
    for (const auto& h : res.hits) Record(obj, h.first * length, h.second);
  } else if (res.m_collisionObject) {
    Record(obj, res.m_closestHitFraction * length, res.normal);
  }
  return true;
}

void RayTree::Build(std::vector<Item> all) {
  items = std::move(all);
  nodes.clear();
  if (items.empty()) return;
  // Enough for all nodes: only ranges above 4 are split, so leaves of a split tree hold at least 2
  // items. Five items make 3 nodes.
  nodes.reserve(items.size());
  nodes.emplace_back();
  BuildNode(0, 0, static_cast<int>(items.size()));
}

// The range must not be empty, as its first item seeds the bounds. Items are reordered within the
// range, so a leaf can name its own by start and count.
void RayTree::BuildNode(int index, int begin, int end) {
  btVector3 mn = items[begin].mn, mx = items[begin].mx, cmn = (mn + mx) * 0.5f, cmx = cmn;
  for (int i = begin + 1; i < end; ++i) {
    mn.setMin(items[i].mn);
    mx.setMax(items[i].mx);
    btVector3 c = (items[i].mn + items[i].mx) * 0.5f;
    cmn.setMin(c);
    cmx.setMax(c);
  }
  nodes[index].mn = mn;
  nodes[index].mx = mx;
  if (end - begin <= 4) {
    nodes[index].start = begin;
    nodes[index].count = end - begin;
    return;
  }
  // Splits where the centres spread most, and at the median, so the depth stays logarithmic even
  // when centres coincide.
  int axis = (cmx - cmn).maxAxis();
  int mid = (begin + end) / 2;
  std::nth_element(items.begin() + begin, items.begin() + mid, items.begin() + end,
                   [axis](const Item& a, const Item& b) { return a.mn[axis] + a.mx[axis] < b.mn[axis] + b.mx[axis]; });
  // Both children are added before either is filled, which keeps them adjacent: an inner node
  // stores just the first index. Nodes are reached by index because adding some may move the
  // array.
  int first = static_cast<int>(nodes.size());
  nodes.emplace_back();
  nodes.emplace_back();
  nodes[index].start = first;
  nodes[index].count = 0;
  BuildNode(first, begin, mid);
  BuildNode(first + 1, mid, end);
}

void WalkRay(const RayTree& tree, const std::vector<Collider*>& loose, RayCaster& ray) {
  const RaySlab slab(ray);
  for (const Collider* c : loose) {
    const btBroadphaseProxy* p = c->QueryProxy();
    if (slab.Entry(p->m_aabbMin, p->m_aabbMax, ray.Reach()) >= 0.f) ray.process(p);
  }
  if (tree.nodes.empty()) return;
  struct Entry {
    int node;
    float t;
  };
  // A tree of n items is about log2(n / 4) deep, and each level leaves at
  // most one entry behind: 64 covers any count of items.
  Entry stack[64];
  int top = 0;
  float t0 = slab.Entry(tree.nodes[0].mn, tree.nodes[0].mx, ray.Reach());
  if (t0 >= 0.f) stack[top++] = {0, t0};
  while (top > 0) {
    Entry e = stack[--top];
    float reach = ray.Reach();
    // A closer hit may have turned up since this entry was pushed: one entered at 7 is dropped
    // after a hit at 5.
    if (e.t > reach) continue;
    const RayTree::Node& n = tree.nodes[static_cast<size_t>(e.node)];
    if (n.count > 0) {
      for (int i = n.start; i < n.start + n.count; ++i) {
        const RayTree::Item& it = tree.items[static_cast<size_t>(i)];
        if (it.object && slab.Entry(it.mn, it.mx, ray.Reach()) >= 0.f) ray.process(it.object->getBroadphaseHandle());
      }
      continue;
    }
    float ta = slab.Entry(tree.nodes[static_cast<size_t>(n.start)].mn, tree.nodes[static_cast<size_t>(n.start)].mx, reach);
    float tb = slab.Entry(tree.nodes[static_cast<size_t>(n.start + 1)].mn,
                          tree.nodes[static_cast<size_t>(n.start + 1)].mx, reach);
    if (ta >= 0.f && tb >= 0.f) {
      bool a_first = ta <= tb;
      // The farther child goes in first, so the nearer one is popped next and its hits can rule
      // out the other.
      stack[top++] = a_first ? Entry{n.start + 1, tb} : Entry{n.start, ta};
      stack[top++] = a_first ? Entry{n.start, ta} : Entry{n.start + 1, tb};
    } else if (ta >= 0.f) {
      stack[top++] = {n.start, ta};
    } else if (tb >= 0.f) {
      stack[top++] = {n.start + 1, tb};
    }
  }
}

}  // namespace engine::rays
