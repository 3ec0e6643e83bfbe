/*
 * Turns points on the ground into Voronoi cells, each a site with its edges and a border polygon
 * cut to a square. Generate draws random sites, adds four far ones around them and passes them to
 * GenerateDiagram, which takes its triangles from Delaunay and uses their circumcentres as cell
 * corners. GenerateDiagramByFlipping reaches cells another way: it builds a rough triangulation,
 * links it into half-edges, flips edges until the circles are empty, then collects and clips the
 * cells. On that route structures point at one another, so the containers in Triangulation must
 * keep element addresses stable while they grow.
 */
#include "worldgen/Voronoi.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "worldgen/Delaunay.h"

namespace Kestrin::WorldGen {

namespace {

// Squared, so points less than 0.00001 apart count as one.
constexpr float kSamePosSqr = 1e-10f;

bool SamePos(const Vec3& a, const Vec3& b) {
  Vec3 d = a - b;
  return glm::dot(d, d) < kSamePosSqr;
}

// Positive when b is counter-clockwise from a, negative when clockwise, zero when they are
// parallel.
float Cross2D(const Vec2& a, const Vec2& b) { return a.x * b.y - a.y * b.x; }

Vec2 XZ(const Vec3& p) { return Vec2(p.x, p.z); }

}  // namespace

// ---------------------------------------------------------------- geometry

// The intersection of two perpendicular bisectors, written with determinants
// so that a vertical chord (two points with the same x) needs no special case.
Vec2 Voronoi::CalculateCircleCenter(const Vec2& p1, const Vec2& p2, const Vec2& p3) {
  double ax = p1.x, ay = p1.y, bx = p2.x, by = p2.y, cx = p3.x, cy = p3.y;
  // d is four times the signed area, so points on one line make it zero and the centre infinite or
  // NaN. For (0,0), (4,0), (0,2), d is 16 and the centre is (32 / 16, 16 / 16) = (2, 1).
  double d = 2.0 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by));
  double a2 = ax * ax + ay * ay, b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
  double x = (a2 * (by - cy) + b2 * (cy - ay) + c2 * (ay - by)) / d;
  double y = (a2 * (cx - bx) + b2 * (ax - cx) + c2 * (bx - ax)) / d;
  return Vec2(static_cast<float>(x), static_cast<float>(y));
}

bool Voronoi::AreEdgesIntersecting(const Vec2& a1, const Vec2& a2, const Vec2& b1, const Vec2& b2) {
  // Segment a1-a2 against segment b1-b2; d is the cross product of their directions.
  float d = (b2.y - b1.y) * (a2.x - a1.x) - (b2.x - b1.x) * (a2.y - a1.y);
  // Parallel segments count as not crossing, even when they overlap.
  if (d == 0.f) return false;
  float ua = ((b2.x - b1.x) * (a1.y - b1.y) - (b2.y - b1.y) * (a1.x - b1.x)) / d;
  float ub = ((a2.x - a1.x) * (a1.y - b1.y) - (a2.y - a1.y) * (a1.x - b1.x)) / d;
  // ua and ub are the positions of the crossing along each segment, from 0 to 1. The margins leave
  // out the ends, so segments that merely share an end point do not cross. (0,0)-(2,2) against
  // (0,2)-(2,0) gives 0.5 for both and crosses.
  constexpr float lo = 0.00001f, hi = 0.99999f;
  return ua >= lo && ua <= hi && ub >= lo && ub <= hi;
}

// det is twice the signed area: (0,0), (1,0), (0,1) gives 1, counter-clockwise. Three points on a
// line give 0 and count as clockwise, so a flat triangle is never turned round.
bool Voronoi::IsTriangleOrientedClockwise(const Vec2& p1, const Vec2& p2, const Vec2& p3) {
  float det = p1.x * p2.y + p3.x * p1.y + p2.x * p3.y - p1.x * p3.y - p3.x * p2.y - p2.x * p1.y;
  return det <= 0.f;
}

