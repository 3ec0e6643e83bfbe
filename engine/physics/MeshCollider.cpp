/*
 * Turns a list of vertices and indices into a Bullet shape, either a convex hull or a triangle
 * mesh with a bounding volume tree, and answers bounds and closest-point questions from the same
 * lists. CreateShape drops triangles with bad indices, scales the points, then either adopts the
 * tree bytes given to SetMesh, once ReadTree has matched them against those scaled points, or lets
 * Bullet build a tree. KeptTree goes the other way and has WriteTree turn a shape's tree into
 * bytes. The stored lists stay unscaled; scale is applied whenever a shape or an answer is made.
 */
#include "engine/physics/MeshCollider.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <cmath>
#include <cstring>
#include <unordered_set>

#include "engine/content/Serialize.h"
#include "engine/physics/BulletUtil.h"

namespace engine {

KESTRIN_REFLECT_IMPL(MeshCollider)


namespace {

// A triangle mesh shape that owns the arrays Bullet reads from. Its bounds
// are given to Bullet from the points: left to itself, it finds them with
// six walks over every triangle.
struct MeshArrays {
  // Bullet keeps raw pointers into these two vectors, so they must not be resized or replaced once
  // the constructor has run.
  std::vector<float> points;
  std::vector<int> indices;
  btTriangleIndexVertexArray array;
  // The indices must already be valid, as the bounds loop reads points through them unchecked.
  // Twelve floats and six indices describe four vertices and two triangles.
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
    // The box starts inside out, so the first point sets both corners. Walking the indices rather
    // than the points keeps vertices that no triangle uses from widening it.
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
    for (int v : indices) {
      const btVector3 q(points[3 * static_cast<size_t>(v)], points[3 * static_cast<size_t>(v) + 1],
                        points[3 * static_cast<size_t>(v) + 2]);
      lo.setMin(q);
      hi.setMax(q);
    }
    array.setPremadeAabb(lo, hi);
  }
};

// MeshArrays has to stay the first base: its array must be complete, bounds included, when
// Bullet's constructor reads it, and must still exist when Bullet's part is destroyed.
class OwnedMeshShape : private MeshArrays, public btBvhTriangleMeshShape {
 public:
  // The last flag makes Bullet build the tree inside its own constructor, which is the costly step
  // the other constructor avoids.
  OwnedMeshShape(std::vector<float> p, std::vector<int> i)
      : MeshArrays(std::move(p), std::move(i)), btBvhTriangleMeshShape(&array, true, true) {}
  // With a tree made elsewhere, which the shape keeps.
  OwnedMeshShape(std::vector<float> p, std::vector<int> i, btOptimizedBvh* tree)
      : MeshArrays(std::move(p), std::move(i)), btBvhTriangleMeshShape(&array, true, false), tree_(tree) {
    // Bullet does not take ownership of a tree set this way; tree_ frees it.
    setOptimizedBvh(tree);
  }

