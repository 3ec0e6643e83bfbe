/*
 * Checks how JSON content becomes assets, templates and scenes, and how a live scene is written
 * back to JSON. Each test writes small files into a temporary folder, loads them with Load and
 * looks at the result in the asset database or in the report of problems. The test types declare
 * their fields through Fields, the one list that reading and writing share. Templates are then
 * built into scenes, where references given as paths become pointers. The last tests go the other
 * way and require that a written scene builds the same objects again.
 */
#include <gtest/gtest.h>

#include <map>

#include "TestUtil.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/ObjectTree.h"
#include "engine/content/Reflect.h"
#include "engine/content/SceneAsset.h"
#include "engine/content/SceneWriter.h"
#include "engine/content/Serialize.h"
#include "engine/content/Template.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

using namespace engine;

namespace fixture {

// Content may give a flavor by name or by number, so the names listed below must carry the same
// values as the enum.
enum class Flavor { Plain = 0, Sweet = 10, Sour = 20 };
KESTRIN_ENUM_NAMES(Flavor, {"Plain", 0}, {"Sweet", 10}, {"Sour", 20})

class TestGroup : public Asset {
  KESTRIN_REFLECT(TestGroup)
 public:
  std::string title;
  template <class V>
  void Fields(V& v) {
    v("title", title);
  }
};

// Has many kinds of field a definition can hold: numbers, an enum, links to other assets, a list,
// a map, a vector and a colour. Links are plain pointers because the database owns the assets.
// They are written as names in the files.
class TestItem : public Asset {
  KESTRIN_REFLECT(TestItem)
 public:
  int stack = 20;
  float weight = 1.f;
  Flavor flavor = Flavor::Plain;
  TestGroup* group = nullptr;
  std::vector<TestGroup*> groups;
  TestItem* container = nullptr;
  std::map<Flavor, float> scores;
  Vec3 offset{0.f};
  Color tint;
  template <class V>
  void Fields(V& v) {
    v("stack", stack);
    v("weight", weight);
    v("flavor", flavor);
    v("group", group);
    v("groups", groups);
    v("container", container);
    v("scores", scores);
    v("offset", offset);
    v("tint", tint);
  }
};

class TestSpecialItem : public TestItem {
  KESTRIN_REFLECT(TestSpecialItem)
 public:
  bool special = false;
  template <class V>
  void Fields(V& v) {
    // The base's fields must be passed on first, or an inherited field such as flavor would be
    // reported as unknown on a special item.
    TestItem::Fields(v);
    v("special", special);
  }
};

class TestHealth : public Component {
  KESTRIN_REFLECT(TestHealth)
 public:
  int hp = 10;
  // Snapshots taken in Awake. They are left out of Fields, so content can neither set them nor see
  // them written.
  int hp_at_awake = -1;
  Vec3 pos_at_awake{0.f};
  // Links to scene objects use Ref, which turns empty when its object is gone, while drop points
  // at an asset and is a plain pointer.
  Ref<GameObject> target;
  Ref<TestHealth> buddy;
  TestItem* drop = nullptr;
  template <class V>
  void Fields(V& v) {
    v("hp", hp);
    v("target", target);
    v("buddy", buddy);
    v("drop", drop);
  }
  void Awake() override {
    // Records what was already in place when the component woke, which shows that overrides and
    // placement are applied before Awake.
    hp_at_awake = hp;
    pos_at_awake = transform()->position();
  }
};

// A plain struct, neither an asset nor a component: Fields is enough for ToJson and FromJson, with
// no registration.
struct Record {
  std::string id;
  int count = 0;
  std::map<std::string, int> values;
  std::map<Flavor, float> by_flavor;
  template <class V>
  void Fields(V& v) {
    v("id", id);
    v("count", count);
    v("values", values);
    v("by_flavor", by_flavor);
  }
};

KESTRIN_REFLECT_IMPL(TestGroup)
KESTRIN_REFLECT_IMPL(TestItem)
KESTRIN_REFLECT_IMPL(TestSpecialItem)
KESTRIN_REFLECT_IMPL(TestHealth)

}  // namespace fixture