// The sign depends on the winding of a, b, c. For a clockwise triangle a negative result puts d
// inside the circle, zero on it and a positive one outside: (0,1), (1,0), (0,-1) with d at the
// origin gives -2.
float Voronoi::IsPointInsideOutsideOrOnCircle(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d) {
  Vec2 ad = a - d, bd = b - d, cd = c - d;
  float a2 = glm::dot(ad, ad), b2 = glm::dot(bd, bd), c2 = glm::dot(cd, cd);
  return ad.x * bd.y * c2 + ad.y * b2 * cd.x + a2 * bd.x * cd.y - cd.x * bd.y * a2 - cd.y * b2 * ad.x -
         c2 * bd.x * ad.y;
}

// Convex when d lies beyond exactly one side of triangle abc, that is, when exactly one of the
// other three windings differs from abc. With none differing d is inside the triangle; with two it
// lies behind a corner, which then falls inside the triangle of the other three.
bool Voronoi::IsQuadrilateralConvex(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d) {
  bool abc = IsTriangleOrientedClockwise(a, b, c);
  bool abd = IsTriangleOrientedClockwise(a, b, d);
  bool bcd = IsTriangleOrientedClockwise(b, c, d);
  bool cad = IsTriangleOrientedClockwise(c, a, d);
  if (abc && abd && bcd && !cad) return true;
  if (abc && abd && !bcd && cad) return true;
  if (abc && !abd && bcd && cad) return true;
  if (!abc && !abd && !bcd && cad) return true;
  if (!abc && !abd && bcd && !cad) return true;
  if (!abc && abd && !bcd && !cad) return true;
  return false;
}

// dir must not run parallel to the plane, or denom is zero; ClipPolygon calls this only for ends
// strictly on opposite sides. With the plane at x = 10, origin x = 12 and dir -x, t is 2 and the
// result lies at x = 10.
Vec3 Voronoi::GetRayPlaneIntersectionCoordinate(const Plane& plane, const Vec3& origin, const Vec3& dir) {
  float denom = glm::dot(dir, -plane.normal);
  float t = glm::dot(plane.pos - origin, -plane.normal) / denom;
  return origin + dir * t;
}

int Voronoi::ClampListIndex(int index, int count) {
  if (count <= 0) return 0;
  // The second % is needed because C++ keeps the sign of the dividend: -1 of 4 becomes -1 + 4 = 3,
  // and 4 wraps to 0.
  return ((index % count) + count) % count;
}

int Voronoi::TryFindCellPos(const std::vector<VoronoiCell>& list, const Vec3& pos) {
  for (size_t i = 0; i < list.size(); ++i)
    if (SamePos(list[i].sitePos, pos)) return static_cast<int>(i);
  return -1;
}

// ----------------------------------------------------------- triangulation

