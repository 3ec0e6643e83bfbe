// Two scene objects with one uid share everything the save keeps under it:
// chopping one tree would remove both at the next load. Validation reports
// it, and generate-uids gives each its own.

#include <gtest/gtest.h>

#include "TestUtil.h"
#include "core/SceneUIDs.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/SceneAsset.h"

using namespace Kestrin;

namespace {
// The tree has no uid of its own, but its Stump has a fixed one, which every placed tree shares
// unless the scene overrides it. The grove nests a tree as Inner, giving paths two levels deep.
const char* kTemplates = R"([
  {"kind": "Template", "name": "tree", "components": [{"type": "UniqueID"}],
   "children": [{"name": "Stump", "components": [{"type": "UniqueID", "unique_id": "stump_of_every_tree"}]}]},
  {"kind": "Template", "name": "grove", "children": [{"template": "tree", "name": "Inner"}]}
])";

// A and B share a uid but have separate stumps, while Rock and its child Pebble clash without any
// template. G overrides nothing, so its Inner has an empty uid and Inner's stump keeps the
// template's.
const char* kScene = R"({"kind": "Scene", "name": "woods", "objects": [
  {"template": "tree", "name": "A", "overrides": {"": {"UniqueID": {"unique_id": "aaaaaaaaaaaa"}},
                                                  "Stump": {"UniqueID": {"unique_id": "stumpaaaaaaa"}}}},
  {"template": "tree", "name": "B", "overrides": {"": {"UniqueID": {"unique_id": "aaaaaaaaaaaa"}},
                                                  "Stump": {"UniqueID": {"unique_id": "stumpbbbbbbb"}}}},
  {"name": "Rock", "components": [{"type": "UniqueID", "unique_id": "rrrrrrrrrrrr"}],
   "children": [{"name": "Pebble", "components": [{"type": "UniqueID", "unique_id": "rrrrrrrrrrrr"}]}]},
  {"template": "grove", "name": "G"}
]})";
}  // namespace

class SceneUIDsTest : public test::EngineTest {
 protected:
  // Resolve comes after both loads, as the scene refers to templates by name. The text after the
  // assertion is evaluated only when it fails, so problems()[0] is not touched after a clean load.
  void SetUp() override {
    EngineTest::SetUp();
    engine::LoadReport load;
    db.LoadJsonText(kTemplates, "templates.json", load);
    db.LoadJsonText(kScene, "scenes/woods.json", load);
    db.Resolve(load);
    ASSERT_TRUE(load.ok()) << load.problems()[0].ToString();
  }
  engine::AssetDatabase db;
};

TEST_F(SceneUIDsTest, EveryObjectsUidIsFoundWhereTheFileGivesIt) {
  const engine::SceneAsset* scene = db.Find<engine::SceneAsset>("woods");
  ASSERT_NE(scene, nullptr);
  std::vector<std::string> found;
  for (const SceneUID& s : CollectSceneUIDs(scene->objects(), "/objects", db))
    found.push_back(s.object + " " + s.uid + " " + s.pointer);
  // The third part is a JSON pointer. The object itself has the empty key in overrides, hence the
  // double slash, and the slash in the key "Inner/Stump" is written as ~1. For G the pointers name
  // overrides the scene does not have yet, the place where a uid would go. G itself is not listed,
  // as the grove has no UniqueID.
  EXPECT_EQ(found, (std::vector<std::string>{
                       "A aaaaaaaaaaaa /objects/0/overrides//UniqueID/unique_id",
                       "A/Stump stumpaaaaaaa /objects/0/overrides/Stump/UniqueID/unique_id",
                       "B aaaaaaaaaaaa /objects/1/overrides//UniqueID/unique_id",
                       "B/Stump stumpbbbbbbb /objects/1/overrides/Stump/UniqueID/unique_id",
                       "Rock rrrrrrrrrrrr /objects/2/components/0/unique_id",
                       "Rock/Pebble rrrrrrrrrrrr /objects/2/children/0/components/0/unique_id",
                       "G/Inner  /objects/3/overrides/Inner/UniqueID/unique_id",
                       "G/Inner/Stump stump_of_every_tree /objects/3/overrides/Inner~1Stump/UniqueID/unique_id",
                   }));
}