using namespace fixture;

namespace {
// Gives each test its own content folder and removes it before the base teardown. Report holds the
// outcome of the latest Load.
class ContentTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Must come before any load, since files name these types as text in "kind" and "type", and an
    // unregistered name is an error.
    engine::TypeRegistry::RegisterAll<fixture::TestGroup, fixture::TestItem, fixture::TestSpecialItem, fixture::TestHealth>();  // named by the tests' content
    root = test::MakeTempFolder("content");
  }
  void TearDown() override {
    std::filesystem::remove_all(root);
    EngineTest::TearDown();
  }
  void Write(const std::string& rel, const std::string& text) { test::WriteText(root / rel, text); }
  // Items and a tree template whose parts refer to each other.
  void WriteTreeTemplate() {
    // The template's paths start at its own root: target names the object Trunk/Top, and buddy
    // names Trunk but ends up as the TestHealth on it.
    Write("items.json", R"([{"kind": "TestItem", "name": "log"}, {"kind": "TestItem", "name": "stick"}])");
    Write("templates/tree.json", R"({
      "kind": "Template", "name": "tree", "layer": 3,
      "components": [{"type": "TestHealth", "hp": 40, "drop": "log", "target": "Trunk/Top", "buddy": "Trunk"}],
      "children": [
        {"name": "Trunk", "position": [0, 1, 0], "components": [{"type": "TestHealth", "hp": 5}],
         "children": [{"name": "Top", "position": [0, 2, 0]}]},
        {"name": "Leaves"}
      ]})");
  }
  bool Load() {
    // A fresh report for each load, so Problems never mixes in an earlier one.
    report = LoadReport();
    // False when an error was found. Warnings are counted apart, which is why some tests check
    // them separately.
    return AssetDatabase::Main().LoadFolder(root, report);
  }
  std::string Problems() const {
    std::string out;
    for (const auto& p : report.problems()) out += p.ToString() + "\n";
    return out;
  }
  std::filesystem::path root;
  LoadReport report;
};
}  // namespace

TEST_F(ContentTest, DefinitionsResolveReferencesAcrossFilesInPathOrder) {
  // This file refers to groups in z/groups.json, which is read after it, so names can be resolved
  // only once all files are in.
  Write("b/items.json", R"([
    {"kind": "TestItem", "name": "berries", "stack": 10, "flavor": "Sweet", "group": "food",
     "groups": ["food", "plant"], "container": "bowl", "scores": {"Sour": 2.5, "10": 1},
     "offset": [1, 2, 3], "tint": "#ff8000"},
    {"kind": "TestSpecialItem", "name": "gem", "special": true, "flavor": 20}
  ])");
  Write("a/bowl.json", R"({"kind": "TestItem", "weight": 0.5})");
  Write("z/groups.json", R"([{"kind": "TestGroup", "name": "food"}, {"kind": "TestGroup", "name": "plant"}])");
  Write("notes.txt", "ignored");
  ASSERT_TRUE(Load()) << Problems();
  EXPECT_EQ(report.warning_count(), 0) << Problems();

  auto& db = AssetDatabase::Main();
  auto* berries = db.Find<TestItem>("berries");
  ASSERT_NE(berries, nullptr);
  EXPECT_EQ(berries->stack, 10);
  EXPECT_EQ(berries->flavor, Flavor::Sweet);
  EXPECT_EQ(berries->group, db.Find<TestGroup>("food"));
  ASSERT_EQ(berries->groups.size(), 2u);
  EXPECT_EQ(berries->groups[1], db.Find<TestGroup>("plant"));
  EXPECT_EQ(berries->container, db.Find<TestItem>("bowl"));  // named after its file
  // The map's keys were given as "Sour" and as "10"; both forms are accepted, and 10 is Sweet.
  EXPECT_FLOAT_EQ(berries->scores.at(Flavor::Sour), 2.5f);
  EXPECT_FLOAT_EQ(berries->scores.at(Flavor::Sweet), 1.f);
  EXPECT_EQ(berries->offset, Vec3(1, 2, 3));
  // The green part of #ff8000 is 80 in hexadecimal, or 128 out of 255.
  EXPECT_NEAR(berries->tint.g, 128.f / 255.f, 1e-4f);
  // Given as the number 20 in the file, on a field inherited from TestItem.
  EXPECT_EQ(db.Find<TestSpecialItem>("gem")->flavor, Flavor::Sour);
  EXPECT_EQ(db.Find<TestGroup>("berries"), nullptr);  // names are per kind

  std::vector<std::string> order;
  for (auto* i : db.GetAll<TestItem>()) order.push_back(i->name);
  EXPECT_EQ(order, (std::vector<std::string>{"bowl", "berries", "gem"}));  // sorted paths, subclasses too
  // The argument limits the result to one folder: berries and gem are in b, bowl is in a.
  EXPECT_EQ(db.GetAll<TestItem>("b").size(), 2u);
  EXPECT_EQ(db.GetAll<TestSpecialItem>().size(), 1u);
}