void Voronoi::TriangulatePoints(const std::vector<Vec3>& points, Triangulation& out) {
  // With fewer than three points out gets no triangles, and the later steps then yield no cells.
  if (points.size() < 3) return;
  std::vector<Vec3> sorted = points;
  // Going in by rising x, no new point lies left of an earlier one, so the triangulation grows
  // outwards by joining the point to the edges it can see.
  std::stable_sort(sorted.begin(), sorted.end(), [](const Vec3& a, const Vec3& b) { return a.x < b.x; });

  Vertex* a = out.NewVertex(sorted[0]);
  Vertex* b = out.NewVertex(sorted[1]);
  Vertex* c = out.NewVertex(sorted[2]);
  out.triangles.emplace_back(a, b, c);
  std::vector<Edge> edges{Edge(a, b), Edge(b, c), Edge(c, a)};

  std::vector<Edge> added;
  for (size_t i = 3; i < sorted.size(); ++i) {
    const Vec3& p = sorted[i];
    Vec2 p2 = XZ(p);
    added.clear();
    for (size_t k = 0; k < edges.size(); ++k) {
      const Edge& e = edges[k];
      // An edge counts as visible when no other edge crosses the line from the new point to its
      // midpoint.
      Vec2 mid = (e.v1->GetPos2D_XZ() + e.v2->GetPos2D_XZ()) * 0.5f;
      bool visible = true;
      for (size_t j = 0; j < edges.size() && visible; ++j) {
        if (j == k) continue;
        if (AreEdgesIntersecting(p2, mid, edges[j].v1->GetPos2D_XZ(), edges[j].v2->GetPos2D_XZ())) visible = false;
      }
      if (!visible) continue;
      // NewVertex is called for every use, so one position can belong to several Vertex objects.
      // Later steps therefore compare positions, not pointers.
      added.emplace_back(e.v1, out.NewVertex(p));
      added.emplace_back(e.v2, out.NewVertex(p));
      out.triangles.emplace_back(e.v1, out.NewVertex(p), e.v2);
    }
    // Added once all the old edges were tried, so the point's own edges do not take part in its
    // visibility tests, and the reference e stays valid during the loop.
    edges.insert(edges.end(), added.begin(), added.end());
  }
}

void Voronoi::OrientTrianglesClockwise(Triangulation& tri) {
  for (Triangle& t : tri.triangles)
    if (!IsTriangleOrientedClockwise(t.v1->GetPos2D_XZ(), t.v2->GetPos2D_XZ(), t.v3->GetPos2D_XZ()))
      t.ChangeOrientation();
}

void Voronoi::TransformFromTriangleToHalfEdge(Triangulation& tri) {
  // With every triangle clockwise, two neighbours run along their shared edge in opposite
  // directions, which the search for opposites relies on.
  OrientTrianglesClockwise(tri);
  tri.edge_list.clear();
  for (Triangle& t : tri.triangles) {
    // A half-edge stores the vertex it leads to and starts at prevEdge->v, so h1 runs from v3 to
    // v1. A vertex keeps an edge that leaves it: v1 gets h2, which runs to v2.
    HalfEdge* h1 = &tri.half_edges.emplace_back(t.v1);
    HalfEdge* h2 = &tri.half_edges.emplace_back(t.v2);
    HalfEdge* h3 = &tri.half_edges.emplace_back(t.v3);
    h1->nextEdge = h2;
    h2->nextEdge = h3;
    h3->nextEdge = h1;
    h1->prevEdge = h3;
    h2->prevEdge = h1;
    h3->prevEdge = h2;
    t.v1->halfEdge = h2;
    t.v2->halfEdge = h3;
    t.v3->halfEdge = h1;
    t.halfEdge = h1;
    h1->t = h2->t = h3->t = &t;
    tri.edge_list.push_back(h1);
    tri.edge_list.push_back(h2);
    tri.edge_list.push_back(h3);
  }
  // The first half-edge running the other way along the same two points.
  // Points are hashed by their exact coordinates to find candidates fast;
  // the scan keeps list order so the first match wins as a linear search would.
  const auto& list = tri.edge_list;
  // Keyed by the end point, so looking up where h starts gives the edges that end there. The key
  // uses exact bits, which works because the vertices of one point are copies of the same
  // coordinates.
  std::unordered_map<uint64_t, std::vector<size_t>> by_to;
  auto key = [](const Vec3& p) {
    uint32_t x, z;
    std::memcpy(&x, &p.x, 4);
    std::memcpy(&z, &p.z, 4);
    return (static_cast<uint64_t>(x) << 32) | z;
  };
  for (size_t i = 0; i < list.size(); ++i) by_to[key(list[i]->v->position)].push_back(i);
  for (size_t i = 0; i < list.size(); ++i) {
    HalfEdge* h = list[i];
    const Vec3& from = h->prevEdge->v->position;
    const Vec3& to = h->v->position;
    auto it = by_to.find(key(from));
    // An edge on the hull has no partner and keeps the oppositeEdge it had.
    if (it == by_to.end()) continue;
    for (size_t j : it->second) {
      if (j == i) continue;
      HalfEdge* g = list[j];
      if (SamePos(g->v->position, from) && SamePos(g->prevEdge->v->position, to)) {
        h->oppositeEdge = g;
        break;
      }
    }
  }
}

