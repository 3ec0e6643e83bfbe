/*
 * Checks the Voronoi diagram that splits the map into zones, the Delaunay triangulation under it
 * and the polygon helpers, on a fixed scatter and on seeded random sites. The edge-flipping
 * version serves as the reference: its triangles are tested against an independent circle test,
 * and the fast diagram is then compared with it corner by corner. Four far sites are added around
 * the square to bound the real cells. A cell with fewer than three corners means no zone, so the
 * loops skip it. The random state and Voronoi's sites and cells are shared, so a test seeds the
 * generator before it draws.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/Random.h"
#include "worldgen/Delaunay.h"
#include "worldgen/Voronoi.h"
#include "worldgen/WorldGenTool.h"

using namespace Kestrin::WorldGen;
using engine::Vec2;
using engine::Vec3;

namespace {

// Independent check in double precision: d strictly inside the circle through a, b, c.
bool StrictlyInCircle(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
  // The points are moved so that d is the origin; the determinant's sign then tells on which side
  // of the circle d lies. For a (0,0), b (2,0), c (0,2) and d (1,1), the circle's centre, it is 0
  // + 4 + 4 = 8.
  double ax = a.x - d.x, az = a.z - d.z, bx = b.x - d.x, bz = b.z - d.z, cx = c.x - d.x, cz = c.z - d.z;
  double det = (ax * ax + az * az) * (bx * cz - cx * bz) - (bx * bx + bz * bz) * (ax * cz - cx * az) +
               (cx * cx + cz * cz) * (ax * bz - bx * az);
  // The determinant changes sign with the winding of a, b, c. In the example orient is 4, so det
  // is used as it is; with b and c swapped both turn negative and the result is the same.
  double orient = (b.x - a.x) * static_cast<double>(c.z - a.z) - (b.z - a.z) * static_cast<double>(c.x - a.x);
  // The margin makes a point on the circle count as outside, so four points on one circle pass
  // with either diagonal.
  return (orient > 0 ? det : -det) > 1e-6;
}

// Adds one site on each side, three half-widths from the centre. With w = 10 a far site at x = 30
// and a site at x = 8 on the same axis meet at x = 19, outside the square. The far sites go at the
// end, so the indices of the given sites still hold.
std::vector<Vec3> WithFarSites(std::vector<Vec3> pts, float w) {
  pts.emplace_back(0.f, 0.f, 3.f * w);
  pts.emplace_back(0.f, 0.f, -3.f * w);
  pts.emplace_back(3.f * w, 0.f, 0.f);
  pts.emplace_back(-3.f * w, 0.f, 0.f);
  return pts;
}

float DistToNearestSite(const Vec3& p, const std::vector<Vec3>& sites) {
  float best = std::numeric_limits<float>::max();
  for (const Vec3& s : sites) best = std::min(best, glm::distance(p, s));
  return best;
}

// All eight lie inside the square of half-width 10 that the tests clip to.
const std::vector<Vec3> kSites = {{-6.f, 0.f, -4.f}, {5.f, 0.f, -6.5f}, {0.5f, 0.f, 1.f}, {-7.f, 0.f, 6.f},
                                  {6.5f, 0.f, 5.5f}, {1.5f, 0.f, 8.f},  {-2.f, 0.f, -8.5f}, {8.f, 0.f, -1.f}};

}  // namespace

TEST(VoronoiTest, FlippingLeavesEveryTriangleDelaunayAndEveryTriangleClockwise) {
  // A thin quad whose first triangulation uses the long diagonal, plus a fixed scatter.
  for (const std::vector<Vec3>& pts : {std::vector<Vec3>{{0, 0, 0}, {1, 0, 5}, {2, 0, -5}, {3, 0, 0}}, kSites}) {
    Triangulation tri;
    Voronoi::TriangulateByFlippingEdges(pts, tri);
    // Euler: a triangulation of n points with h on the hull has 2n - 2 - h triangles.
    ASSERT_FALSE(tri.triangles.empty());
    for (const Triangle& t : tri.triangles) {
      EXPECT_TRUE(Voronoi::IsTriangleOrientedClockwise(t.v1->GetPos2D_XZ(), t.v2->GetPos2D_XZ(), t.v3->GetPos2D_XZ()));
      for (const Vec3& p : pts) {
        // A triangle's own corners lie on its circle and say nothing about the Delaunay rule.
        if (p == t.v1->position || p == t.v2->position || p == t.v3->position) continue;
        EXPECT_FALSE(StrictlyInCircle(t.v1->position, t.v2->position, t.v3->position, p))
            << "point " << p.x << "," << p.z << " inside a triangle's circle";
      }
    }
    // Every interior half-edge's opposite runs back along the same two points.
    for (const HalfEdge* h : tri.edge_list) {
      // An edge on the hull has a triangle on one side only and so no opposite.
      if (!h->oppositeEdge) continue;
      EXPECT_EQ(h->oppositeEdge->oppositeEdge, h);
      // An edge's v is the point it runs to, so the point it starts from is the v of the edge
      // before it. The opposite edge must end there.
      EXPECT_EQ(h->oppositeEdge->v->position, h->prevEdge->v->position);
    }
  }
  Triangulation quad;
  Voronoi::TriangulateByFlippingEdges({{0, 0, 0}, {1, 0, 5}, {2, 0, -5}, {3, 0, 0}}, quad);
  // All four points are on the hull, so the formula gives 2 * 4 - 2 - 4 = 2.
  EXPECT_EQ(quad.triangles.size(), 2u);
}

TEST(VoronoiTest, CellsAreTheNearestSiteRegionsAndTileTheSquare) {
  const float w = 10.f;
  std::vector<Vec3> sites = WithFarSites(kSites, w);
  std::vector<VoronoiCell> cells = Voronoi::GenerateDiagram(sites, w);
  float total = 0.f;
  int zones = 0;
  for (const VoronoiCell& cell : cells) {
    if (cell.borderCoordinates.size() < 3) continue;
    ++zones;
    EXPECT_LE(std::abs(cell.sitePos.x), w) << "a far site got a zone";
    EXPECT_LE(std::abs(cell.sitePos.z), w);
    EXPECT_TRUE(WorldGenTool::IsPointInPolygon(cell.sitePos, cell.borderCoordinates));
    for (const Vec3& p : cell.borderCoordinates) {
      EXPECT_LE(std::abs(p.x), w + 1e-3f);
      EXPECT_LE(std::abs(p.z), w + 1e-3f);
      // A corner is at least as near its own site as any other.
      EXPECT_NEAR(glm::distance(p, cell.sitePos), DistToNearestSite(p, sites), 1e-3f);
    }
    // Clockwise seen from above: the floor's top faces up.
    const auto& b = cell.borderCoordinates;
    // A cell is convex, so its first three corners give the winding of the whole outline.
    EXPECT_TRUE(Voronoi::IsTriangleOrientedClockwise(Vec2(b[0].x, b[0].z), Vec2(b[1].x, b[1].z), Vec2(b[2].x, b[2].z)));
    total += WorldGenTool::AreaSizePolygon(cell.borderCoordinates);
  }
  EXPECT_EQ(zones, static_cast<int>(kSites.size()));
  // The square runs from -w to w, so its area is (2w)^2 = 400. A gap between cells would lower the
  // sum and an overlap would raise it.
  EXPECT_NEAR(total, 4.f * w * w, 0.01f);
}

TEST(VoronoiTest, HundredSitesInA400SquareStayInsideAndFarSitesGetNoZone) {
  engine::Random::InitState(1234);
  Voronoi::Generate(200.f, 100.f);
  // The 100 sites asked for and the 4 far ones.
  ASSERT_EQ(Voronoi::sites.size(), 104u);
  float total = 0.f;
  int zones = 0;
  for (const VoronoiCell& cell : Voronoi::cells) {
    if (cell.borderCoordinates.size() < 3) continue;
    ++zones;
    EXPECT_LE(std::abs(cell.sitePos.x), 200.f);
    EXPECT_LE(std::abs(cell.sitePos.z), 200.f);
    for (const Vec3& p : cell.borderCoordinates) {
      EXPECT_LE(std::abs(p.x), 200.001f);
      EXPECT_LE(std::abs(p.z), 200.001f);
    }
    total += WorldGenTool::AreaSizePolygon(cell.borderCoordinates);
  }
  EXPECT_EQ(zones, 100);
  EXPECT_NEAR(total, 160000.f, 1.f);

  // The same seed draws the same sites and cells.
  std::vector<VoronoiCell> first = Voronoi::cells;
  // The cells were copied above because the next Generate replaces the shared list. The comparison
  // is exact, without a tolerance.
  engine::Random::InitState(1234);
  Voronoi::Generate(200.f, 100.f);
  ASSERT_EQ(Voronoi::cells.size(), first.size());
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(Voronoi::cells[i].borderCoordinates, first[i].borderCoordinates);
}

// Reseeds the shared random state, so the same n, w and seed give the same sites whatever ran
// before. x and z are drawn in statements of their own because C++ leaves the order of evaluating
// function arguments open, and a swapped order would give other sites.
std::vector<Vec3> RandomSites(int n, float w, int seed) {
  engine::Random::InitState(seed);
  std::vector<Vec3> pts;
  for (int i = 0; i < n; ++i) {
    float x = engine::Random::Range(-w, w);
    float z = engine::Random::Range(-w, w);
    pts.emplace_back(x, 0.f, z);
  }
  return pts;
}

// Every corner of a is within tol of a corner of b, and the other way round.
bool SameCorners(const std::vector<Vec3>& a, const std::vector<Vec3>& b, float tol) {
  // Checking both directions lets the two outlines start at different corners or repeat a corner,
  // but neither may have a corner the other lacks. The order of the corners is not compared.
  auto covered = [tol](const std::vector<Vec3>& x, const std::vector<Vec3>& y) {
    for (const Vec3& p : x)
      if (DistToNearestSite(p, y) > tol) return false;
    return true;
  };
  return covered(a, b) && covered(b, a);
}

TEST(VoronoiTest, TheFastDiagramIsTheDiagramOfTheFlippingReference) {
  const float w = 100.f;
  std::vector<Vec3> sites = WithFarSites(RandomSites(60, w, 77), w);
  std::vector<VoronoiCell> fast = Voronoi::GenerateDiagram(sites, w);
  std::vector<VoronoiCell> ref = Voronoi::GenerateDiagramByFlipping(sites, w);
  ASSERT_EQ(fast.size(), sites.size());  // one cell per site, in site order
  int compared = 0;
  for (size_t i = 0; i < sites.size(); ++i) {
    EXPECT_EQ(fast[i].sitePos, sites[i]);
    // The reference cells need not be in site order, so each is looked up by its position; a
    // negative index means it was not found.
    int r = Voronoi::TryFindCellPos(ref, sites[i]);
    ASSERT_GE(r, 0);
    const auto& expected = ref[static_cast<size_t>(r)].borderCoordinates;
    if (expected.size() < 3) {
      EXPECT_LT(fast[i].borderCoordinates.size(), 3u) << "site " << i;
      continue;
    }
    EXPECT_TRUE(SameCorners(fast[i].borderCoordinates, expected, 1e-2f)) << "site " << i;
    ++compared;
  }
  // Of the 64 sites the 60 random ones have a zone, which also shows that the comparison was not
  // skipped for them.
  EXPECT_EQ(compared, 60);
}

TEST(VoronoiTest, InsertionWalksStayShortAndDuplicatesGetNoCell) {
  // Quadratic point location would walk about n / 2 triangles per point.
  for (int n : {500, 4000}) {
    Delaunay dt;
    dt.Build(RandomSites(n, 200.f, n));
    // At 4000 points the limit is 48,000 steps in all, where 2000 triangles per point would make 8
    // million.
    EXPECT_LT(dt.walk_steps(), 12ll * n) << n << " points";
    // Euler on the enclosed points: 2n + 1 live triangles with the three outer corners.
    int alive = 0;
    for (const Delaunay::Triangle& t : dt.triangles()) alive += t.alive;
    // With the outer corners there are n + 3 points and 3 on the hull: 2(n + 3) - 2 - 3 = 2n + 1,
    // or 1001 for 500 points. Triangles replaced during insertion stay in the list with alive
    // unset, so they add nothing.
    EXPECT_EQ(alive, 2 * n + 1);
  }
  std::vector<Vec3> pts = WithFarSites(kSites, 10.f);
  // The copy lands at index 12, after the 8 sites and 4 far ones. The first of the two keeps the
  // cell and the later one gets an empty outline, while the list still has one entry per site.
  pts.push_back(kSites[2]);
  std::vector<VoronoiCell> cells = Voronoi::GenerateDiagram(pts, 10.f);
  ASSERT_EQ(cells.size(), pts.size());
  EXPECT_GE(cells[2].borderCoordinates.size(), 3u);
  EXPECT_TRUE(cells.back().borderCoordinates.empty());
}

TEST(VoronoiTest, GeometryHelpers) {
  // Circle centre, vertical chord included.
  Vec2 c = Voronoi::CalculateCircleCenter({0, 0}, {0, 4}, {4, 0});
  // The three points form a right angle at the origin, so the centre is the middle of the long
  // side from (0,4) to (4,0).
  EXPECT_NEAR(c.x, 2.f, 1e-5f);
  EXPECT_NEAR(c.y, 2.f, 1e-5f);

  // In the last case below the two lines do meet, at (2,0), but the first segment ends at x = 1,
  // so it is no crossing.
  struct Cross {
    Vec2 a1, a2, b1, b2;
    bool crossing;
  };
  for (const Cross& k : std::vector<Cross>{{{0, 0}, {2, 2}, {0, 2}, {2, 0}, true},
                                           {{0, 0}, {2, 2}, {1, 1}, {3, 0}, false},  // touching at an end
                                           {{0, 0}, {2, 0}, {0, 1}, {2, 1}, false},  // parallel
                                           {{0, 0}, {1, 0}, {2, -1}, {2, 1}, false}})
    EXPECT_EQ(Voronoi::AreEdgesIntersecting(k.a1, k.a2, k.b1, k.b2), k.crossing);

  // Clockwise square (seen from above), clipped to x >= 0.
  std::vector<Vec3> square{{-1, 0, 1}, {1, 0, 1}, {1, 0, -1}, {-1, 0, -1}};
  std::vector<Vec3> half = Voronoi::ClipPolygon(square, {Plane{Vec3(0.f), Vec3(1, 0, 0)}});
  // The side the plane's normal points to is kept: a strip 1 wide and 2 long.
  EXPECT_NEAR(WorldGenTool::AreaSizePolygon(half), 2.f, 1e-5f);
  for (const Vec3& p : half) EXPECT_GE(p.x, -1e-6f);

  EXPECT_FLOAT_EQ(WorldGenTool::AreaSizePolygon(square), 4.f);
  EXPECT_EQ(WorldGenTool::GetPolygonMin(square), Vec3(-1, 0, -1));
  EXPECT_EQ(WorldGenTool::GetPolygonMax(square), Vec3(1, 0, 1));
  // Height is ignored: a point at y = 3 is still inside an outline at y = 0.
  EXPECT_TRUE(WorldGenTool::IsPointInPolygon(Vec3(0.5f, 3.f, 0.5f), square));
  EXPECT_FALSE(WorldGenTool::IsPointInPolygon(Vec3(1.5f, 0.f, 0.f), square));
  EXPECT_FALSE(WorldGenTool::IsPointInPolygon(Vec3(0.f, 0.f, -1.2f), square));
  // The distance is to the endless line through the two points. Measured to the segment, which
  // ends at x = 1, it would be 5.
  EXPECT_NEAR(WorldGenTool::GetEdgeDist(Vec3(5, 0, 3), Vec3(0, 0, 0), Vec3(1, 0, 0)), 3.f, 1e-5f);
}