TEST_F(ContentTest, EnumsAreWrittenAsNumbersOrNames) {
  Record r;
  r.id = "x";
  r.by_flavor[Flavor::Sour] = 1.f;
  Json numbers = ToJson(r);
  // JSON object keys are text, so the enum's number appears as the string "20" unless names are
  // asked for.
  EXPECT_EQ(numbers["by_flavor"].begin().key(), "20");
  WriteContext names;
  names.enums_as_names = true;
  EXPECT_EQ(ToJson(r, names)["by_flavor"].begin().key(), "Sour");

  Record back;
  ASSERT_TRUE(FromJson(numbers, back));
  EXPECT_EQ(back.by_flavor.at(Flavor::Sour), 1.f);
  r.values["a"] = 3;
  r.count = 7;
  // The same record also has to survive a trip through the binary form, including its maps.
  ASSERT_TRUE(FromJson(Json::from_cbor(Json::to_cbor(ToJson(r))), back));
  EXPECT_EQ(back.values.at("a"), 3);
  EXPECT_EQ(back.count, 7);
}

TEST_F(ContentTest, ProblemsNameFilePointerAndReason) {
  Write("items/good.json", R"({"kind": "TestItem", "name": "good"})");
  // Four mistakes in one definition. Each is reported with its own pointer, and the item is still
  // created with what could be read.
  Write("items/typed.json", R"([{"kind": "TestItem", "name": "t", "stack": "many", "flavr": "Sweet",
                                  "flavor": "Salty", "groups": ["nope"]}])");
  // The doubled comma is on the second line, after the value of stack, so the report names that
  // line and the last field reached.
  Write("items/broken.json", "{\"kind\": \"TestItem\",\n \"stack\": 3,,\n}");
  Write("items/kindless.json", R"({"name": "k"})");
  Write("items/unknown.json", R"({"kind": "Banana"})");
  // Files load in path order, so dup.json comes before good.json. It keeps the name, and the later
  // good.json is the one reported.
  Write("items/dup.json", R"({"kind": "TestItem", "name": "good"})");
  EXPECT_FALSE(Load());
  const std::string all = Problems();
  EXPECT_TRUE(report.HasProblemContaining("items/typed.json: /0/stack: expected a whole number, got the text \"many\""))
      << all;
  EXPECT_TRUE(report.HasProblemContaining("items/typed.json: /0/flavr: unknown field \"flavr\"")) << all;
  EXPECT_TRUE(report.HasProblemContaining("items/typed.json: /0/flavor: unknown Flavor \"Salty\"")) << all;
  EXPECT_TRUE(report.HasProblemContaining("items/typed.json: /0/groups/0: no TestGroup named \"nope\"")) << all;
  EXPECT_TRUE(report.HasProblemContaining("items/broken.json: /stack: syntax error at line 2")) << all;
  EXPECT_TRUE(report.HasProblemContaining("items/kindless.json: missing \"kind\"")) << all;
  EXPECT_TRUE(report.HasProblemContaining("items/unknown.json: /kind: unknown kind \"Banana\"")) << all;
  EXPECT_TRUE(report.HasProblemContaining(
      "items/good.json: /name: a TestItem named \"good\" already exists in items/dup.json")) << all;
  // The rest still loads.
  EXPECT_EQ(AssetDatabase::Main().Find<TestItem>("good")->source_file, "items/dup.json");
  EXPECT_NE(AssetDatabase::Main().Find<TestItem>("t"), nullptr);
}