// Replaces the diagonal a-c of the quadrilateral abcd with b-d. Before, e runs c to a in triangle
// abc and four runs a to c in the other; after, e runs d to b and four b to d. They remain each
// other's opposites, and the four outer edges keep theirs. e must have an opposite and the
// quadrilateral must be convex, or the new triangles would overlap.
void Voronoi::FlipEdge(HalfEdge* e) {
  HalfEdge* two = e->nextEdge;
  HalfEdge* three = e->prevEdge;
  HalfEdge* four = e->oppositeEdge;
  HalfEdge* five = four->nextEdge;
  HalfEdge* six = four->prevEdge;
  // Read before any link changes, as the corners are found through the old ones.
  Vertex* a = e->v;
  Vertex* b = two->v;
  Vertex* c = three->v;
  Vertex* d = five->v;

  // The edges that left a and c along the old diagonal no longer do, so both get outer edges. The
  // outer edges leaving b and d, three and six, still start there.
  a->halfEdge = two;
  c->halfEdge = five;

  e->nextEdge = three;
  e->prevEdge = five;
  two->nextEdge = four;
  two->prevEdge = six;
  three->nextEdge = five;
  three->prevEdge = e;
  four->nextEdge = six;
  four->prevEdge = two;
  five->nextEdge = e;
  five->prevEdge = three;
  six->nextEdge = two;
  six->prevEdge = four;

  e->v = b;
  two->v = b;
  three->v = c;
  four->v = d;
  five->v = d;
  six->v = a;

  Triangle* t1 = e->t;
  Triangle* t2 = four->t;
  e->t = three->t = five->t = t1;
  two->t = four->t = six->t = t2;
  // Both triangles keep the clockwise order, which the circle test in the next pass depends on.
  t1->v1 = b;
  t1->v2 = c;
  t1->v3 = d;
  t1->halfEdge = three;
  t2->v1 = b;
  t2->v2 = d;
  t2->v3 = a;
  t2->halfEdge = four;
}

void Voronoi::TriangulateByFlippingEdges(const std::vector<Vec3>& points, Triangulation& out) {
  TriangulatePoints(points, out);
  TransformFromTriangleToHalfEdge(out);
  for (int pass = 0;; ++pass) {
    // Rounding could make edges flip back and forth, so the passes are capped. The triangulation
    // is then used as it stands.
    if (pass >= kMaxFlipPasses) {
      engine::Log::Warning("Stuck in endless loop");
      return;
    }
    bool flipped = false;
    // FlipEdge relinks existing half-edges without adding or removing one, so the list can be
    // walked while it flips.
    for (HalfEdge* e : out.edge_list) {
      if (!e->oppositeEdge) continue;
      Vec2 a = e->v->GetPos2D_XZ();
      Vec2 b = e->nextEdge->v->GetPos2D_XZ();
      Vec2 c = e->prevEdge->v->GetPos2D_XZ();
      Vec2 d = e->oppositeEdge->nextEdge->v->GetPos2D_XZ();
      // Flips when d lies inside the circle of abc, the quadrilateral is convex and the new
      // triangle bcd would not have a inside its own circle. The last test keeps four points on
      // nearly one circle from flipping without gain.
      if (IsPointInsideOutsideOrOnCircle(a, b, c, d) < 0.f && IsQuadrilateralConvex(a, b, c, d) &&
          !(IsPointInsideOutsideOrOnCircle(b, c, d, a) < 0.f)) {
        FlipEdge(e);
        flipped = true;
      }
    }
    if (!flipped) return;
  }
}

