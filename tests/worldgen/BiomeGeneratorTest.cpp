/*
 * Checks how a generator fills a box-shaped zone with objects: that equal seeds give equal
 * results, and that placements keep to floor, spacing and edge rules. The first two tests build
 * their ground, obstacles and generators in code and call GenerateRandomWorld directly; the last
 * loads a scene from content and lets its generators run on their own at the start. Results are
 * compared through Snapshot, which flattens the groups under a generator into a list. Regenerating
 * marks old objects for destruction, and they go only when a frame is stepped, so Snapshot leaves
 * those out.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/PlayerData.h"
#include "core/TheGame.h"
#include "core/UniqueID.h"
#include "engine/content/AssetDatabase.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "player/PhysicsTool.h"
#include "worldgen/BiomeData.h"
#include "worldgen/BiomeGenerator.h"
#include "worldgen/WorldGenTest.h"

using namespace Kestrin;
using namespace Kestrin::WorldGen;
using engine::GameObject;
using engine::Vec3;

namespace {

// The tests rely on these numbers: a post must lie less than 3 from the border and a hut at least
// 4, and density 20 with variance 100 sets the spacing of the shrubs. The tiny density of lonely
// is there to make its count round to 0.
const char* kContent = R"([
  {"kind": "Template", "name": "shrub", "components": [
    {"type": "Selectable"}, {"type": "UniqueID"}, {"type": "Destructible", "hp": 10},
    {"type": "BoxCollider", "center": [0, 0.5, 0], "size": [0.6, 1, 0.6]}]},
  {"kind": "Template", "name": "post", "components": [{"type": "UniqueID"},
    {"type": "WorldGenObject", "size": 0.5, "size_group": 1, "object_type": "NearEdge", "edge_dist": 3}]},
  {"kind": "Template", "name": "hut", "components": [{"type": "UniqueID"},
    {"type": "WorldGenObject", "size": 1, "size_group": 2, "object_type": "AvoidEdge", "edge_dist": 4}]},
  {"kind": "BiomeSpawnData", "name": "shrubs", "density": 20, "variance": 100, "random_rotation": true,
   "random_scale": 0.2, "spawns": [{"template": "shrub", "probability": 1}]},
  {"kind": "BiomeSpawnData", "name": "edge_things", "density": 20, "variance": 100,
   "spawns": [{"template": "post", "probability": 1}, {"template": "hut", "probability": 1}]},
  {"kind": "BiomeSpawnData", "name": "lonely", "density": 0.001, "variance": 100,
   "spawns": [{"template": "shrub", "probability": 1}]},
  {"kind": "BiomeData", "name": "area_biome", "id": "area", "spawns": ["shrubs", "edge_things", "lonely"]}
])";

struct Placed {
  std::string group, name, uid;
  Vec3 pos, scale;
  engine::Quat rot;
  // Compares every field exactly, floats included, so two equal snapshots hold the same objects in
  // the same order with no tolerance.
  bool operator==(const Placed&) const = default;
};

// What a generator placed, positions relative to its own object.
std::vector<Placed> Snapshot(BiomeGenerator* gen) {
  std::vector<Placed> out;
  const Vec3 origin = gen->transform()->position();
  for (engine::Transform* g : gen->transform()->children()) {
    if (g->gameObject()->IsDestroying()) continue;
    for (engine::Transform* o : g->children()) {
      UniqueID* u = o->gameObject()->GetComponent<UniqueID>();
      // Subtracting the generator's position lets areas at different places be compared. An object
      // with no UniqueID gets an empty uid.
      out.push_back({g->gameObject()->name, o->gameObject()->name, u ? u->unique_id : "", o->position() - origin,
                     o->local_scale(), o->rotation()});
    }
  }
  return out;
}

// Horizontal distance from p to the border of an axis-aligned box.
float BorderDistance(const engine::Bounds& b, const Vec3& p) {
  // The nearest of the four sides decides, and the result is negative outside the box. For a zone
  // from -10 to 10 and p at (7, 0, 2) the distances are 17, 3, 12 and 8, giving 3.
  return std::min({p.x - b.min().x, b.max().x - p.x, p.z - b.min().z, b.max().z - p.z});
}

class BiomeGeneratorTest : public test::WorldGenTest {
 protected:
  BiomeGeneratorTest() : WorldGenTest(kContent) {}
  void SetUp() override {
    WorldGenTest::SetUp();
    // Floor everywhere (top at 0), a raised step of floor, and a rock that is no floor.
    Box("Ground", Vec3(0, -0.5f, 0), Vec3(200, 1, 200), 9);
    Box("Step", Vec3(6, 0.5f, 6), Vec3(6, 1, 6), 9);
    rock = Box("Rock", Vec3(-5, 0.5f, -5), Vec3(3, 1, 3), 0);
  }
  engine::BoxCollider* Box(const std::string& name, const Vec3& center, const Vec3& size, int layer) {
    engine::BoxCollider* box = nullptr;
    Make(name, center, [&](GameObject* o) {
      o->SetLayer(layer);
      box = o->AddComponent<engine::BoxCollider>();
      box->SetSize(size);
    });
    return box;
  }
  // A generator at pos whose zone is a 20 x 6 x 20 trigger box around it.
  BiomeGenerator* Generator(const Vec3& pos, int seed) {
    BiomeGenerator* gen = nullptr;
    GameObject* obj = Make("Area Generator", pos, [&](GameObject* o) {
      gen = o->AddComponent<BiomeGenerator>();
      gen->data = Find<BiomeData>("area_biome");
      gen->seed = seed;
      gen->iterations = 800;
    });
    GameObject* area = scene()->CreateObject("Area", obj);
    auto* box = area->AddComponent<engine::BoxCollider>();
    box->SetSize(Vec3(20, 6, 20));
    box->SetTrigger(true);
    gen->zone = box;
    return gen;
  }
  engine::BoxCollider* rock = nullptr;
};

TEST_F(BiomeGeneratorTest, TheSameSeedsGiveTheSameObjectsAndAnotherAuthoredSeedOthers) {
  // The two zones span 20 by 20 around these points, clear of the step and the rock near the
  // origin, so both lie on flat ground and only the seeds differ.
  BiomeGenerator* a = Generator(Vec3(0, 0, 40), 11);
  BiomeGenerator* b = Generator(Vec3(40, 0, 40), 12);
  EXPECT_FALSE(a->AreObjectsGenerated());  // its only child is the zone's object
  a->GenerateRandomWorld(777);
  b->GenerateRandomWorld(777);
  // The world seed is added to the authored one, 11 + 777 = 788 here and 789 for b, which is why
  // one world seed still gives the two areas different objects.
  EXPECT_EQ(a->seed, 11 + 777);
  EXPECT_EQ(Data().world_seed, 777);
  std::vector<Placed> first = Snapshot(a);
  ASSERT_GT(first.size(), 10u);
  EXPECT_TRUE(a->AreObjectsGenerated());
  for (const Placed& p : first) EXPECT_NE(UniqueID::GetByID(p.uid), nullptr) << p.uid;
  std::vector<Placed> other = Snapshot(b);
  // Uids are blanked on both sides, so the lists must differ in what was placed and not just in
  // its ids.
  for (Placed& p : other) p.uid.clear();
  std::vector<Placed> first_no_uids = first;
  for (Placed& p : first_no_uids) p.uid.clear();
  EXPECT_NE(other, first_no_uids);

  engine::Random::InitState(99);  // whatever ran in between does not matter
  // Running again must start from the authored 11 and not add 777 to 788, or the snapshot would
  // change.
  a->GenerateRandomWorld(777);
  EXPECT_EQ(Snapshot(a), first);
  StepFrames(1);  // the old objects go; the new ones keep the uids
  for (const Placed& p : first) EXPECT_NE(UniqueID::GetByID(p.uid), nullptr) << p.uid;
  a->GenerateRandomWorld(778);
  EXPECT_NE(Snapshot(a), first);

  a->ClearBiomeObjects();
  EXPECT_FALSE(a->AreObjectsGenerated());
  EXPECT_TRUE(a->spawned_items.empty());
}

TEST_F(BiomeGeneratorTest, ObjectsLandOnFloorInsideTheZoneAndKeepTheirRoomAndEdgeRules) {
  BiomeGenerator* gen = Generator(Vec3(0.f), 3);
  gen->GenerateRandomWorld(5);
  const engine::Bounds zone = gen->zone->bounds();
  const engine::Bounds rock_area = rock->bounds();
  int shrubs = 0, posts = 0, huts = 0, on_step = 0;
  for (size_t i = 0; i < gen->spawned_items.size(); ++i) {
    const SpawnedItem& a = gen->spawned_items[i];
    ASSERT_NE(a.object.get(), nullptr);
    EXPECT_TRUE(gen->IsInsideZone(a.position));
    // On the floor below it: the ground (top 0) or the step (top 1), never the rock.
    const bool step = std::abs(a.position.x - 6.f) < 3.f && std::abs(a.position.z - 6.f) < 3.f;
    EXPECT_FLOAT_EQ(a.position.y, step ? 1.f : 0.f);
    on_step += step;
    // The rock covers x and z from -6.5 to -3.5; a point counts as on it only when inside on both
    // axes.
    EXPECT_FALSE(std::abs(a.position.x - rock_area.center.x) < rock_area.extents.x &&
                 std::abs(a.position.z - rock_area.center.z) < rock_area.extents.z)
        << "placed on the rock";
    // Visits each pair once and asks for the room of the earlier item. The distance is taken in
    // three dimensions, so the height of the step counts too.
    for (size_t j = i + 1; j < gen->spawned_items.size(); ++j)
      EXPECT_GE(glm::distance(a.position, gen->spawned_items[j].position), a.collider_size);
    const std::string& name = a.object->name;
    const float border = BorderDistance(zone, a.position);
    if (name == "hut") {
      ++huts;
      // The 2 percent slack lets the border distance fall to 3.92 for a hut, and to 0.49 for the
      // clearance of a post below.
      EXPECT_GE(border, 4.f * 0.98f) << "AvoidEdge keeps edge_dist";
    } else if (name == "post") {
      ++posts;
      EXPECT_LT(border, 3.f) << "NearEdge stays within edge_dist";
      EXPECT_GE(border, 0.5f * 0.98f) << "and keeps its clearance from the border";
    } else {
      ++shrubs;
    }
  }
  // Without these counts the loop could pass with a kind of object, or the step, not tested at
  // all.
  EXPECT_GT(shrubs, 5);
  EXPECT_GT(posts, 2);
  EXPECT_GT(huts, 0);
  EXPECT_GT(on_step, 0);
  // Within a group: farther apart than density_dist (150 - 100) / 20 = 2.5.
  GameObject* group = gen->gameObject()->FindChild("shrubs");
  ASSERT_NE(group, nullptr);
  const auto& kids = group->transform()->children();
  for (size_t i = 0; i < kids.size(); ++i)
    for (size_t j = i + 1; j < kids.size(); ++j)
      EXPECT_GT(glm::distance(kids[i]->position(), kids[j]->position()), 2.5f);
  // A group whose N rounds to 0 still places one.
  ASSERT_NE(gen->gameObject()->FindChild("lonely"), nullptr);
  EXPECT_EQ(gen->gameObject()->FindChild("lonely")->transform()->child_count(), 1);

  EXPECT_FALSE(gen->IsNearEdge(Vec3(0.f), 0.005f)) << "margins below 0.01 are never near";
  // The border is at x = 10: 9.5 is 0.5 away, inside the margin of 1, while 8.5 is 1.5 away and
  // outside it.
  EXPECT_TRUE(gen->IsNearEdge(Vec3(9.5f, 0.f, 0.f), 1.f));
  EXPECT_FALSE(gen->IsNearEdge(Vec3(8.5f, 0.f, 0.f), 1.f));
}

// A scene as content holds it: two areas filled at every start, one kept
// as authored, on shared ground.
class BiomeGeneratorSceneTest : public test::WorldGenTest {
 protected:
  BiomeGeneratorSceneTest() : WorldGenTest(kContent, false) {}
  void SetUp() override {
    WorldGenTest::SetUp();
    const std::string area = R"({"name": "Area", "components": [{"type": "BoxCollider", "is_trigger": true, "size": [20, 6, 20]}]})";
    AddScenes({R"({"kind": "Scene", "name": "areas", "objects": [
      {"name": "Game", "components": [{"type": "TheGame"}]},
      {"name": "Ground", "layer": 9, "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [200, 1, 200]}]},
      {"name": "Forest", "components": [{"type": "BiomeGenerator", "mode": "Runtime", "seed": 5, "data": "area_biome",
        "zone": "Forest/Area"}], "children": [)" + area + R"(]},
      {"name": "Grove", "position": [40, 0, 0], "components": [{"type": "BiomeGenerator", "mode": "Runtime", "seed": 6,
        "data": "area_biome", "zone": "Grove/Area"}], "children": [)" + area + R"(]},
      {"name": "Kept", "position": [0, 0, 40], "components": [{"type": "BiomeGenerator", "seed": 7, "data": "area_biome",
        "zone": "Kept/Area"}], "children": [)" + area + R"(]}]})"});
  }
  BiomeGenerator* Gen(const char* name) { return scene()->Find(name)->GetComponent<BiomeGenerator>(); }
  void Open() {
    engine::SceneManager::LoadNow("areas");
    StepFrames(2);
  }
};

TEST_F(BiomeGeneratorSceneTest, EveryStartRegrowsTheSameAreasAndRemovedObjectsStayRemoved) {
  engine::Random::InitState(21);
  Open();
  const int wseed = PlayerData::Get()->world_seed;
  ASSERT_NE(wseed, 0);
  // A new game draws one world seed; every generator uses it.
  EXPECT_EQ(Gen("Forest")->world_seed, wseed);
  EXPECT_EQ(Gen("Grove")->world_seed, wseed);
  EXPECT_EQ(Gen("Forest")->seed, 5 + wseed);
  EXPECT_FALSE(TheGame::Get()->IsPaused());
  // During play the zones are off in both modes; the authored area is left as it is.
  for (const char* n : {"Forest", "Grove", "Kept"}) EXPECT_FALSE(Gen(n)->zone->enabled()) << n;
  EXPECT_FALSE(Gen("Kept")->AreObjectsGenerated());
  std::vector<Placed> forest = Snapshot(Gen("Forest"));
  ASSERT_GT(forest.size(), 5u);
  std::vector<Placed> grove = Snapshot(Gen("Grove"));

  // Cut one shrub for good and save.
  auto shrub = std::find_if(forest.begin(), forest.end(), [](const Placed& p) { return p.name == "shrub"; });
  // shrub points into forest and is used again by the erase below, so forest must not change in
  // between.
  ASSERT_NE(shrub, forest.end());
  const std::string gone = shrub->uid;
  GameObject* obj = UniqueID::GetByID(gone);
  ASSERT_NE(obj, nullptr);
  // Recording the uid is what keeps the object away later; Destroy alone removes it from this
  // scene, and the next start would grow it again.
  PlayerData::Get()->RemoveObject(gone);
  engine::Destroy(obj);
  StepFrames(1);
  ASSERT_TRUE(TheGame::Get()->Save("slot"));
  PlayerData::Unload();

  // A different random state from the first start: a freshly drawn world seed would then be
  // unlikely to match wseed.
  engine::Random::InitState(22);
  Open();  // loads the last save
  EXPECT_EQ(PlayerData::Get()->world_seed, wseed);
  // Everything but the cut shrub must be exactly as before, so its place stays empty and the
  // others do not shift.
  forest.erase(shrub);
  EXPECT_EQ(Snapshot(Gen("Forest")), forest);
  EXPECT_EQ(UniqueID::GetByID(gone), nullptr);
  EXPECT_EQ(Snapshot(Gen("Grove")), grove);
}

}  // namespace