TEST_F(ContentTest, TemplateInstancesTakeOverridesAndWireReferences) {
  WriteTreeTemplate();
  // Overrides are keyed by a path inside the instance, with the instance's own root under the
  // empty path. Birch has none and serves as the comparison.
  Write("templates/grove.json", R"({
    "kind": "Template", "name": "grove",
    "children": [
      {"template": "tree", "name": "Oak", "position": [5, 0, 0],
       "overrides": {"": {"TestHealth": {"hp": 60, "drop": "stick"}, "layer": 4},
                     "Leaves": {"active": false}, "Trunk": {"TestHealth": {"buddy": "Oak"}}}},
      {"template": "tree", "name": "Birch", "position": [-5, 0, 0]}
    ]})");
  ASSERT_TRUE(Load()) << Problems();
  EXPECT_EQ(report.warning_count(), 0) << Problems();

  Scene* s = SceneManager::CreateScene("t");
  const Template* grove = AssetDatabase::Main().Find<Template>("grove");
  ASSERT_NE(grove, nullptr);
  GameObject* g = grove->Instantiate(*s, Vec3(0, 0, 10), QuatIdentity());
  ASSERT_NE(g, nullptr);
  GameObject* oak = g->FindChild("Oak");
  GameObject* birch = g->FindChild("Birch");
  ASSERT_TRUE(oak && birch);
  auto* oak_hp = oak->GetComponent<TestHealth>();
  EXPECT_EQ(oak_hp->hp, 60);
  EXPECT_EQ(oak_hp->hp_at_awake, 60);  // overrides land before Awake
  // The grove stands at (0, 0, 10) and Oak at (5, 0, 0) inside it, so Oak is already at (5, 0, 10)
  // when it wakes.
  EXPECT_EQ(oak_hp->pos_at_awake, Vec3(5, 0, 10));
  EXPECT_EQ(oak_hp->drop, AssetDatabase::Main().Find<TestItem>("stick"));
  EXPECT_EQ(oak->layer(), 4);
  EXPECT_FALSE(oak->FindChild("Leaves")->active_self());
  // References point inside their own instance.
  EXPECT_EQ(oak_hp->target.get(), oak->FindChild("Trunk/Top"));
  EXPECT_EQ(oak_hp->buddy.get(), oak->FindChild("Trunk")->GetComponent<TestHealth>());
  // In grove's file, paths start at grove's root.
  EXPECT_EQ(oak->FindChild("Trunk")->GetComponent<TestHealth>()->buddy.get(), oak_hp);
  auto* birch_hp = birch->GetComponent<TestHealth>();
  // Oak's overrides must not leak into the shared template: Birch still has the template's hp of
  // 40, its layer 3 and visible leaves.
  EXPECT_EQ(birch_hp->hp, 40);
  EXPECT_EQ(birch_hp->target.get(), birch->FindChild("Trunk/Top"));
  EXPECT_EQ(birch->layer(), 3);
  EXPECT_TRUE(birch->FindChild("Leaves")->active_self());
}