// ----------------------------------------------------------------- diagram

std::vector<VoronoiCell> Voronoi::CellsFromTriangulation(const Triangulation& tri) {
  // One centre per triangle, computed once, so that every edge meeting at a
  // Voronoi vertex has exactly the same end point.
  std::unordered_map<const Triangle*, Vec3> centres;
  auto centre = [&](const Triangle* t) {
    auto it = centres.find(t);
    if (it != centres.end()) return it->second;
    HalfEdge* e1 = t->halfEdge;
    Vec2 c = CalculateCircleCenter(e1->v->GetPos2D_XZ(), e1->nextEdge->v->GetPos2D_XZ(),
                                   e1->nextEdge->nextEdge->v->GetPos2D_XZ());
    Vec3 p(c.x, 0.f, c.y);
    centres.emplace(t, p);
    return p;
  };

  std::vector<VoronoiEdge> vedges;
  for (const Triangle& t : tri.triangles) {
    if (!t.halfEdge) continue;
    Vec3 c = centre(&t);
    HalfEdge* e = t.halfEdge;
    for (int k = 0; k < 3; ++k, e = e->nextEdge) {
      // Without a neighbour there is no second centre, so a site on the hull gets fewer edges and
      // its cell stays open.
      if (!e->oppositeEdge) continue;
      Vec3 other = centre(e->oppositeEdge->t);
      // The edge joins the two centres and belongs to the site where e starts. The opposite
      // half-edge adds it again for the site at the other end.
      vedges.push_back({c, other, e->prevEdge->v->position});
    }
  }

  std::vector<VoronoiCell> out;
  for (const VoronoiEdge& ve : vedges) {
    // Found by position because a site may have several vertices. Cells come out in the order
    // their first edge appears, not in the order of the input.
    int i = TryFindCellPos(out, ve.sitePos);
    if (i < 0) {
      out.emplace_back();
      out.back().sitePos = ve.sitePos;
      i = static_cast<int>(out.size()) - 1;
    }
    out[static_cast<size_t>(i)].edges.push_back(ve);
  }
  return out;
}

std::vector<Vec3> Voronoi::ClipPolygon(const std::vector<Vec3>& poly, const std::vector<Plane>& planes) {
  std::vector<Vec3> current = poly;
  // Each plane cuts what the previous one left, and normals point to the side that is kept. A
  // polygon entirely outside one plane becomes empty and stays so.
  for (const Plane& plane : planes) {
    std::vector<Vec3> next;
    int n = static_cast<int>(current.size());
    for (int i = 0; i < n; ++i) {
      const Vec3& p = current[static_cast<size_t>(i)];
      const Vec3& q = current[static_cast<size_t>(ClampListIndex(i + 1, n))];
      float dp = glm::dot(plane.normal, p - plane.pos);
      float dq = glm::dot(plane.normal, q - plane.pos);
      // Each case adds the end q or a crossing but not p, so a kept corner enters once. With the
      // border at x = 10, an edge from x = 8 to 12 has dp = 2 and dq = -2 and adds the point at
      // 10.
      if (dp > 0.f && dq > 0.f) {
        next.push_back(q);
      } else if (dp < 0.f && dq > 0.f) {
        next.push_back(GetRayPlaneIntersectionCoordinate(plane, p, glm::normalize(q - p)));
        next.push_back(q);
      } else if (dp > 0.f && dq < 0.f) {
        next.push_back(GetRayPlaneIntersectionCoordinate(plane, p, glm::normalize(q - p)));
      }
    }
    current = std::move(next);
  }
  return current;
}

