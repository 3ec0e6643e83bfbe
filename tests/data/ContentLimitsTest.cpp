// Whatever a content file holds, loading it reports problems with the file
// and the JSON pointer; nothing aborts, overflows the stack or allocates
// without bound.

#include <gtest/gtest.h>

#include "TestUtil.h"
#include "data/ItemData.h"
#include "engine/content/AssetDatabase.h"
#include "engine/render/Mesh.h"

using namespace engine;

namespace {
// Nested("[", "1", "]", 2) gives "[[1]]". The closing part is repeated as it is, so one of several
// characters must already be in closing order, such as "}]" for "[{". It works in a loop, so the
// helper itself needs no stack for a depth of a million.
std::string Nested(const std::string& open, const std::string& leaf, const std::string& close, int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += open;
  s += leaf;
  for (int i = 0; i < depth; ++i) s += close;
  return s;
}

struct Case {
  const char* what;
  std::string text;
  const char* problem;  // "file: /pointer: message" (a part of it)
  // False marks a problem that is only a warning: it is reported, but the report still counts as
  // ok.
  bool error = true;
};

std::vector<Case> Cases() {
  // The numbers fail at different widths: 1e400 exceeds double, 1e39 fits a double but not a float
  // (about 3.4e38), 10000000000 exceeds an int (2147483647), and 18446744073709551615 is 2^64 - 1,
  // which has to appear in the message digit for digit. The list a million deep is matched by its
  // message alone, without file or pointer.
  return {
      {"a number beyond double", R"({"kind": "ItemData", "id": "x", "eat_hp": 1e400})",
       "x.json: /eat_hp: number out of range: 1e400"},
      {"a whole number beyond int", R"({"kind": "ItemData", "id": "x", "eat_hp": 10000000000})",
       "x.json: /eat_hp: the number 10000000000 is out of range"},
      {"a whole number beyond 64 bits", R"({"kind": "ItemData", "id": "x", "armor": 18446744073709551615})",
       "x.json: /armor: the number 18446744073709551615 is out of range"},
      {"a number beyond float", R"({"kind": "ItemData", "id": "x", "range": 1e39})",
       "x.json: /range: the number 1e+39 is out of range"},
      {"a key given twice", R"({"kind": "ItemData", "id": "x", "armor": 1, "armor": 2})",
       "x.json: /armor: \"armor\" is given twice"},
      {"a stack below one", R"({"kind": "ItemData", "id": "x", "inventory_max": -5})",
       "x.json: /inventory_max: a stack holds at least 1, not -5"},
      {"children 50000 deep",
       R"({"kind": "Template", "children": )" + Nested(R"([{"children": )", "[]", "}]", 50000) + "}",
       "x.json: /children/0/children/0", true},
      {"a list 1000000 deep", "{\"kind\": \"Template\", \"x\": " + Nested("[", "1", "]", 1000000) + "}",
       "nested deeper than 64 levels"},
      {"a mesh of 2147483647 segments",
       R"({"kind": "Mesh", "primitive": "Cylinder", "segments": 2147483647})",
       "x.json: /segments: takes at most 512 segments"},
      {"a sphere of 50000 by 50000", R"({"kind": "Mesh", "primitive": "Sphere", "segments": 50000, "rings": 50000})",
       "x.json: /rings: takes at most 512 rings"},
      {"a scale of 0", R"({"kind": "Template", "scale": [1, 0, 1]})", "x.json: /scale: a scale of 0 flattens the object",
       false},
      {"an override of a child that is not there",
       R"([{"kind": "Template", "name": "inner"},
           {"kind": "Template", "name": "outer", "children": [{"template": "inner", "overrides": {"Nope": {"active": false}}}]}])",
       "x.json: /1/children/0/overrides/Nope: no object \"Nope\""},
  };
}
}  // namespace

class ContentLimitsTest : public test::EngineTest {};

TEST_F(ContentLimitsTest, BadContentIsReportedWithFileAndPointer) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    // A new database and report for each case, so no problem of one case can satisfy the next.
    AssetDatabase db;
    LoadReport report;
    db.LoadJsonText(c.text, "x.json", report);
    // Both steps write to the same report, so it does not matter whether a problem is found while
    // reading or while resolving.
    db.Resolve(report);
    EXPECT_TRUE(report.HasProblemContaining(c.problem)) << (report.problems().empty() ? "no problem reported"
                                                                                       : report.problems()[0].ToString());
    // Finding the problem is not enough: a warning must leave the report ok, and an error must
    // not.
    EXPECT_EQ(report.ok(), !c.error);
  }
}

TEST_F(ContentLimitsTest, AMeshIsNeverBuiltFinerThanTheLimit) {
  AssetDatabase db;
  LoadReport report;
  // Taken as written, this would be 10 billion cells and 60 billion indices.
  db.LoadJsonText(R"({"kind": "Mesh", "name": "m", "primitive": "Sphere", "segments": 100000, "rings": 100000})",
                  "m.json", report);
  const Mesh* m = db.Find<Mesh>("m");
  // The mesh still exists after its counts were refused, so it is the built size that has to be
  // bounded.
  ASSERT_NE(m, nullptr);
  // Two triangles for each cell of the segment by ring grid, at most.
  EXPECT_LE(m->index_count(), static_cast<size_t>(6 * (Mesh::kMaxSegments + 1) * (Mesh::kMaxRings + 1)));
}