TEST_F(ContentTest, TemplateProblemsAreReportedWhereTheyAre) {
  // The two templates contain each other, so building either would never end. The loader has to
  // find the loop instead of following it.
  Write("a.json", R"({"kind": "Template", "name": "a", "children": [{"template": "b"}]})");
  Write("b.json", R"({"kind": "Template", "name": "b", "children": [{"template": "a"}]})");
  Write("c.json", R"({"kind": "Template", "name": "c", "components": [{"type": "TestHealth", "hp": 1.5,
                      "target": "Missing"}, {"type": "Nope"}], "colour": 1})");
  // An instance of a template that has errors of its own, with two further mistakes in its
  // overrides.
  Write("d.json", R"({"kind": "Template", "name": "d", "children": [
                      {"template": "c", "overrides": {"": {"TestHealth": {"hp": "x"}}, "Ghost": {"active": false}}}]})");
  EXPECT_FALSE(Load());
  const std::string all = Problems();
  EXPECT_TRUE(report.HasProblemContaining("template \"a\" contains itself")) << all;
  EXPECT_TRUE(report.HasProblemContaining("c.json: /components/0/hp: expected a whole number, got the number 1.5")) << all;
  EXPECT_TRUE(report.HasProblemContaining("c.json: /components/0/target: no object at path \"Missing\"")) << all;
  EXPECT_TRUE(report.HasProblemContaining("c.json: /components/1/type: unknown type \"Nope\"")) << all;
  EXPECT_TRUE(report.HasProblemContaining("c.json: /colour: unknown field \"colour\"")) << all;
  // The root's path is empty, so the pointer has two slashes in a row between overrides and the
  // component.
  EXPECT_TRUE(report.HasProblemContaining("d.json: /children/0/overrides//TestHealth/hp: expected a whole number")) << all;
  EXPECT_TRUE(report.HasProblemContaining("d.json: /children/0/overrides/Ghost: no object \"Ghost\"")) << all;
  // c's own problems are reported once, by c.
  size_t c_errors = 0;
  // Each comparison adds 0 or 1. The template d also contains c, so a loader that checked c again
  // for each use would count 2.
  for (const auto& p : report.problems()) c_errors += p.file == "c.json" && p.pointer == "/components/0/hp";
  EXPECT_EQ(c_errors, 1u);
}