 private:
  std::unique_ptr<btOptimizedBvh> tree_;
};

// ---- kept trees ---------------------------------------------------------------------
//
// Layout (host byte order): magic, version, triangle count, node count,
// subtree count (uint32 each); the scale the tree was built at, its bounds
// (min, max) and quantisation (three floats each); then per node its
// quantised min and max (three uint16 each) and its escape or triangle
// index (int32); per subtree its root, size (int32 each), min and max.

constexpr uint32_t kTreeMagic = 0x4856424Bu;  // "KBVH"
// ReadTree refuses every other number, so raising this after a layout change makes older bytes
// fall back to a fresh build.
constexpr uint32_t kTreeVersion = 1;
// The header is 5 * 4 + 12 * 4 = 68 bytes, a node 6 * 2 + 4 = 16 and a subtree 2 * 4 + 6 * 2 = 20.
// ReadTree compares the total length with these, so they must change together with what WriteTree
// puts out.
constexpr size_t kTreeHead = 5 * 4 + 12 * 4;
constexpr size_t kNodeBytes = 16;
constexpr size_t kSubtreeBytes = 20;
// Bullet keeps the part in the top bits of a leaf's index.
constexpr int kTriangleBits = 21;

// Bullet keeps a tree's bounds and quantisation to itself.
struct TreeAccess : btOptimizedBvh {
  // Naming a protected member through the derived class gives a pointer to a member of the base,
  // which then works on any btQuantizedBvh. No TreeAccess object is needed.
  static btVector3 btQuantizedBvh::*Min() { return &TreeAccess::m_bvhAabbMin; }
  static btVector3 btQuantizedBvh::*Max() { return &TreeAccess::m_bvhAabbMax; }
  static btVector3 btQuantizedBvh::*Quantization() { return &TreeAccess::m_bvhQuantization; }
  static int btQuantizedBvh::*NodeCount() { return &TreeAccess::m_curNodeIndex; }
};

struct ByteWriter {
  std::vector<uint8_t>& out;
  template <class T>
  void Put(const T& v) {
    const size_t at = out.size();
    out.resize(at + sizeof(T));
    // Copied bytewise because the offset need not be aligned for T.
    std::memcpy(out.data() + at, &v, sizeof(T));
  }
  void Put3(const btVector3& v) {
    for (int k = 0; k < 3; ++k) Put(static_cast<float>(v[k]));
  }
};

// Get does no bounds check. ReadTree compares the length first, once for the header and again
// before the nodes and subtrees.
struct ByteReader {
  const std::vector<uint8_t>& in;
  size_t at = 0;
  template <class T>
  T Get() {
    T v{};
    std::memcpy(&v, in.data() + at, sizeof(T));
    at += sizeof(T);
    return v;
  }
};

std::vector<uint8_t> WriteTree(btBvhTriangleMeshShape& shape, const Vec3& scale, size_t triangle_count) {
  std::vector<uint8_t> out;
  btOptimizedBvh* tree = shape.getOptimizedBvh();
  // An empty result means there is nothing to keep.
  if (!tree || !tree->isQuantized()) return out;
  const auto& nodes = tree->getQuantizedNodeArray();
  const auto& subtrees = tree->getSubtreeInfoArray();
  // The node array has room for more nodes than the tree uses.
  const btQuantizedBvh& q = *tree;
  const int count = std::min(q.*TreeAccess::NodeCount(), nodes.size());
  out.reserve(kTreeHead + static_cast<size_t>(count) * kNodeBytes +
              static_cast<size_t>(subtrees.size()) * kSubtreeBytes);
  ByteWriter w{out};
  w.Put(kTreeMagic);
  w.Put(kTreeVersion);
  w.Put(static_cast<uint32_t>(triangle_count));
  w.Put(static_cast<uint32_t>(count));
  w.Put(static_cast<uint32_t>(subtrees.size()));
  // The twelve floats from here on are read back as head[0] to head[11], in this order.
  for (int k = 0; k < 3; ++k) w.Put(scale[k]);
  w.Put3(q.*TreeAccess::Min());
  w.Put3(q.*TreeAccess::Max());
  w.Put3(q.*TreeAccess::Quantization());
  for (int i = 0; i < count; ++i) {
    const btQuantizedBvhNode& n = nodes[i];
    for (int k = 0; k < 3; ++k) w.Put(n.m_quantizedAabbMin[k]);
    for (int k = 0; k < 3; ++k) w.Put(n.m_quantizedAabbMax[k]);
    w.Put(static_cast<int32_t>(n.m_escapeIndexOrTriangleIndex));
  }
  for (int i = 0; i < subtrees.size(); ++i) {
    const btBvhSubtreeInfo& s = subtrees[i];
    w.Put(static_cast<int32_t>(s.m_rootNodeIndex));
    w.Put(static_cast<int32_t>(s.m_subtreeSize));
    for (int k = 0; k < 3; ++k) w.Put(s.m_quantizedAabbMin[k]);
    for (int k = 0; k < 3; ++k) w.Put(s.m_quantizedAabbMax[k]);
  }
  return out;
}

// The kept tree as Bullet's own, or null when it is not a tree over these
// triangles at this scale: every node in range, the children of each inner
// node splitting its span, every triangle in exactly one leaf whose box holds
// it, and every box holding its children's.
btOptimizedBvh* ReadTree(const std::vector<uint8_t>& bytes, const std::vector<float>& points,
                         const std::vector<int>& tris, const Vec3& scale) {
  if (bytes.size() < kTreeHead) return nullptr;
  ByteReader r{bytes};
  // Each declarator is finished before the next begins, so these reads follow the byte order of
  // the header.
  const uint32_t magic = r.Get<uint32_t>(), version = r.Get<uint32_t>();
  const uint32_t triangles = r.Get<uint32_t>(), count = r.Get<uint32_t>(), subtree_count = r.Get<uint32_t>();
  const size_t tri_count = tris.size() / 3;
  // A binary tree with one triangle per leaf has 2n - 1 nodes, so 10 triangles need 19 and a count
  // of 21 is refused. The triangle limit comes from the 21 bits a leaf has for its index.
  if (magic != kTreeMagic || version != kTreeVersion || triangles != tri_count || tri_count == 0 ||
      tri_count >= (size_t{1} << kTriangleBits) || count == 0 || count > 2 * tri_count || subtree_count > count)
    return nullptr;
  // The length must match exactly: 3 nodes and 1 subtree make 68 + 48 + 20 = 136 bytes. This
  // precedes the allocations below, so their sizes are backed by bytes that are really there.
  if (bytes.size() != kTreeHead + count * kNodeBytes + subtree_count * kSubtreeBytes) return nullptr;
  float head[12];
  for (float& f : head) {
    f = r.Get<float>();
    if (!std::isfinite(f)) return nullptr;
  }
  // head holds the scale at 0, the lower bounds at 3, the upper at 6 and the quantisation at 9.
  // The scale must be exactly equal, since the boxes were built over points already scaled.
  for (int k = 0; k < 3; ++k)
    if (head[k] != scale[k] || head[3 + k] > head[6 + k] || !(head[9 + k] > 0.f)) return nullptr;
  const btVector3 lo(head[3], head[4], head[5]), hi(head[6], head[7], head[8]), quant(head[9], head[10], head[11]);

  std::vector<btQuantizedBvhNodeData> nodes(count);
  for (auto& n : nodes) {
    for (auto& v : n.m_quantizedAabbMin) v = r.Get<uint16_t>();
    for (auto& v : n.m_quantizedAabbMax) v = r.Get<uint16_t>();
    n.m_escapeIndexOrTriangleIndex = r.Get<int32_t>();
  }
  std::vector<btBvhSubtreeInfoData> subtrees(subtree_count);
  for (auto& s : subtrees) {
    s.m_rootNodeIndex = r.Get<int32_t>();
    s.m_subtreeSize = r.Get<int32_t>();
    for (auto& v : s.m_quantizedAabbMin) v = r.Get<uint16_t>();
    for (auto& v : s.m_quantizedAabbMax) v = r.Get<uint16_t>();
    // The sum is taken in 64 bits so that two large values cannot wrap. With 5 nodes, root 2 and
    // size 3 just fit.
    if (s.m_rootNodeIndex < 0 || s.m_subtreeSize < 1 ||
        static_cast<int64_t>(s.m_rootNodeIndex) + s.m_subtreeSize > static_cast<int64_t>(count))
      return nullptr;
  }

  const int64_t n = count;
  // Gives the index just past a node's subtree, the nodes being stored parent first. A leaf holds
  // a triangle index, zero or more, and spans itself; an inner node holds its span negated, so -5
  // at index 2 ends at 7.
  auto end_of = [&](int64_t i) -> int64_t {
    const int v = nodes[static_cast<size_t>(i)].m_escapeIndexOrTriangleIndex;
    return v >= 0 ? i + 1 : i - static_cast<int64_t>(v);
  };
  // An outer minimum of 10 accepts 9 but not 8, and an outer maximum of 20 accepts 21 but not 22.
  // The sums are done as int, so 65535 + 1 does not wrap.
  auto holds = [](const btQuantizedBvhNodeData& outer, const unsigned short* mn, const unsigned short* mx) {
    // One step of slack for rounding in another build of the quantisation.
    for (int k = 0; k < 3; ++k)
      if (outer.m_quantizedAabbMin[k] > mn[k] + 1 || outer.m_quantizedAabbMax[k] + 1 < mx[k]) return false;
    return true;
  };
  // Rounds as Bullet does, outwards, with minima even and maxima odd: 5.3 becomes 4 as a minimum
  // and 7 as a maximum.
  auto quantize = [&](const btVector3& p, bool is_max, unsigned short* out) {
    for (int k = 0; k < 3; ++k) {
      const float v = std::clamp(static_cast<float>((p[k] - lo[k]) * quant[k]), 0.f, 65535.f);
      out[k] = is_max ? static_cast<unsigned short>(static_cast<unsigned short>(v + 1.f) | 1)
                      : static_cast<unsigned short>(static_cast<unsigned short>(v) & 0xfffe);
    }
  };
  // The root's subtree must cover the whole array. Node 0 exists because a count of zero was
  // refused above.
  if (end_of(0) != n) return nullptr;
  std::vector<bool> seen(tri_count, false);
  size_t leaves = 0;
  for (int64_t i = 0; i < n; ++i) {
    const btQuantizedBvhNodeData& node = nodes[static_cast<size_t>(i)];
    const int v = node.m_escapeIndexOrTriangleIndex;
    if (v >= 0) {
      // The shape holds a single mesh, so the part must be 0. The value 2097157 is 2^21 + 5, part
      // 1 and triangle 5, and is refused.
      const int part = v >> kTriangleBits;
      const size_t t = static_cast<size_t>(v & ((1 << kTriangleBits) - 1));
      if (part != 0 || t >= tri_count || seen[t]) return nullptr;
      seen[t] = true;
      ++leaves;
      btVector3 tmin(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), tmax = -tmin;
      for (int k = 0; k < 3; ++k) {
        const size_t p = 3 * static_cast<size_t>(tris[3 * t + static_cast<size_t>(k)]);
        const btVector3 q(points[p], points[p + 1], points[p + 2]);
        tmin.setMin(q);
        tmax.setMax(q);
      }
      unsigned short qmin[3], qmax[3];
      quantize(tmin, false, qmin);
      quantize(tmax, true, qmax);
      if (!holds(node, qmin, qmax)) return nullptr;
      continue;
    }
    const int64_t end = end_of(i);
    const int64_t left = i + 1;
    // An inner node needs room for itself and two children, hence a span of at least 3.
    if (end > n || end - i < 3) return nullptr;
    const int64_t right = end_of(left);
    // The range test on right must come before end_of(right), which reads that node. For a node
    // spanning 0 to 5 with a leaf at 1, right is 2 and must hold -3 to end at 5 as well.
    if (right <= left || right >= end || end_of(right) != end) return nullptr;
    for (int64_t child : {left, right}) {
      const btQuantizedBvhNodeData& c = nodes[static_cast<size_t>(child)];
      if (!holds(node, c.m_quantizedAabbMin, c.m_quantizedAabbMax)) return nullptr;
    }
  }
  // Repeats were refused in the loop, so an equal count proves that every triangle has its leaf.
  if (leaves != tri_count) return nullptr;

  btQuantizedBvhFloatData data;
  // Zeroing leaves the unquantised node fields, which are not set below, empty.
  std::memset(&data, 0, sizeof(data));
  for (int k = 0; k < 3; ++k) {
    data.m_bvhAabbMin.m_floats[k] = head[3 + k];
    data.m_bvhAabbMax.m_floats[k] = head[6 + k];
    data.m_bvhQuantization.m_floats[k] = head[9 + k];
  }
  data.m_curNodeIndex = static_cast<int>(count);
  data.m_useQuantization = 1;
  data.m_numQuantizedContiguousNodes = static_cast<int>(count);
  // deSerializeFloat copies the nodes and subtrees into the tree's own arrays, so these local
  // vectors may go when the function returns.
  data.m_quantizedContiguousNodesPtr = nodes.data();
  data.m_subTreeInfoPtr = subtrees.empty() ? nullptr : subtrees.data();
  data.m_numSubtreeHeaders = static_cast<int>(subtree_count);
  data.m_traversalMode = btQuantizedBvh::TRAVERSAL_STACKLESS;
  // The caller takes ownership of the tree.
  auto* tree = new btOptimizedBvh();
  tree->deSerializeFloat(data);
  return tree;
}

// A point by its exact bits.
struct PointKey {
  uint32_t bits[3];
  // Comparing bits keeps equality in step with the hash: 0.0 and -0.0 are different keys, while a
  // NaN equals itself.
  bool operator==(const PointKey& o) const { return std::memcmp(bits, o.bits, sizeof(bits)) == 0; }
};
struct PointKeyHash {
  size_t operator()(const PointKey& k) const {
    uint64_t h = k.bits[0];
    h = h * 0x9E3779B97F4A7C15ull ^ k.bits[1];
    h = h * 0x9E3779B97F4A7C15ull ^ k.bits[2];
    // The shift folds high bits into the low ones, which would be all that is left where size_t
    // has 32 bits.
    return static_cast<size_t>(h ^ (h >> 29));
  }
};

// Indices of the triangles whose three indices are valid.
std::vector<int> ValidTriangles(const std::vector<int>& tris, size_t vertex_count) {
  std::vector<int> out;
  out.reserve(tris.size());
  // An incomplete triple at the end is ignored, so 7 indices give at most 2 triangles.
  for (size_t t = 0; t + 2 < tris.size(); t += 3) {
    bool ok = true;
    for (size_t k = 0; k < 3; ++k)
      if (tris[t + k] < 0 || static_cast<size_t>(tris[t + k]) >= vertex_count) ok = false;
    if (!ok) continue;
    out.insert(out.end(), {tris[t], tris[t + 1], tris[t + 2]});
  }
  return out;
}

// Tests the corners and edges in turn and returns at the first region that claims p; past all of
// them, the nearest point lies inside the face.
Vec3 ClosestOnTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c) {
  // Region tests after Ericson, Real-Time Collision Detection 5.1.5.
  Vec3 ab = b - a, ac = c - a, ap = p - a;
  float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
  if (d1 <= 0.f && d2 <= 0.f) return a;
  Vec3 bp = p - b;
  float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
  if (d3 >= 0.f && d4 <= d3) return b;
  float vc = d1 * d4 - d3 * d2;
  // With a at the origin, b = (4, 0, 0), c = (0, 4, 0) and p = (1, -1, 0), d1 is 4, d3 is -12 and
  // vc is -64, so the point lies 4 / 16 along ab, at (1, 0, 0).
  if (vc <= 0.f && d1 >= 0.f && d3 <= 0.f) return a + ab * (d1 / (d1 - d3));
  Vec3 cp = p - c;
  float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
  if (d6 >= 0.f && d5 <= d6) return c;
  float vb = d5 * d2 - d1 * d6;
  if (vb <= 0.f && d2 >= 0.f && d6 <= 0.f) return a + ac * (d2 / (d2 - d6));
  float va = d3 * d6 - d5 * d4;
  if (va <= 0.f && (d4 - d3) >= 0.f && (d5 - d6) >= 0.f) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  // Dividing by the sum makes the three weights add up to 1; the weight of a is implied by the
  // other two.
  float denom = 1.f / (va + vb + vc);
  return a + ab * (vb * denom) + ac * (vc * denom);
}

}  // namespace

