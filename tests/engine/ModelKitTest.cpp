/*
 * Builds models from their JSON descriptions and checks the resulting vertices, colours and
 * normals against what the description asked for. The fixture's Load puts one description through
 * the asset database and hands back the mesh, or null if the report holds a problem. It empties
 * the database first, so data needed from one mesh has to be copied before the next is loaded. The
 * final test works the other way round: it loads the real content folder and searches its JSON
 * files for mesh references that are not kit models.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "TestUtil.h"
#include "engine/content/AssetDatabase.h"
#include "engine/kit/GroundMesh.h"
#include "engine/kit/KitMesh.h"
#include "engine/kit/WaterMesh.h"
#include "engine/render/Mesh.h"

using namespace engine;

namespace {

class ModelKitTest : public test::EngineTest {
 protected:
  // Loads one asset from its JSON and returns it (null on load errors).
  const Mesh* Load(const std::string& json, LoadReport& report, const std::string& name = "m") {
    auto& db = AssetDatabase::Main();
    db.Clear();
    // The description is wrapped in an array, which is why the problem paths in these tests start
    // with /0.
    db.LoadJsonText("[" + json + "]", "kit.json", report);
    db.Resolve(report);
    // The report belongs to the caller and is not reset here. A test that reuses one report gets
    // null from later loads once a problem is in it.
    return report.ok() ? db.Find<Mesh>(name) : nullptr;
  }
};

// Every kind, as a designer would write it.
const char* const kKinds[] = {
    R"({"kind": "RockMesh", "name": "m", "seed": 3, "size": [1.4, 0.9, 1.1]})",
    R"({"kind": "TreeMesh", "name": "m", "style": "Conifer", "seed": 2, "height": 6})",
    R"({"kind": "TreeMesh", "name": "m", "style": "Broadleaf", "seed": 2, "height": 5})",
    R"({"kind": "TreeMesh", "name": "m", "style": "Birch", "seed": 2, "height": 6})",
    R"({"kind": "BushMesh", "name": "m", "seed": 4, "berries": 12})",
    R"({"kind": "TuftMesh", "name": "m", "seed": 1, "count": 20, "radius": 2})",
    R"({"kind": "FenceMesh", "name": "m", "style": "Rails", "seed": 1})",
    R"({"kind": "FenceMesh", "name": "m", "style": "Palisade", "seed": 1})",
    R"({"kind": "FenceMesh", "name": "m", "style": "Planks", "seed": 1})",
    R"({"kind": "PartsMesh", "name": "m", "parts": [{"shape": "Box", "size": [1, 0.2, 1], "position": [0, 0.1, 0]},
        {"shape": "Sphere", "size": [0.4, 0.4, 0.4], "position": [0, 0.5, 0], "lumpy": 0.3, "color": "#8c8f91"}]})",
    R"({"kind": "GroundMesh", "name": "m", "radius": 20, "flat_radius": 16, "sand_from": 17})",
    R"({"kind": "WaterMesh", "name": "m", "outer_radius": 3})",
};

TEST_F(ModelKitTest, EveryKindBuildsAFlatColouredModelOnTheGroundFromItsSeed) {
  for (const char* json : kKinds) {
    SCOPED_TRACE(json);
    LoadReport report;
    const Mesh* m = Load(json, report);
    ASSERT_NE(m, nullptr) << (report.problems().empty() ? "" : report.problems()[0].ToString());
    ASSERT_TRUE(m->IsValid());
    ASSERT_FALSE(m->IsEmpty());
    // One colour and one normal per vertex are required of all kinds, including water and ground.
    ASSERT_EQ(m->colors().size(), m->vertices().size());
    ASSERT_EQ(m->normals().size(), m->vertices().size());
    // Models stand on y = 0: nothing far below it, something above it (or on it, for flat ones).
    EXPECT_GT(m->bounds().min().y, -1.3f);
    EXPECT_GE(m->bounds().max().y, 0.f);
    // Normals agree with the winding, so lighting and culling see the same front.
    const auto& p = m->vertices();
    const auto& n = m->normals();
    const auto& idx = m->GetTriangles();
    for (size_t i = 0; i < idx.size(); i += 3) {
      const Vec3 face = glm::cross(p[idx[i + 1]] - p[idx[i]], p[idx[i + 2]] - p[idx[i]]);
      // Zero is allowed here, so a triangle without area does not fail the test.
      ASSERT_GE(glm::dot(face, n[idx[i]] + n[idx[i + 1]] + n[idx[i + 2]]), 0.f) << "triangle " << i / 3;
    }
    // The same description makes the same model.
    std::vector<Vec3> first = m->vertices();
    // Vertices and colours are copied because the second Load clears the database that owns this
    // mesh.
    std::vector<Color> colours = m->colors();
    LoadReport again;
    const Mesh* m2 = Load(json, again);
    ASSERT_NE(m2, nullptr);
    // The comparison is exact, so building may not depend on anything that changes between two
    // runs of the same description.
    EXPECT_EQ(m2->vertices(), first);
    EXPECT_EQ(m2->colors(), colours);
  }
}

TEST_F(ModelKitTest, AnotherSeedMakesAnotherRockAndItsFacesLookOut) {
  LoadReport report;
  const Mesh* a = Load(R"({"kind": "RockMesh", "name": "m", "seed": 1, "detail": 2})", report);
  ASSERT_NE(a, nullptr);
  // This copy outlives the mesh, while the reference p below may be used only until the second
  // rock is loaded.
  const std::vector<Vec3> first = a->vertices();
  const auto& p = a->vertices();
  // A rock is lumpy but round: its faces look away from its middle.
  const Vec3 centre = a->bounds().center;
  int outward = 0, total = 0;
  for (size_t i = 0; i + 2 < p.size(); i += 3, ++total)
    if (glm::dot(glm::cross(p[i + 1] - p[i], p[i + 2] - p[i]), (p[i] + p[i + 1] + p[i + 2]) / 3.f - centre) > 0.f)
      ++outward;
  // A few dents may face inwards. The limit is integer arithmetic: of 200 triangles, more than 194
  // must look out.
  EXPECT_GT(outward, total * 97 / 100);
  const Mesh* b = Load(R"({"kind": "RockMesh", "name": "m", "seed": 2, "detail": 2})", report);
  ASSERT_NE(b, nullptr);
  // Only the seed differs between the two descriptions.
  EXPECT_NE(b->vertices(), first);
}

TEST_F(ModelKitTest, TreesAreAsTallAsAskedAndBerriesAddTheirColour) {
  LoadReport report;
  for (const char* style : {"Conifer", "Broadleaf", "Birch"}) {
    // The style is spliced into the JSON, and the last piece closes both the string and the
    // object.
    const Mesh* t = Load(std::string(R"({"kind": "TreeMesh", "name": "m", "height": 6, "style": ")") + style + "\"}",
                         report);
    ASSERT_NE(t, nullptr) << style;
    // The height is a target, not an exact size: anything from 4.5 to 7.5 passes for a tree of 6.
    EXPECT_NEAR(t->bounds().max().y, 6.f, 1.5f) << style;
  }
  // Counts vertices whose red, green and blue all lie within 0.15 of the wanted colour, which
  // allows for slight shading of the berries.
  auto count = [](const Mesh* m, const Color& c) {
    int n = 0;
    for (const Color& v : m->colors())
      if (std::abs(v.r - c.r) < 0.15f && std::abs(v.g - c.g) < 0.15f && std::abs(v.b - c.b) < 0.15f) ++n;
    return n;
  };
  // This is #e61a1a as floats: 230 / 255 is about 0.90 and 26 / 255 about 0.10.
  const Color red{0.9f, 0.1f, 0.1f, 1.f};
  const Mesh* plain = Load(R"({"kind": "BushMesh", "name": "m", "berries": 0, "berry_color": "#e61a1a"})", report);
  ASSERT_NE(plain, nullptr);
  // The bush without berries must count zero, otherwise its leaves could pass for berries in the
  // next check.
  EXPECT_EQ(count(plain, red), 0);
  const Mesh* berries = Load(R"({"kind": "BushMesh", "name": "m", "berries": 10, "berry_color": "#e61a1a"})", report);
  ASSERT_NE(berries, nullptr);
  // Ten berries of 20 triangles have 600 vertices, so at least 300 must be found.
  EXPECT_GE(count(berries, red), 10 * 20 * 3 / 2);  // at least half of the ten 20-face berries
}

TEST_F(ModelKitTest, GroundIsFlatInsideAndSlopesToTheWaterAtTheRim) {
  LoadReport report;
  const Mesh* m = Load(R"({"kind": "GroundMesh", "name": "m", "radius": 30, "flat_radius": 24, "depth": 1.5})", report);
  ASSERT_NE(m, nullptr);
  for (const Vec3& v : m->vertices()) {
    // The distance is measured in the horizontal plane; height plays no part in it.
    const float r = std::sqrt(v.x * v.x + v.z * v.z);
    if (r <= 24.f) {
      // The inside must be exactly 0, without tolerance. Between 24 and 29.9 the slope's height is
      // left open.
      ASSERT_EQ(v.y, 0.f) << r;
    }
    // The limit sits a little under the radius of 30 so that rounding does not exclude the rim
    // vertices.
    if (r > 29.9f) {
      ASSERT_NEAR(v.y, -1.5f, 1e-3f);
    }
  }
  for (const Vec3& n : m->normals()) ASSERT_GT(n.y, 0.f);
}

TEST_F(ModelKitTest, WaterFoamsAtItsShoreAndDeepensAwayFromIt) {
  LoadReport report;
  // White at half alpha and opaque black are far apart, so red and alpha show how far the blend
  // has gone.
  const Mesh* lake = Load(R"({"kind": "WaterMesh", "name": "m", "outer_radius": 10, "shallow_width": 4,
      "foam_width": 1, "shallow_color": "#ffffff80", "deep_color": "#000000ff"})", report);
  ASSERT_NE(lake, nullptr);
  const auto& p = lake->vertices();
  for (size_t i = 0; i < p.size(); ++i) {
    const float r = std::sqrt(p[i].x * p[i].x + p[i].z * p[i].z);
    // The first texture coordinate carries the amount of foam, from 1 at the shore to 0 in open
    // water.
    const float foam = lake->uv()[i].x;
    if (r > 9.999f) {
      EXPECT_NEAR(foam, 1.f, 1e-4f);
      EXPECT_NEAR(lake->colors()[i].a, 128.f / 255.f, 0.01f);
    }
    // The shore is at 10 and the foam 1 wide, so it has to be gone inside 9.
    if (r < 9.f) {
      EXPECT_EQ(foam, 0.f);
    }
    // The shallow band is 4 wide, so inside 6 the colour must be fully the deep one.
    if (r < 6.f) {
      EXPECT_NEAR(lake->colors()[i].r, 0.f, 1e-4f);
    }
  }
  for (const Vec3& n : lake->normals()) EXPECT_EQ(n, vec3::up);
  // Around an island the shore is the inner edge.
  const Mesh* sea = Load(R"({"kind": "WaterMesh", "name": "m", "inner_radius": 50, "outer_radius": 80,
      "shore": "Inner", "foam_width": 2})", report);
  ASSERT_NE(sea, nullptr);
  for (size_t i = 0; i < sea->vertices().size(); ++i) {
    const Vec3 v = sea->vertices()[i];
    const float r = std::sqrt(v.x * v.x + v.z * v.z);
    if (r < 50.001f) {
      EXPECT_NEAR(sea->uv()[i].x, 1.f, 1e-4f);
    }
    // Here the foam runs outwards from 50 and, being 2 wide, ends at 52.
    if (r > 52.f) {
      EXPECT_EQ(sea->uv()[i].x, 0.f);
    }
  }
}

TEST_F(ModelKitTest, ValuesThatCannotMakeAModelAreReportedWithTheirPlace) {
  struct Case {
    const char* json;
    const char* problem;
  };
  // The text must hold both the place and the reason. For the unknown style only the place is
  // compared.
  const Case cases[] = {
      {R"({"kind": "RockMesh", "name": "m", "size": [1, -1, 1]})", "kit.json: /0/size: a rock needs a size above 0"},
      {R"({"kind": "TreeMesh", "name": "m", "height": 0})", "kit.json: /0/height: a tree needs a height above 0.1"},
      {R"({"kind": "PartsMesh", "name": "m", "parts": []})", "kit.json: /0/parts: a parts mesh needs at least one part"},
      {R"({"kind": "FenceMesh", "name": "m", "planks": 0})", "kit.json: /0/planks: planks runs from 1 to 64"},
      {R"({"kind": "WaterMesh", "name": "m", "inner_radius": 2, "outer_radius": 1})",
       "kit.json: /0/outer_radius: needs 0 <= inner_radius < outer_radius"},
      {R"({"kind": "TreeMesh", "name": "m", "style": "Palm"})", "kit.json: /0/style"},
  };
  for (const Case& c : cases) {
    // A fresh report per case keeps one case's problem from satisfying another.
    LoadReport report;
    Load(c.json, report);
    EXPECT_TRUE(report.HasProblemContaining(c.problem)) << c.json;
  }
}

}  // namespace

// Every model a shipped template or scene draws comes from the kit; only
// flat floors (the sea bed) may stay plain planes.
TEST_F(ModelKitTest, EveryShippedModelIsAKitMesh) {
  LoadReport report;
  AssetDatabase& db = AssetDatabase::Main();
  db.Clear();
  // The meshes must be loaded first, because the check below looks them up by name to learn their
  // type.
  ASSERT_TRUE(db.LoadFolder(KESTRIN_SOURCE_CONTENT_DIR, report));
  std::vector<std::string> plain;
  int seen = 0;
  auto check = [&](const nlohmann::json& filter, const std::string& file) {
    const auto it = filter.find("mesh");
    // A filter without a mesh name is skipped and not counted as seen.
    if (it == filter.end() || !it->is_string()) return;
    ++seen;
    const Mesh* mesh = db.Find<Mesh>(it->get<std::string>());
    // A name that finds no mesh is listed too, so a broken reference fails the test like a plain
    // primitive does.
    if (!mesh || (!dynamic_cast<const KitMesh*>(mesh) && mesh->primitive != PrimitiveType::Plane))
      plain.push_back(file + ": " + it->get<std::string>());
  };
  // The function calls itself for nested values, which a lambda held in auto could not do by name.
  std::function<void(const nlohmann::json&, const std::string&)> walk = [&](const nlohmann::json& j,
                                                                            const std::string& file) {
    if (j.is_object()) {
      // A component names its type in a field, while an override uses the type as its key. Both
      // forms can set a mesh.
      if (j.value("type", "") == "MeshFilter") check(j, file);
      if (const auto o = j.find("MeshFilter"); o != j.end() && o->is_object()) check(*o, file);  // an override
    }
    if (j.is_structured())
      for (const nlohmann::json& child : j) walk(child, file);
  };
  for (const auto& entry : std::filesystem::recursive_directory_iterator(KESTRIN_SOURCE_CONTENT_DIR)) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    // With exceptions turned off, text that does not parse gives a discarded value, which is
    // neither object nor array, so the walk passes over it.
    walk(nlohmann::json::parse(in, nullptr, false), entry.path().filename().string());
  }
  // Without this lower bound the test would also pass if the walk found no meshes at all.
  EXPECT_GT(seen, 50);
  EXPECT_TRUE(plain.empty()) << ::testing::PrintToString(plain);
  db.Clear();
}
