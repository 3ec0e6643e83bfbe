/*
 * Checks the flat patches that GrassMesh and GrassCircle generate: a rectangular grid and a disc
 * of rings cut into segments. Grid and Disc fill in the settings and call CreateMesh directly, so
 * the geometry tests compare counts, positions and triangle order without a scene.
 * ExpectGrassLayout holds the rules both shapes share. The last test uses the engine fixture,
 * since there the components wake on scene objects and put their mesh into a MeshFilter found
 * beside them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TestUtil.h"
#include "engine/core/Log.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "render/GrassCircle.h"
#include "render/GrassMesh.h"

using namespace engine;
using Kestrin::GrassCircle;
using Kestrin::GrassMesh;

namespace {

// The meshes the components make with these settings.
std::shared_ptr<Mesh> Grid(float w, float h, float s) {
  GrassMesh g;
  g.width = w;
  g.height = h;
  g.spacing = s;
  return g.CreateMesh();
}
std::shared_ptr<Mesh> Disc(float r, float s, int p) {
  GrassCircle g;
  g.radius = r;
  g.spacing = s;
  g.precision = p;
  return g.CreateMesh();
}

// Normals up, the shared tangent, and every triangle facing up (clockwise
// from above, the engine's front side).
void ExpectGrassLayout(const Mesh& m) {
  // Grid and disc meshes carry the same name, so it does not tell the two shapes apart.
  EXPECT_EQ(m.name, "GrassMesh");
  // A fatal assertion returns from this helper only; the test that called it carries on with its
  // own checks.
  ASSERT_TRUE(m.IsValid());
  for (const Vec3& p : m.vertices()) EXPECT_EQ(p.y, 0.f);
  for (const Vec3& n : m.normals()) EXPECT_EQ(n, vec3::up);
  for (const Vec4& t : m.tangents()) EXPECT_EQ(t, Vec4(-1, 0, 0, -1));
  const auto& idx = m.GetTriangles();
  const auto& p = m.vertices();
  // The y of the cross product is positive when the corners run clockwise seen from above.
  // Triangle 0, 5, 1 of the 3 x 1 grid has edges (1, 0, 1) and (1, 0, 0), giving y = 1. A triangle
  // without area gives 0 and fails too.
  for (size_t i = 0; i < idx.size(); i += 3)
    EXPECT_GT(glm::cross(p[idx[i + 1]] - p[idx[i]], p[idx[i + 2]] - p[idx[i]]).y, 0.f) << "triangle " << i / 3;
}

TEST(GrassMeshTest, GridOfThreeByOneHasTwoRowsOfFourVerticesAndSixTriangles) {
  auto m = Grid(3, 1, 1);
  ExpectGrassLayout(*m);
  ASSERT_EQ(m->vertex_count(), 8);
  ASSERT_EQ(m->GetTriangles().size(), 18u);
  // Vertices run along x first, then z, so here the index is row * 4 + column. The patch is
  // centred on the origin: width 3 spans -1.5 to 1.5.
  EXPECT_EQ(m->vertices()[0], Vec3(-1.5f, 0, -0.5f));
  EXPECT_EQ(m->vertices()[3], Vec3(1.5f, 0, -0.5f));
  EXPECT_EQ(m->vertices()[4], Vec3(-1.5f, 0, 0.5f));
  // The UVs stretch once over the whole patch instead of repeating per cell, so the far corner is
  // (1, 1) and one column is a third.
  EXPECT_EQ(m->uv()[7], Vec2(1, 1));
  EXPECT_EQ(m->uv()[1], Vec2(1.f / 3.f, 0));
  // The quad is split along the diagonal from 0 to 5; both triangles start at its lower corner.
  const std::vector<uint32_t> first_quad{0, 5, 1, 0, 4, 5};
  EXPECT_EQ(std::vector<uint32_t>(m->GetTriangles().begin(), m->GetTriangles().begin() + 6), first_quad);
}

TEST(GrassMeshTest, ColumnCountsRoundHalfToEven) {
  struct Case {
    float width;
    int columns;
  };
  // 2.5 and 4.5 rule out rounding halves up, which would give 3 and 5; 3.5, 1.5 and 2.6 rule out
  // cutting off the fraction. For 2.5 the mesh has 2 * (2 + 1) = 6 vertices and 12 indices.
  for (Case c : {Case{2.5f, 2}, Case{3.5f, 4}, Case{1.5f, 2}, Case{4.5f, 4}, Case{2.6f, 3}}) {
    auto m = Grid(c.width, 1, 1);
    EXPECT_EQ(m->vertex_count(), 2 * (c.columns + 1)) << c.width;
    EXPECT_EQ(m->GetTriangles().size(), static_cast<size_t>(c.columns) * 6) << c.width;
  }
}

TEST(GrassMeshTest, DiscWithOneRingHasOnlyCentreTriangles) {
  // radius 1 and 0.4 with spacing 1 both make one ring (k = 1 and k = 0).
  for (float radius : {1.f, 0.4f})
    for (int precision : {3, 10}) {
      auto m = Disc(radius, 1, precision);
      ExpectGrassLayout(*m);
      // One centre plus precision + 1 rim vertices: 5 for precision 3, 12 for precision 10.
      ASSERT_EQ(m->vertex_count(), precision + 2) << radius;
      ASSERT_EQ(m->GetTriangles().size(), static_cast<size_t>(precision) * 3) << radius;
      for (size_t i = 0; i < m->GetTriangles().size(); i += 3) EXPECT_EQ(m->GetTriangles()[i], 0u);
      EXPECT_EQ(m->uv()[0], Vec2(0.5f, 0.5f));
      EXPECT_NEAR(Magnitude(m->vertices()[1]), radius, 1e-5f);
      // The seam is doubled: the last spoke lies on the first.
      EXPECT_NEAR(Distance(m->vertices()[1], m->vertices()[static_cast<size_t>(precision) + 1]), 0.f, 1e-5f);
    }
}

TEST(GrassMeshTest, DiscWithThreeRingsFillsTheGapsBetweenThem) {
  auto m = Disc(3, 1, 4);
  ExpectGrassLayout(*m);
  // k = 3 rings, 2 gaps: 3 x 5 + 1 vertices, 4 x (2 x 6 + 3) indices.
  ASSERT_EQ(m->vertex_count(), 16);
  ASSERT_EQ(m->GetTriangles().size(), 60u);
  // Vertices are stored spoke by spoke from the centre outwards, so 1 to 3 are the rings of spoke
  // 0 and 4 is the innermost ring of spoke 1.
  for (int q = 1; q <= 3; ++q) EXPECT_NEAR(Magnitude(m->vertices()[static_cast<size_t>(q)]), static_cast<float>(q), 1e-5f);
  // Spoke 1 (90 degrees) points along +z.
  EXPECT_NEAR(m->vertices()[4].z, 1.f, 1e-5f);
  EXPECT_NEAR(m->vertices()[4].x, 0.f, 1e-5f);
  EXPECT_EQ(m->uv()[3], Vec2(1.f, 0.5f));
}

TEST(GrassMeshTest, SettingsBelowAHundredthGiveAnEmptyMesh) {
  // Comparisons with NaN are false, so a plain "less than 0.01" check would let it through.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Each entry spoils one setting and keeps the others usable, so every limit is tested by itself.
  // The result is a named mesh without vertices, not a null pointer.
  for (const auto& m : {Grid(0.009f, 1, 1), Grid(1, 0, 1), Grid(1, 1, 0.005f), Grid(nan, 1, 1), Grid(1, 1, -1),
                        Disc(0.009f, 1, 10), Disc(1, 0, 10), Disc(1, 1, 0), Disc(1, 1, -3), Disc(nan, 1, 10)}) {
    EXPECT_EQ(m->name, "GrassMesh");
    EXPECT_EQ(m->vertex_count(), 0);
    EXPECT_EQ(m->index_count(), 0u);
  }
}

TEST(GrassMeshTest, AbsurdlyFineSpacingIsRefusedInsteadOfExhaustingMemory) {
  LogCapture log;
  // 1000 / 0.01 is 100000 cells a side, about 10^10 vertices, more than a 32-bit count can hold.
  // The disc comes to about as many, and each refusal logs one error.
  EXPECT_EQ(Grid(1000, 1000, 0.01f)->vertex_count(), 0);
  EXPECT_EQ(Disc(1000, 0.01f, 100000)->vertex_count(), 0);
  EXPECT_EQ(log.Texts(LogLevel::Error).size(), 2u);
  EXPECT_EQ(Grid(100, 100, 0.2f)->vertex_count(), 501 * 501);  // big patches are still fine
}

class GrassComponentTest : public test::EngineTest {};

TEST_F(GrassComponentTest, BuildsIntoItsObjectsMeshHolderAtCreationAndOnRefresh) {
  Scene* s = SceneManager::CreateScene("grass");
  GameObject* go = s->CreateObject("patch");
  auto* filter = go->AddComponent<MeshFilter>();
  auto* renderer = go->AddComponent<MeshRenderer>();
  s->BeginBuild();
  auto* grass = go->AddComponent<GrassMesh>();
  grass->width = 2;
  grass->height = 2;
  s->EndBuild();  // wakes it with these settings
  EXPECT_EQ(grass->mesh, filter);
  EXPECT_EQ(grass->render, renderer);
  ASSERT_NE(filter->GetMesh(), nullptr);
  EXPECT_EQ(filter->GetMesh()->vertex_count(), 9);

  // Changing a setting does not rebuild by itself here; RefreshMesh does. 2 / 0.5 = 4 cells a side
  // gives 5 * 5 = 25 vertices.
  grass->spacing = 0.5f;
  grass->RefreshMesh();
  EXPECT_EQ(filter->GetMesh()->vertex_count(), 25);

  // Added outside a build block, GrassCircle wakes inside AddComponent, so its MeshFilter has to
  // be there first.
  GameObject* disc = s->CreateObject("disc");
  auto* disc_filter = disc->AddComponent<MeshFilter>();
  disc->AddComponent<GrassCircle>();
  EXPECT_EQ(disc_filter->GetMesh()->vertex_count(), 12);  // defaults: radius 1, spacing 1, 10 segments

  // Without a mesh holder there is nothing to fill, and nothing breaks.
  GameObject* bare = s->CreateObject("bare");
  EXPECT_EQ(bare->AddComponent<GrassMesh>()->mesh, nullptr);
}

}  // namespace