void MeshCollider::SetConvex(bool convex) {
  // The kept tree stays, so it can serve again when the mesh goes back to concave.
  convex_ = convex;
  ShapeChanged();
}

void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<int> triangles) {
  // The empty tree also clears one kept for the previous mesh.
  SetMesh(std::move(vertices), std::move(triangles), {});
}

void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<int> triangles, std::vector<uint8_t> tree) {
  vertices_ = std::move(vertices);
  triangles_ = std::move(triangles);
  kept_tree_ = std::move(tree);
  // Called last, so that a shape made from here on sees the new lists and tree together.
  ShapeChanged();
}

std::vector<uint8_t> MeshCollider::KeptTree() const {
  if (convex_) return {};
  // A live shape was made at the absolute scale, so that is what gets recorded. The cast gives
  // null for no shape or an empty one. Only valid triangles are counted, because ReadTree compares
  // with the filtered list.
  if (auto* live = dynamic_cast<btBvhTriangleMeshShape*>(const_cast<btCollisionShape*>(shape())))
    return WriteTree(*live, glm::abs(shape_scale()), ValidTriangles(triangles_, vertices_.size()).size() / 3);
  // With no live mesh shape, a temporary one is made at scale 1, so its tree fits only a collider
  // of that scale.
  std::unique_ptr<btCollisionShape> made(CreateShape(Vec3(1.f)));
  auto* mesh = dynamic_cast<btBvhTriangleMeshShape*>(made.get());
  return mesh ? WriteTree(*mesh, Vec3(1.f), ValidTriangles(triangles_, vertices_.size()).size() / 3)
              : std::vector<uint8_t>{};
}