std::vector<Plane> Voronoi::SquarePlanes(float w) {
  // Counter-clockwise in (x, z), so (-dir.z, dir.x) points inwards: the left side runs along -z
  // and gets the normal +x.
  const Vec3 corners[4] = {Vec3(-w, 0.f, w), Vec3(-w, 0.f, -w), Vec3(w, 0.f, -w), Vec3(w, 0.f, w)};
  std::vector<Plane> planes;
  for (int i = 0; i < 4; ++i) {
    const Vec3& a = corners[i];
    const Vec3& b = corners[(i + 1) % 4];
    Vec3 dir = b - a;
    planes.push_back({(a + b) * 0.5f, glm::normalize(Vec3(-dir.z, 0.f, dir.x))});
  }
  return planes;
}

std::vector<VoronoiCell> Voronoi::ClipDiagram(std::vector<VoronoiCell> list, float w) {
  const std::vector<Plane> planes = SquarePlanes(w);

  for (VoronoiCell& cell : list) {
    auto& edges = cell.edges;
    // Backwards, so that erasing an edge does not shift those still to be visited.
    for (int i = static_cast<int>(edges.size()) - 1; i >= 0; --i) {
      VoronoiEdge& e = edges[static_cast<size_t>(i)];
      Vec3 d = e.v2 - e.v1;
      if (glm::dot(d, d) < 0.01f) {
        edges.erase(edges.begin() + i);
        continue;
      }
      Vec3 mid = (e.v1 + e.v2) * 0.5f;
      // Turns each edge clockwise around the site, so that one edge's end meets the next one's
      // start.
      if (Cross2D(XZ(cell.sitePos - e.v1), XZ(mid - e.v1)) < 0.f) std::swap(e.v1, e.v2);
    }
    cell.borderCoordinates.clear();
    if (edges.empty()) continue;
    // The border is chained end to start from the first edge. Ends up to 0.1 apart still join,
    // matching the length below which edges were dropped, so one missing short edge does not break
    // the chain.
    std::vector<Vec3> border{edges[0].v2};
    for (size_t n = 1; n < edges.size(); ++n) {
      const Vec3& last = border.back();
      bool found = false;
      for (size_t k = 1; k < edges.size(); ++k) {
        Vec3 d = edges[k].v1 - last;
        if (glm::dot(d, d) < 0.01f) {
          border.push_back(edges[k].v2);
          found = true;
          break;
        }
      }
      if (!found) break;  // an open cell: it cannot close, clipping drops it
    }
    cell.borderCoordinates = ClipPolygon(border, planes);
  }
  return list;
}

// Returns cells just for sites that received an edge, so unlike GenerateDiagram the result does
// not follow the input by index.
std::vector<VoronoiCell> Voronoi::GenerateDiagramByFlipping(const std::vector<Vec3>& points, float half_width) {
  Triangulation tri;
  TriangulateByFlippingEdges(points, tri);
  return ClipDiagram(CellsFromTriangulation(tri), half_width);
}

