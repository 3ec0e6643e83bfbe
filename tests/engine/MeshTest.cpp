/*
 * Checks the geometry of generated primitives, the bookkeeping of hand-made meshes and the loading
 * of primitives from content. Triangle direction is tested with the cross product of two edges,
 * which has to point away from the shape and agree with the stored normals. Mesh data can be set
 * in a state that does not fit together; IsValid() is what tells, so the tests break and repair
 * one part at a time.
 */
#include <gtest/gtest.h>

#include "TestUtil.h"
#include "engine/content/AssetDatabase.h"
#include "engine/render/Mesh.h"

using namespace engine;

namespace {

struct Shape {
  PrimitiveType type;
  Vec3 size;
};
// Sphere and capsule appear with unequal sizes too, where normals need more care than on a round
// shape.
const Shape kShapes[] = {{PrimitiveType::Box, {1, 2, 3}},    {PrimitiveType::Cylinder, {1, 2, 1}},
                         {PrimitiveType::Cone, {2, 1, 2}},   {PrimitiveType::Sphere, {1, 1, 1}},
                         {PrimitiveType::Sphere, {2, 1, 3}}, {PrimitiveType::Capsule, {1, 3, 1}},
                         {PrimitiveType::Capsule, {2, 3, 1}}};

TEST(MeshTest, PrimitivesFitTheirSizeAndFaceOutwards) {
  for (const Shape& s : kShapes)
    for (bool flat : {false, true}) {
      auto m = Mesh::CreatePrimitive(s.type, s.size, flat);
      SCOPED_TRACE(std::string(EnumName(s.type)) + (flat ? " flat" : " smooth"));
      ASSERT_TRUE(m->IsValid());
      ASSERT_FALSE(m->IsEmpty());
      // Primitives are centred on the origin, which the outward test below depends on.
      EXPECT_NEAR(Distance(m->bounds().center, vec3::zero), 0.f, 1e-5f);
      EXPECT_NEAR(Distance(m->bounds().size(), s.size), 0.f, 1e-4f);
      ASSERT_EQ(m->normals().size(), m->vertices().size());
      ASSERT_EQ(m->tangents().size(), m->vertices().size());
      const auto& p = m->vertices();
      const auto& n = m->normals();
      const auto& idx = m->GetTriangles();
      // Three indices make a triangle. The sum a + b + c points from the origin to its middle, so
      // a positive product with the face normal means the front looks outwards.
      for (size_t i = 0; i < idx.size(); i += 3) {
        const Vec3 a = p[idx[i]], b = p[idx[i + 1]], c = p[idx[i + 2]];
        Vec3 face = glm::cross(b - a, c - a);
        // Convex shapes around the origin: the front side looks away from it.
        ASSERT_GT(glm::dot(face, a + b + c), 0.f) << "triangle " << i / 3;
        // Vertex normals lean the same way as the face.
        ASSERT_GT(glm::dot(face, n[idx[i]] + n[idx[i + 1]] + n[idx[i + 2]]), 0.f) << "triangle " << i / 3;
        if (flat) {
          // With flat shading the vertex normal equals the face normal, so the product of the two
          // unit vectors is 1.
          ASSERT_NEAR(glm::dot(glm::normalize(face), n[idx[i]]), 1.f, 1e-4f);
        }
      }
      for (const Vec3& v : n) ASSERT_NEAR(Magnitude(v), 1.f, 1e-4f);
    }
}

TEST(MeshTest, BoxAndPlaneCounts) {
  auto box = Mesh::CreatePrimitive(PrimitiveType::Box);
  // Corners are not shared between faces: 6 faces of 4 corners give 24 vertices, and 6 faces of 2
  // triangles give 36 indices.
  EXPECT_EQ(box->vertex_count(), 24);
  EXPECT_EQ(box->index_count(), 36u);
  auto plane = Mesh::CreatePrimitive(PrimitiveType::Plane, {4, 1, 2});
  EXPECT_EQ(plane->vertex_count(), 4);
  EXPECT_EQ(plane->index_count(), 6u);
  // A plane has no thickness, so the 1 given for its height is dropped.
  EXPECT_EQ(plane->bounds().size(), Vec3(4, 0, 2));
  for (const Vec3& n : plane->normals()) EXPECT_EQ(n, vec3::up);
}

TEST(MeshTest, ChangesBumpTheVersionAndBadIndicesMakeItInvalid) {
  Mesh m("tri");
  uint32_t v0 = m.version();
  m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
  m.SetTriangles({0, 1, 2});
  EXPECT_GT(m.version(), v0);
  EXPECT_TRUE(m.IsValid());
  EXPECT_EQ(m.bounds().max(), Vec3(1, 1, 0));
  m.RecalculateNormals();
  EXPECT_NEAR(Distance(m.normals()[0], vec3::back), 0.f, 1e-6f);  // seen from -z it winds clockwise

  m.SetTriangles({0, 1, 3});
  EXPECT_FALSE(m.IsValid());  // index 3 names no vertex
  m.SetTriangles({0, 1, 2});
  // The indices were put right just before, so the colour count alone makes the mesh invalid here.
  m.SetColors({Color::Red()});
  EXPECT_FALSE(m.IsValid());  // one colour for three vertices

  // Filling submesh 2 makes three submeshes and leaves number 1 empty. Asking for number 7, which
  // does not exist, gives an empty list as well.
  m.SetTriangles({0, 2, 1}, 2);
  EXPECT_EQ(m.submesh_count(), 3);
  EXPECT_TRUE(m.GetTriangles(1).empty());
  EXPECT_TRUE(m.GetTriangles(7).empty());
  EXPECT_NE(Mesh().id(), Mesh().id());
}

class MeshAssetTest : public test::EngineTest {};

TEST_F(MeshAssetTest, ContentDescribesAPrimitiveAndBadNumbersAreReported) {
  auto& db = AssetDatabase::Main();
  LoadReport report;
  db.LoadJsonText(R"([
    {"kind": "Mesh", "name": "post", "primitive": "Cylinder", "size": [0.5, 2, 0.5], "offset": [0, 1, 0], "segments": 6},
    {"kind": "Mesh", "name": "bad", "primitive": "Sphere", "segments": 2, "rings": 1},
    {"kind": "Mesh", "name": "odd", "primitive": "Blob"}
  ])", "meshes.json", report);
  db.Resolve(report);
  const Mesh* post = db.Find<Mesh>("post");
  ASSERT_NE(post, nullptr);
  // The post is 2 high and centred, so it spans -1 to 1 until the offset of 1 lifts it to 0 to 2.
  EXPECT_NEAR(post->bounds().min().y, 0.f, 1e-5f);
  EXPECT_NEAR(post->bounds().max().y, 2.f, 1e-5f);
  // That is 12 side triangles and 12 cap triangles, 24 in all, with 72 indices.
  EXPECT_EQ(post->index_count(), 6u * 4 * 3);  // 6 sides of two triangles and two caps of 6
  // Both bad numbers of the same entry are reported, so the first problem does not hide the
  // second.
  EXPECT_TRUE(report.HasProblemContaining("meshes.json: /1/segments: needs at least 3 segments"));
  EXPECT_TRUE(report.HasProblemContaining("meshes.json: /1/rings: needs at least 2 rings"));
  EXPECT_TRUE(report.HasProblemContaining("meshes.json: /2/primitive"));
}

}  // namespace