// The caller owns the result, which is never null: without usable geometry it is an empty shape.
btCollisionShape* MeshCollider::CreateShape(const Vec3& scale) const {
  std::vector<int> tris = ValidTriangles(triangles_, vertices_.size());
  if (convex_) {
    if (vertices_.empty()) return new btEmptyShape();
    auto* hull = new btConvexHullShape();
    // A mesh repeats its corners once per face; the hull needs each once
    // (the first kept, in order, so ties between points resolve as before).
    std::unordered_set<PointKey, PointKeyHash> seen;
    seen.reserve(vertices_.size());
    for (const Vec3& v : vertices_) {
      const Vec3 p = v * scale;
      PointKey key;
      std::memcpy(key.bits, &p, sizeof(key.bits));
      // Passing false puts off the bounds until the single recalculation after the loop.
      if (seen.insert(key).second) hull->addPoint(bt::ToBt(p), false);
    }
    hull->recalcLocalAabb();
    // The hull's margin lies outside it: keep it thin so that surfaces stay where they are drawn.
    hull->setMargin(0.005f);
    // The limit counts the stored vertices, repeats included, not the points left in the hull.
    if (vertices_.size() <= 256) hull->initializePolyhedralFeatures();
    return hull;
  }
  uses_kept_tree_ = false;
  if (tris.empty()) return new btEmptyShape();
  std::vector<float> points;
  points.reserve(vertices_.size() * 3);
  // Unused vertices are kept too, because the indices refer to positions in the full list.
  for (const Vec3& v : vertices_) {
    Vec3 s = v * scale;
    points.insert(points.end(), {s.x, s.y, s.z});
  }
  if (!kept_tree_.empty()) {
    // The points and triangles are moved away only after the check, so a refused tree leaves them
    // intact for the build below.
    if (btOptimizedBvh* tree = ReadTree(kept_tree_, points, tris, scale)) {
      uses_kept_tree_ = true;
      return new OwnedMeshShape(std::move(points), std::move(tris), tree);
    }
  }
  return new OwnedMeshShape(std::move(points), std::move(tris));
}

// Turning each vertex, rather than a box around them, keeps the bounds tight under rotation.
// Vertices that no triangle uses count as well.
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
    // Without a margin the distance is measured to the hull itself, not to a shell around it.
    hull.setMargin(0.f);
    btGjkEpaSolver2::sResults res;
    btTransform identity;
    identity.setIdentity();
    btScalar d = btGjkEpaSolver2::SignedDistance(bt::ToBt(p), 0.f, &hull, identity, res);
    // Zero or less means p is on or inside the hull, so it is its own closest point. Otherwise
    // witnesses[0] is the point on the hull, the first of the two shapes compared.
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
    // The first of several equally near triangles wins, and with no valid triangle p comes back
    // unchanged. Squared distances are enough for ranking.
    if (d < best_d) {
      best_d = d;
      best = q;
    }
  }
  return best;
}

}  // namespace engine