std::vector<VoronoiCell> Voronoi::GenerateDiagram(const std::vector<Vec3>& points, float half_width) {
  Delaunay dt;
  dt.Build(points);
  const auto& tris = dt.triangles();

  // One corner per triangle: its circumcentre, computed once so that the
  // cells meeting there share it exactly. Corners closer than 0.1 along a
  // Voronoi edge become one (the lower triangle's), the same for every cell
  // around them, so neighbours never disagree about a corner.
  std::vector<int> rep(tris.size());
  // Each triangle starts as its own representative. Joining always hangs the higher index under
  // the lower: if 9 joins 5 and 5 then joins 2, all three answer 2. Merged corners can form a
  // chain longer than 0.1, and all of it takes the centre of the lowest triangle.
  for (size_t i = 0; i < tris.size(); ++i) rep[i] = static_cast<int>(i);
  std::function<int(int)> find = [&](int i) { return rep[static_cast<size_t>(i)] == i ? i : rep[static_cast<size_t>(i)] = find(rep[static_cast<size_t>(i)]); };
  for (size_t i = 0; i < tris.size(); ++i) {
    // The list still holds triangles that were replaced during insertion; their circles and
    // neighbours must not count.
    if (!tris[i].alive) continue;
    for (int nb : tris[i].n) {
      if (nb < 0 || !tris[static_cast<size_t>(nb)].alive) continue;
      double dx = tris[i].cx - tris[static_cast<size_t>(nb)].cx, dz = tris[i].cz - tris[static_cast<size_t>(nb)].cz;
      if (dx * dx + dz * dz >= 0.01) continue;
      int a = find(static_cast<int>(i)), b = find(nb);
      if (a != b) rep[static_cast<size_t>(std::max(a, b))] = std::min(a, b);
    }
  }
  auto corner = [&](int t) {
    const Delaunay::Triangle& r = tris[static_cast<size_t>(find(t))];
    return Vec3(static_cast<float>(r.cx), 0.f, static_cast<float>(r.cz));
  };

  const std::vector<Plane> planes = SquarePlanes(half_width);
  std::vector<VoronoiCell> out;
  out.reserve(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    VoronoiCell& cell = out.emplace_back();
    cell.sitePos = points[i];
    std::vector<int> around = dt.TrianglesAround(static_cast<int>(i));
    // The cell is kept with its site but without edges or border, so cell i still belongs to point
    // i.
    if (around.size() < 3) continue;
    // Counter-clockwise around the site; the border runs the other way.
    std::vector<Vec3> poly;
    for (auto it = around.rbegin(); it != around.rend(); ++it) {
      Vec3 c = corner(*it);
      // Exact comparison is enough, since merged corners come from the same triangle. The line
      // after the loop does the same for the last and first corners.
      if (poly.empty() || poly.back() != c) poly.push_back(c);
    }
    if (poly.size() > 1 && poly.front() == poly.back()) poly.pop_back();
    for (size_t k = 0; k < poly.size(); ++k) cell.edges.push_back({poly[k], poly[(k + 1) % poly.size()], cell.sitePos});
    bool inside = true;
    for (const Vec3& p : poly) inside = inside && std::abs(p.x) <= half_width && std::abs(p.z) <= half_width;
    // A polygon within the square is kept as it is, while ClipPolygon would start it at another
    // corner. Only the border is cut; cell.edges may reach outside. Fewer than three distinct
    // corners give no border.
    cell.borderCoordinates = poly.size() < 3 ? std::vector<Vec3>{} : inside ? poly : ClipPolygon(poly, planes);
  }
  return out;
}

void Voronoi::Generate(float map_size, float nb_points) {
  sites.clear();
  cells.clear();
  // Rounded up, so 10.2 asks for 11 sites.
  int count = static_cast<int>(std::ceil(nb_points));
  for (int i = 0; i < count; ++i) {
    // Drawn in separate statements because C++ leaves the evaluation order of call arguments open,
    // and x must come first for repeatable results.
    float x = engine::Random::Range(-map_size, map_size);
    float z = engine::Random::Range(-map_size, map_size);
    sites.emplace_back(x, 0.f, z);
  }
  // These four form a diamond around the square: with map_size 100 a corner has |x| + |z| = 200,
  // below the diamond's 300. The random sites thus stay off the hull and their cells can close,
  // while the four themselves get none.
  sites.emplace_back(0.f, 0.f, 3.f * map_size);
  sites.emplace_back(0.f, 0.f, -3.f * map_size);
  sites.emplace_back(3.f * map_size, 0.f, 0.f);
  sites.emplace_back(-3.f * map_size, 0.f, 0.f);

  std::vector<VoronoiCell> result = GenerateDiagram(sites, map_size);
  for (VoronoiCell& cell : result) {
    // Empty cells draw a colour too, so the number of draws depends on the site count alone: 11
    // random sites make 15 cells and 45 draws here.
    float r = engine::Random::Value();
    float g = engine::Random::Value();
    float b = engine::Random::Value();
    cell.color = engine::Color{r, g, b, 1.f};
  }
  cells = std::move(result);
}

}  // namespace Kestrin::WorldGen