TEST_F(ContentTest, ScenesLoadByNameBetweenFrames) {
  // The list sets the build order, so first has index 0 and second index 1.
  Write("scenes.json", R"({"kind": "SceneList", "name": "build", "scenes": ["first", "second"]})");
  Write("scenes/first.json", R"({"kind": "Scene", "name": "first", "objects": [
      {"name": "Keeper", "components": [{"type": "TestHealth", "hp": 3, "target": "Other/Child"}]},
      {"name": "Other", "children": [{"name": "Child"}]}]})");
  Write("scenes/second.json", R"({"kind": "Scene", "name": "second", "objects": [{"name": "Lone"}]})");
  Write("templates/t.json", R"({"kind": "Template", "name": "t"})");
  ASSERT_TRUE(Load()) << Problems();
  EXPECT_EQ(SceneManager::GetBuildList(), (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(SceneManager::GetBuildIndex("second"), 1);
  EXPECT_TRUE(SceneManager::DoSceneExist("first"));
  // The name t belongs to a template, and only scenes count here.
  EXPECT_FALSE(SceneManager::DoSceneExist("t"));

  // LoadNow returns the built scene at once, unlike GoTo below, which leaves the change to the
  // next frame.
  Scene* first = SceneManager::LoadNow("first");
  ASSERT_NE(first, nullptr);
  auto* keeper = first->Find("Keeper")->GetComponent<TestHealth>();
  EXPECT_EQ(keeper->target.get(), first->Find("Other/Child"));
  // Watches an object of the first scene; the reference must read as empty once that scene has
  // been replaced.
  Ref<TestHealth> ref(keeper);

  // An unknown scene is refused with false, and first stays current.
  EXPECT_FALSE(SceneManager::GoTo("nope"));
  EXPECT_TRUE(SceneManager::GoTo(1));
  EXPECT_EQ(SceneManager::GetCurrentScene()->name(), "first");  // not before the next frame
  StepFrames(1);
  EXPECT_EQ(SceneManager::GetCurrentScene()->name(), "second");
  EXPECT_FALSE(ref);
  ASSERT_NE(SceneManager::GetCurrentScene()->Find("Lone"), nullptr);
  SceneManager::RestartLevel();
  StepFrames(1);
  EXPECT_EQ(SceneManager::GetCurrentScene()->name(), "second");
}

namespace {
// Builds written nodes into a scene, as a scene file would be.
void BuildNodes(Scene& scene, const Json& file, LoadReport& report) {
  // Works on the scene it is given, not the current one, so a copy can be built beside the live
  // scene.
  TreeBuilder builder(scene, AssetDatabase::Main(), &report, true);
  const Json& objects = file["objects"];
  // The pointer passed along is the node's place in the file, so that any problem can be reported
  // where it is.
  for (size_t i = 0; i < objects.size(); ++i) builder.BuildSceneNode(objects[i], "written.json", "/objects/" + std::to_string(i));
  // Comes after the loop because a node may refer to an object that stands later in the file, as
  // Keeper does with Other/Child in the scene test above.
  builder.Finish();
}
}  // namespace

TEST_F(ContentTest, WrittenScenesKeepTemplateInstancesAsOverridesAndBuildTheSameObjects) {
  WriteTreeTemplate();
  ASSERT_TRUE(Load()) << Problems();
  Scene* s = SceneManager::CreateScene("live");
  const Template* tree = AssetDatabase::Main().Find<Template>("tree");
  GameObject* grove = s->CreateObject("Grove");
  GameObject* oak = tree->Instantiate(*s, Vec3(5, 0, 0), QuatIdentity(), grove);
  // Oak differs from its template in name, hp and hidden leaves, and Bird is an extra child. These
  // are the differences the writer has to find.
  oak->name = "Oak";
  oak->GetComponent<TestHealth>()->hp = 60;
  oak->FindChild("Leaves")->SetActive(false);
  s->CreateObject("Bird", oak)->transform()->SetLocalPosition(Vec3(0, 4, 0));
  // This instance is changed in its placement alone, and keeps the template's name, so it should
  // be written without overrides.
  GameObject* birch = tree->Instantiate(*s, Vec3(-5, 0, 3), Euler(0, 30, 0), grove);
  s->CreateObject("Twin", grove);
  // Two siblings share a name, so a path to this one needs a number: Twin#2.
  GameObject* twin2 = s->CreateObject("Twin", grove);
  GameObject* floor = s->CreateObject("Floor", grove);
  // Keeps the floor out of the written scene, together with the object under it.
  floor->dont_save = true;
  s->CreateObject("Under the floor", floor);
  GameObject* marker = s->CreateObject("Marker");
  auto* mh = marker->AddComponent<TestHealth>();
  mh->target = twin2;
  mh->buddy = oak->GetComponent<TestHealth>();
  GameObject* marker2 = s->CreateObject("Marker");
  // Points at an object that will not be written, so the reference has no path to be saved as and
  // becomes null.
  marker2->AddComponent<TestHealth>()->target = floor;

  SceneWriter writer(AssetDatabase::Main());
  Json file = writer.WriteScene("copy", *s);
  EXPECT_TRUE(writer.notes().empty());
  const Json& g = file["objects"][0];
  ASSERT_EQ(g["children"].size(), 4u);  // no floor
  const Json& oak_node = g["children"][0];
  EXPECT_EQ(oak_node["template"], "tree");
  EXPECT_EQ(oak_node["name"], "Oak");
  EXPECT_EQ(oak_node["position"], Json::parse("[5.0, 0.0, 0.0]"));
  // Only what differs from the template: the changed field, the hidden part, the added child.
  EXPECT_EQ(oak_node["overrides"], Json::parse(R"({"": {"TestHealth": {"hp": 60}}, "Leaves": {"active": false}})"));
  EXPECT_EQ(oak_node["children"][0]["name"], "Bird");
  EXPECT_FALSE(g["children"][1].contains("overrides"));
  EXPECT_EQ(file["objects"][1]["components"][0]["target"], "Grove/Twin#2");
  // The buddy is a component, but it is written as the path of the object that holds it.
  EXPECT_EQ(file["objects"][1]["components"][0]["buddy"], "Grove/Oak");
  EXPECT_EQ(file["objects"][2]["name"], "Marker");
  EXPECT_TRUE(file["objects"][2]["components"][0]["target"].is_null()) << "left out, so not found either";
  EXPECT_EQ(s->Find("Marker#2"), marker2);
  EXPECT_EQ(s->Find("Grove/Twin#2"), twin2);
  EXPECT_EQ(s->Find("Grove/Twin#3"), nullptr);

  // Built again, the objects are the same, and so is what they write.
  Scene copy("copy");
  LoadReport built;
  BuildNodes(copy, file, built);
  EXPECT_EQ(built.problems().size(), 0u);
  GameObject* oak2 = copy.Find("Grove/Oak");
  ASSERT_NE(oak2, nullptr);
  // The rebuilt object remembers its template. Without that, the second write further down could
  // not produce the same compact form.
  EXPECT_EQ(oak2->source_template, tree);
  EXPECT_EQ(oak2->GetComponent<TestHealth>()->hp, 60);
  // The target was not among the overrides: it comes from the template again and must point into
  // the new instance, not the old one.
  EXPECT_EQ(oak2->GetComponent<TestHealth>()->target.get(), oak2->FindChild("Trunk/Top"));
  EXPECT_FALSE(oak2->FindChild("Leaves")->active_self());
  EXPECT_EQ(oak2->layer(), 3);
  // Birch was never renamed, so its path uses the template's own name.
  GameObject* birch2 = copy.Find("Grove/tree");
  ASSERT_NE(birch2, nullptr);
  // Compared exactly, so position and rotation must pass through the file without any rounding.
  EXPECT_EQ(birch2->transform()->position(), birch->transform()->position());
  EXPECT_EQ(birch2->transform()->rotation(), birch->transform()->rotation());
  EXPECT_EQ(copy.Find("Marker")->GetComponent<TestHealth>()->target.get(), copy.Find("Grove/Twin#2"));
  SceneWriter again(AssetDatabase::Main());
  // Writing, building and writing again must give the same file, so repeated saves do not drift.
  EXPECT_EQ(again.WriteScene("copy", copy), file);

  // An instance that lost a part of its template is written out in full.
  s->Destroy(birch->FindChild("Leaves"));
  // A step of zero time lets the destruction take effect without moving the scene forward.
  s->Step(0.f);
  SceneWriter third(AssetDatabase::Main());
  Json changed = third.WriteNode(birch);
  EXPECT_FALSE(changed.contains("template"));
  // Just Trunk is left. The note checked below tells the user why this instance lost its link to
  // the template.
  EXPECT_EQ(changed["children"].size(), 1u);
  ASSERT_EQ(third.notes().size(), 1u);
  EXPECT_NE(third.notes()[0].find("no longer matches its template \"tree\""), std::string::npos);
}

TEST_F(ContentTest, MeshesMadeAtRunTimeAreNotWrittenAsContentNames) {
  // A content mesh whose name the test also gives to a mesh made in code, so name and identity can
  // be told apart.
  Write("meshes.json", R"({"kind": "Mesh", "name": "crate", "primitive": "Box"})");
  Write("templates/patch.json", R"({"kind": "Template", "name": "patch", "components": [{"type": "MeshFilter"}]})");
  ASSERT_TRUE(Load()) << Problems();
  Scene* s = SceneManager::CreateScene("live");
  // As a component that builds its own mesh on waking would.
  GameObject* patch = AssetDatabase::Main().Find<Template>("patch")->Instantiate(*s, Vec3(0), QuatIdentity(), nullptr);
  std::shared_ptr<Mesh> made = Mesh::CreatePrimitive(PrimitiveType::Plane);
  made->name = "crate";  // a content name on a mesh that is not the content's
  patch->GetComponent<MeshFilter>()->SetMesh(made);
  GameObject* box = s->CreateObject("Box");
  // This one is the database's own mesh, so it can be written by name.
  box->AddComponent<MeshFilter>()->SetMesh(AssetDatabase::Main().Find<Mesh>("crate"));

  SceneWriter writer(AssetDatabase::Main());
  Json file = writer.WriteScene("copy", *s);
  EXPECT_EQ(file["objects"][0]["template"], "patch");
  // The made mesh differs from the template's, yet it is not saved as an override. Writing "crate"
  // here would load the content's box in place of the plane.
  EXPECT_FALSE(file["objects"][0].contains("overrides")) << file["objects"][0].dump();
  EXPECT_EQ(file["objects"][1]["components"][0]["mesh"], "crate");
}
