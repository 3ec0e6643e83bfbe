#include "worldgen/Delaunay.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

namespace Kestrin::WorldGen {

namespace {

// Position along a Hilbert curve over a 1024 x 1024 grid: points close on
// the curve are close in the plane, so each walk starts next to its target.
uint32_t HilbertIndex(uint32_t x, uint32_t y) {
  constexpr uint32_t n = 1024;
  uint32_t d = 0;
  for (uint32_t s = n / 2; s > 0; s /= 2) {
    uint32_t rx = (x & s) ? 1u : 0u;
    uint32_t ry = (y & s) ? 1u : 0u;
    d += s * s * ((3u * rx) ^ ry);
    if (ry == 0) {
      if (rx == 1) {
        x = n - 1 - x;
        y = n - 1 - y;
      }
      std::swap(x, y);
    }
  }
  return d;
}

}  // namespace

double Delaunay::Orient(int a, int b, const P& p) const {
  const P& A = pts_[static_cast<size_t>(a)];
  const P& B = pts_[static_cast<size_t>(b)];
  return (B.x - A.x) * (p.z - A.z) - (B.z - A.z) * (p.x - A.x);
}

bool Delaunay::InCircle(const Triangle& t, const P& p) const {
  double dx = p.x - t.cx, dz = p.z - t.cz;
  return dx * dx + dz * dz < t.r2;
}

int Delaunay::NewTriangle(int a, int b, int c) {
  int i;
  if (!free_.empty()) {
    i = free_.back();
    free_.pop_back();
  } else {
    i = static_cast<int>(tris_.size());
    tris_.emplace_back();
    mark_.push_back(0);
  }
  Triangle& t = tris_[static_cast<size_t>(i)];
  t.v = {a, b, c};
  t.n = {-1, -1, -1};
  t.alive = true;
  const P& A = pts_[static_cast<size_t>(a)];
  const P& B = pts_[static_cast<size_t>(b)];
  const P& C = pts_[static_cast<size_t>(c)];
  double d = 2.0 * (A.x * (B.z - C.z) + B.x * (C.z - A.z) + C.x * (A.z - B.z));
  double a2 = A.x * A.x + A.z * A.z, b2 = B.x * B.x + B.z * B.z, c2 = C.x * C.x + C.z * C.z;
  t.cx = (a2 * (B.z - C.z) + b2 * (C.z - A.z) + c2 * (A.z - B.z)) / d;
  t.cz = (a2 * (C.x - B.x) + b2 * (A.x - C.x) + c2 * (B.x - A.x)) / d;
  double dx = A.x - t.cx, dz = A.z - t.cz;
  t.r2 = dx * dx + dz * dz;
  for (int v : t.v) vertex_tri_[static_cast<size_t>(v)] = i;
  return i;
}

int Delaunay::Locate(const P& p, int start) {
  int t = start;
  const int limit = 4 * static_cast<int>(tris_.size()) + 64;
  for (int step = 0; step < limit; ++step) {
    ++walk_steps_;
    const Triangle& tri = tris_[static_cast<size_t>(t)];
    int next = -1;
    // Starting the edge tests at a varying edge keeps the walk from circling.
    for (int j = 0; j < 3 && next < 0; ++j) {
      int k = (j + step) % 3;
      if (Orient(tri.v[(k + 1) % 3], tri.v[(k + 2) % 3], p) < 0.0) next = tri.n[k];
    }
    if (next < 0) return t;
    t = next;
  }
  // Numerical trouble: look at every triangle.
  for (size_t i = 0; i < tris_.size(); ++i) {
    const Triangle& tri = tris_[i];
    if (!tri.alive) continue;
    if (Orient(tri.v[1], tri.v[2], p) >= 0.0 && Orient(tri.v[2], tri.v[0], p) >= 0.0 &&
        Orient(tri.v[0], tri.v[1], p) >= 0.0)
      return static_cast<int>(i);
  }
  return start;
}

void Delaunay::Insert(int pi, int& hint) {
  const P p = pts_[static_cast<size_t>(pi)];
  int t0 = Locate(p, hint);
  for (int v : tris_[static_cast<size_t>(t0)].v) {
    const P& q = pts_[static_cast<size_t>(v)];
    if (q.x == p.x && q.z == p.z) return;  // a duplicate: its twin keeps the place
  }

  // The cavity: every triangle reachable from t0 whose circle holds p.
  ++stamp_;
  cavity_.clear();
  stack_.clear();
  stack_.push_back(t0);
  mark_[static_cast<size_t>(t0)] = stamp_;
  while (!stack_.empty()) {
    int t = stack_.back();
    stack_.pop_back();
    cavity_.push_back(t);
    for (int nb : tris_[static_cast<size_t>(t)].n) {
      if (nb < 0 || mark_[static_cast<size_t>(nb)] == stamp_) continue;
      if (!InCircle(tris_[static_cast<size_t>(nb)], p)) continue;
      mark_[static_cast<size_t>(nb)] = stamp_;
      stack_.push_back(nb);
    }
  }

  // Its border, as edges (a, b) seen counter-clockwise from inside, with the
  // triangle beyond. Rounding can leave p behind a border edge (the cavity
  // is then not star-shaped around it): that edge's triangle leaves the
  // cavity and the border is taken again.
  struct Border {
    int a, b, outside;
  };
  std::vector<Border> border;
  for (;;) {
    border.clear();
    int drop = -1;
    for (int t : cavity_) {
      if (mark_[static_cast<size_t>(t)] != stamp_) continue;
      const Triangle& tri = tris_[static_cast<size_t>(t)];
      for (int k = 0; k < 3; ++k) {
        int nb = tri.n[k];
        if (nb >= 0 && mark_[static_cast<size_t>(nb)] == stamp_) continue;
        int a = tri.v[(k + 1) % 3], b = tri.v[(k + 2) % 3];
        if (t != t0 && Orient(a, b, p) <= 0.0) drop = t;
        border.push_back({a, b, nb});
      }
    }
    if (drop < 0) break;
    mark_[static_cast<size_t>(drop)] = 0;
  }

  for (int t : cavity_) {
    if (mark_[static_cast<size_t>(t)] != stamp_) continue;
    tris_[static_cast<size_t>(t)].alive = false;
    free_.push_back(t);
  }

  // The fan around p; its triangles meet at p along the border's corners.
  std::vector<std::pair<int, int>> by_first;  // border corner -> the new triangle starting there
  by_first.reserve(border.size());
  std::vector<int> made;
  made.reserve(border.size());
  for (const Border& e : border) {
    int t = NewTriangle(e.a, e.b, pi);
    made.push_back(t);
    by_first.emplace_back(e.a, t);
    Triangle& tri = tris_[static_cast<size_t>(t)];
    tri.n[2] = e.outside;
    if (e.outside >= 0) {
      Triangle& out = tris_[static_cast<size_t>(e.outside)];
      for (int k = 0; k < 3; ++k)
        if (out.v[(k + 1) % 3] == e.b && out.v[(k + 2) % 3] == e.a) out.n[k] = t;
    }
  }
  auto starting_at = [&](int v) {
    for (const auto& [corner, t] : by_first)
      if (corner == v) return t;
    return -1;
  };
  for (size_t i = 0; i < made.size(); ++i) {
    Triangle& tri = tris_[static_cast<size_t>(made[i])];
    int a = tri.v[0], b = tri.v[1];
    tri.n[0] = starting_at(b);  // across (b, p)
    for (int t : made)
      if (tris_[static_cast<size_t>(t)].v[1] == a) tri.n[1] = t;  // across (p, a)
  }
  hint = made.empty() ? hint : made.back();
}

void Delaunay::Build(const std::vector<engine::Vec3>& points) {
  tris_.clear();
  free_.clear();
  mark_.clear();
  stamp_ = 0;
  walk_steps_ = 0;
  real_count_ = static_cast<int>(points.size());
  pts_.clear();
  pts_.reserve(points.size() + 3);
  for (const engine::Vec3& p : points) pts_.push_back({p.x, p.z});
  vertex_tri_.assign(points.size() + 3, -1);
  if (points.empty()) return;

  double minx = pts_[0].x, maxx = minx, minz = pts_[0].z, maxz = minz;
  for (const P& p : pts_) {
    minx = std::min(minx, p.x);
    maxx = std::max(maxx, p.x);
    minz = std::min(minz, p.z);
    maxz = std::max(maxz, p.z);
  }
  double size = std::max({maxx - minx, maxz - minz, 1.0});
  double cx = (minx + maxx) * 0.5, cz = (minz + maxz) * 0.5;
  // An enclosing triangle far enough out that no circle of the points'
  // own triangles reaches its corners.
  const double k = 64.0 * size;
  pts_.push_back({cx - 2.0 * k, cz - k});
  pts_.push_back({cx + 2.0 * k, cz - k});
  pts_.push_back({cx, cz + 2.0 * k});
  int s = real_count_;
  NewTriangle(s, s + 1, s + 2);

  std::vector<int> order(points.size());
  std::iota(order.begin(), order.end(), 0);
  std::vector<uint32_t> key(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    auto cell = [&](double v, double lo) {
      double f = (v - lo) / size * 1023.0;
      return static_cast<uint32_t>(std::clamp(f, 0.0, 1023.0));
    };
    key[i] = HilbertIndex(cell(pts_[i].x, minx), cell(pts_[i].z, minz));
  }
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key[static_cast<size_t>(a)] < key[static_cast<size_t>(b)]; });

  int hint = 0;
  for (int i : order) Insert(i, hint);
}

