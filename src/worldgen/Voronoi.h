#pragma once
// The Voronoi diagram of random zone centres in a square, made from a
// Delaunay triangulation and clipped to the square. Everything lies in the
// horizontal plane: (x, z) are the 2D coordinates and y is 0. The diagram
// comes from a Bowyer-Watson triangulation (see Delaunay.h); the sweep
// triangulation with edge flipping is kept as the reference it is checked
// against.

#include <deque>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"

namespace Kestrin::WorldGen {

using engine::Vec2;
using engine::Vec3;

struct HalfEdge;
struct Triangle;

struct Vertex {
  Vec3 position{0.f};
  HalfEdge* halfEdge = nullptr;  // one half-edge leaving this vertex
  // Polygon bookkeeping; the generator does not use it.
  Triangle* triangle = nullptr;
  Vertex* prevVertex = nullptr;
  Vertex* nextVertex = nullptr;
  bool isReflex = false;
  bool isConvex = false;
  bool isEar = false;

  Vertex() = default;
  explicit Vertex(const Vec3& p) : position(p) {}
  Vec2 GetPos2D_XZ() const { return Vec2(position.x, position.z); }
};

struct HalfEdge {
  Vertex* v = nullptr;  // the vertex it points to
  Triangle* t = nullptr;
  HalfEdge* nextEdge = nullptr;
  HalfEdge* prevEdge = nullptr;
  HalfEdge* oppositeEdge = nullptr;  // none on the hull

  explicit HalfEdge(Vertex* to) : v(to) {}
};

struct Triangle {
  Vertex* v1 = nullptr;
  Vertex* v2 = nullptr;
  Vertex* v3 = nullptr;
  HalfEdge* halfEdge = nullptr;

  Triangle(Vertex* a, Vertex* b, Vertex* c) : v1(a), v2(b), v3(c) {}
  explicit Triangle(HalfEdge* e) : v1(e->v), v2(e->nextEdge->v), v3(e->nextEdge->nextEdge->v), halfEdge(e) {}
  void ChangeOrientation() { std::swap(v1, v2); }
};

struct Edge {
  Vertex* v1 = nullptr;
  Vertex* v2 = nullptr;
  bool isIntersecting = false;

  Edge(Vertex* a, Vertex* b) : v1(a), v2(b) {}
  Vec2 GetVertex2D(const Vertex* v) const { return v->GetPos2D_XZ(); }
  void FlipEdge() { std::swap(v1, v2); }
};

struct Plane {
  Vec3 pos{0.f};
  Vec3 normal{0.f};
};

struct VoronoiEdge {
  Vec3 v1{0.f};
  Vec3 v2{0.f};
  Vec3 sitePos{0.f};  // the site whose cell it bounds
};

struct VoronoiCell {
  Vec3 sitePos{0.f};
  engine::Color color;
  std::vector<VoronoiEdge> edges;
  std::vector<Vec3> borderCoordinates;  // the polygon, clockwise seen from above
};

// Owns the vertices, half-edges and triangles of one triangulation; their
// addresses stay put while it grows.
struct Triangulation {
  std::deque<Vertex> vertices;
  std::deque<HalfEdge> half_edges;
  std::deque<Triangle> triangles;
  std::vector<HalfEdge*> edge_list;  // half-edges in creation order

  Vertex* NewVertex(const Vec3& p) { return &vertices.emplace_back(p); }
};

class Voronoi {
 public:
  static inline std::vector<Vec3> sites;
  static inline std::vector<VoronoiCell> cells;

  // ceil(nb_points) random sites in [-map_size, map_size]² plus four far
  // sites, their diagram clipped to the square, one random colour per cell.
  static void Generate(float map_size, float nb_points);
  // The diagram of the given sites (at least three), clipped to the square:
  // one cell per site, in site order (a duplicate site, or one whose cell
  // is open or falls outside, has no border); no random draws.
  static std::vector<VoronoiCell> GenerateDiagram(const std::vector<Vec3>& points, float half_width);
  // The same diagram through the quadratic sweep-and-flip triangulation;
  // cells come in the order their sites first appear along its edges.
  static std::vector<VoronoiCell> GenerateDiagramByFlipping(const std::vector<Vec3>& points, float half_width);

  // ---- steps ----
  static void TriangulatePoints(const std::vector<Vec3>& points, Triangulation& out);
  static void TransformFromTriangleToHalfEdge(Triangulation& tri);
  static void OrientTrianglesClockwise(Triangulation& tri);
  // Triangulates and flips edges until every triangle is Delaunay.
  static void TriangulateByFlippingEdges(const std::vector<Vec3>& points, Triangulation& out);
  static void FlipEdge(HalfEdge* e);
  static std::vector<VoronoiCell> CellsFromTriangulation(const Triangulation& tri);
  static std::vector<VoronoiCell> ClipDiagram(std::vector<VoronoiCell> cells, float half_width);
  static std::vector<Vec3> ClipPolygon(const std::vector<Vec3>& poly, const std::vector<Plane>& planes);
  // The four planes of the square's sides, normals inwards.
  static std::vector<Plane> SquarePlanes(float half_width);

  // ---- geometry ----
  static Vec2 CalculateCircleCenter(const Vec2& p1, const Vec2& p2, const Vec2& p3);
  // Segments a1-a2 and b1-b2 cross away from their ends.
  static bool AreEdgesIntersecting(const Vec2& a1, const Vec2& a2, const Vec2& b1, const Vec2& b2);
  static bool IsTriangleOrientedClockwise(const Vec2& p1, const Vec2& p2, const Vec2& p3);
  // Negative: d lies inside the circle through a, b and c (clockwise).
  static float IsPointInsideOutsideOrOnCircle(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d);
  static bool IsQuadrilateralConvex(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d);
  static Vec3 GetRayPlaneIntersectionCoordinate(const Plane& plane, const Vec3& origin, const Vec3& dir);
  static int ClampListIndex(int index, int count);
  // The first cell whose site is at pos; -1 when none.
  static int TryFindCellPos(const std::vector<VoronoiCell>& cells, const Vec3& pos);

  static constexpr int kMaxFlipPasses = 100000;
};

}  // namespace Kestrin::WorldGen