TEST_F(SceneUIDsTest, SharedUidsAreErrorsAndMissingOnesWarnings) {
  engine::LoadReport report;
  ReportSceneUIDs(*db.Find<engine::SceneAsset>("woods"), db, report);
  // One error for B and one for Pebble: the later holder is reported, with the name of the first.
  // The template's stump uid occurs only once in this scene and so causes none.
  EXPECT_EQ(report.error_count(), 2);
  EXPECT_TRUE(report.HasProblemContaining(
      "scenes/woods.json: /objects/1/overrides//UniqueID/unique_id: \"B\" has the uid \"aaaaaaaaaaaa\" of \"A\""));
  EXPECT_TRUE(report.HasProblemContaining("/objects/2/children/0/components/0/unique_id: \"Rock/Pebble\" has the uid"));
  EXPECT_EQ(report.warning_count(), 1);
  EXPECT_TRUE(report.HasProblemContaining("/objects/3/overrides/Inner/UniqueID/unique_id: UID is empty on G/Inner"));
}

TEST_F(SceneUIDsTest, FixingGivesEachItsOwnAndLeavesTheRestAsItWas) {
  // Parsed as ordered_json because the plain json type sorts its keys, which would reorder the
  // members of a hand-written file.
  nlohmann::ordered_json doc = nlohmann::ordered_json::parse(kScene);
  std::vector<std::string> changes;
  ASSERT_TRUE(FixSceneUIDs(doc, db, changes));
  EXPECT_EQ(changes.size(), 3u);  // B, Pebble and the grove's inner tree
  // The first of each pair keeps its uid; member order is untouched.
  EXPECT_EQ(doc["objects"][0]["overrides"][""]["UniqueID"]["unique_id"], "aaaaaaaaaaaa");
  EXPECT_EQ(doc["objects"][2]["components"][0]["unique_id"], "rrrrrrrrrrrr");
  EXPECT_EQ(doc["objects"][0].begin().key(), "template");

  // The changed document goes into a second database, since db still holds the scene as it was
  // before.
  engine::LoadReport load;
  engine::AssetDatabase fixed;
  fixed.LoadJsonText(kTemplates, "templates.json", load);
  fixed.LoadJsonText(doc.dump(), "scenes/woods.json", load);
  fixed.Resolve(load);
  ASSERT_TRUE(load.ok());
  engine::LoadReport report;
  ReportSceneUIDs(*fixed.Find<engine::SceneAsset>("woods"), fixed, report);
  EXPECT_EQ(report.problems().size(), 0u) << report.problems()[0].ToString();
  changes.clear();
  // The result says whether anything was changed, so a second run over the fixed document must
  // return false.
  EXPECT_FALSE(FixSceneUIDs(doc, fixed, changes));  // nothing left to do
}

TEST_F(SceneUIDsTest, AnInstanceWithoutOverridesGetsItsUidInNewOnes) {
  nlohmann::ordered_json doc = nlohmann::ordered_json::parse(
      R"({"kind": "Scene", "name": "glade", "objects": [{"template": "tree", "name": "Lone", "position": [1, 0, 2]}]})");
  std::vector<std::string> changes;
  // The scene "glade" was never loaded into db: the objects come from the document, and db is
  // needed only for the templates.
  ASSERT_TRUE(FixSceneUIDs(doc, db, changes));
  // Just the empty uid of the tree counts. Its Stump keeps the uid from the template, which
  // nothing else here uses.
  ASSERT_EQ(changes.size(), 1u) << changes[0];
  const auto& uid = doc["objects"][0]["overrides"][""]["UniqueID"]["unique_id"];
  // Indexing a document that is not const adds missing members as null, so this check is what
  // proves that a uid was written.
  ASSERT_TRUE(uid.is_string());
  EXPECT_GE(uid.get<std::string>().size(), 11u);
  EXPECT_EQ(doc["objects"][0]["position"], nlohmann::ordered_json::parse("[1, 0, 2]"));
}