std::vector<int> Delaunay::TrianglesAround(int i) const {
  std::vector<int> out;
  if (i < 0 || i >= static_cast<int>(vertex_tri_.size())) return out;
  int start = vertex_tri_[static_cast<size_t>(i)];
  if (start >= 0 && !tris_[static_cast<size_t>(start)].alive) {
    // Only after rounding trouble: find a live triangle at i the long way.
    start = -1;
    for (size_t t = 0; t < tris_.size() && start < 0; ++t)
      if (tris_[t].alive && (tris_[t].v[0] == i || tris_[t].v[1] == i || tris_[t].v[2] == i)) start = static_cast<int>(t);
  }
  if (start < 0) return out;
  int t = start;
  do {
    out.push_back(t);
    const Triangle& tri = tris_[static_cast<size_t>(t)];
    int k = tri.v[0] == i ? 0 : tri.v[1] == i ? 1 : 2;
    t = tri.n[(k + 1) % 3];  // across the edge from i to the vertex after the next one
    if (t < 0 || out.size() > tris_.size()) return {};
  } while (t != start);
  return out;
}

bool Delaunay::IsOuter(int t) const {
  for (int v : tris_[static_cast<size_t>(t)].v)
    if (v >= real_count_) return true;
  return false;
}

}  // namespace Kestrin::WorldGen
