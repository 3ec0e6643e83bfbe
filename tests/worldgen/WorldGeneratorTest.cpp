/*
 * Tests the world generator on small maps made from the definitions in kContent: repeatability by
 * seed, zones sharing corners, weighted choice, object placement, floors, water and walls, and the
 * starting zone. WorldGeneratorTest builds a generator in code and calls it directly, while
 * WorldGeneratorSceneTest opens a whole scene to cover new games and saves. Worlds are compared
 * through Snapshot, which copies plain values and so outlives the world it was taken from.
 * Definitions are shared through the asset database, so a test that changes a weight has to put it
 * back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/PlayerData.h"
#include "core/TheGame.h"
#include "core/UniqueID.h"
#include "data/GroupData.h"
#include "engine/content/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "player/PlayerCharacter.h"
#include "world/SAction.h"
#include "world/Selectable.h"
#include "worldgen/BiomeData.h"
#include "worldgen/BiomeZone.h"
#include "worldgen/WorldGenTest.h"
#include "worldgen/WorldGenTool.h"
#include "worldgen/WorldGenerator.h"

using namespace Kestrin;
using namespace Kestrin::WorldGen;
using engine::GameObject;
using engine::Vec3;

namespace {

// The tests calculate with these numbers, so a change here needs a matching change there: the
// hut's edge_dist of 3, the post's size of 1 and edge_dist of 5, the stumps' density of 20, and
// the weights of 2 and 1. "lonely" is so thin that its count rounds to 0, and "nothing" has a
// single spawn that can never be picked.
const char* kContent = R"([
  {"kind": "Material", "name": "grass_mat", "color": "#80b050"},
  {"kind": "Material", "name": "water_mat", "color": "#4090d0"},
  {"kind": "GroupData", "name": "group_water", "group_id": "water"},
  {"kind": "Template", "name": "stump", "components": [
    {"type": "Selectable"}, {"type": "UniqueID"}, {"type": "Destructible", "hp": 10},
    {"type": "BoxCollider", "size": [1, 1, 1]}]},
  {"kind": "Template", "name": "pebble", "components": [{"type": "UniqueID"}, {"type": "BoxCollider", "size": [0.2, 0.2, 0.2]}]},
  {"kind": "Template", "name": "post", "components": [{"type": "UniqueID"},
    {"type": "WorldGenObject", "size": 1, "size_group": 1, "object_type": "NearEdge", "edge_dist": 5}]},
  {"kind": "Template", "name": "hut", "components": [{"type": "UniqueID"},
    {"type": "WorldGenObject", "size": 0.5, "size_group": 2, "object_type": "AvoidEdge", "edge_dist": 3}]},
  {"kind": "BiomeSpawnData", "name": "stumps", "density": 20, "variance": 100, "random_rotation": true,
   "random_scale": 0.2, "spawns": [{"template": "stump", "probability": 1}]},
  {"kind": "BiomeSpawnData", "name": "pebbles", "density": 10, "variance": 100,
   "spawns": [{"template": "pebble", "probability": 2}, {"template": "hut", "probability": 1}]},
  {"kind": "BiomeSpawnData", "name": "posts", "density": 10, "variance": 100, "spawns": [{"template": "post", "probability": 1}]},
  {"kind": "BiomeSpawnData", "name": "lonely", "density": 0.001, "variance": 100, "spawns": [{"template": "stump", "probability": 1}]},
  {"kind": "BiomeSpawnData", "name": "nothing", "spawns": [{"template": "stump", "probability": 0}]},
  {"kind": "BiomeData", "name": "meadow", "id": "meadow", "probability": 2, "starting_zone": true,
   "floor_material": "grass_mat", "spawns": ["stumps", "pebbles"]},
  {"kind": "BiomeData", "name": "edges", "id": "edges", "probability": 1, "elevation": 0.5, "spawns": ["posts"]},
  {"kind": "BiomeData", "name": "sparse", "id": "sparse", "probability": 1, "spawns": ["lonely", "nothing"]},
  {"kind": "BiomeData", "name": "lake", "id": "lake", "probability": 1, "is_water": true, "elevation": -0.5,
   "floor_material": "water_mat"}
])";

// Everything that makes a generated world what it is, in hierarchy order.
struct Placed {
  std::string zone, group, uid;
  Vec3 pos, scale;
  engine::Quat rot;
  // Compares all members exactly, floats included, so the same seed has to repeat a world to the
  // last bit.
  bool operator==(const Placed&) const = default;
};

// Finds the placed objects by their UniqueID and reads group and zone from the two parents above
// each. An object without such parents gets empty names, and a missing world gives an empty list.
std::vector<Placed> Snapshot(GameObject* world) {
  std::vector<Placed> out;
  if (!world) return out;
  for (UniqueID* u : world->GetComponentsInChildren<UniqueID>(true)) {
    GameObject* obj = u->gameObject();
    GameObject* group = obj->parent();
    GameObject* zone = group ? group->parent() : nullptr;
    out.push_back({zone ? zone->name : "", group ? group->name : "", u->unique_id, obj->transform()->position(),
                   obj->transform()->local_scale(), obj->transform()->rotation()});
  }
  return out;
}

// The distance from pos to the nearest edge line of the zone's polygon.
float EdgeDistance(const BiomeZone& zone, const Vec3& pos) {
  // Measures to the endless line through each edge, with the last corner joined to the first. A
  // zone without corners would return the starting value of 1e9.
  std::vector<Vec3> poly = zone.GetPolygon();
  float best = 1e9f;
  for (size_t i = 0; i < poly.size(); ++i)
    best = std::min(best, WorldGenTool::GetEdgeDist(pos, poly[i], poly[(i + 1) % poly.size()]));
  return best;
}

}  // namespace

// Opens an empty scene with kContent loaded. No generator exists until a test calls MakeGenerator,
// and no world until it then calls GenerateRandomWorld.
class WorldGeneratorTest : public test::WorldGenTest {
 protected:
  WorldGeneratorTest() : WorldGenTest(kContent) {}
  // map_size is half the map's width: 30 gives a map from -30 to 30 on both axes.
  WorldGenerator* MakeGenerator(const std::vector<const char*>& biome_names, float map_size = 30.f, float zones = 12.f) {
    WorldGenerator* gen = nullptr;
    Make("Generator", Vec3(0.f), [&](GameObject* obj) {
      gen = obj->AddComponent<WorldGenerator>();
      gen->map_size = map_size;
      gen->nb_zones = zones;
      gen->iterations = 400;
      for (const char* n : biome_names) gen->biomes.push_back(Find<BiomeData>(n));
    });
    return gen;
  }
};

TEST_F(WorldGeneratorTest, TheSameSeedGivesTheSameWorldAndAnotherSeedAnother) {
  WorldGenerator* gen = MakeGenerator({"meadow", "edges", "sparse", "lake"});
  gen->GenerateRandomWorld(777);
  std::vector<Placed> first = Snapshot(gen->world.get());
  // Kept apart from the snapshot, which shows only zones that hold objects; a lake has none and
  // would be missed.
  std::vector<std::string> biomes;
  for (BiomeZone* z : Zones(gen)) biomes.push_back(z->gameObject()->name);
  ASSERT_GT(first.size(), 20u);
  EXPECT_EQ(Data().world_seed, 777);
  std::set<std::string> uids;
  for (const Placed& p : first) {
    EXPECT_GE(p.uid.size(), 11u);
    // insert reports false in second when the uid is already in the set.
    EXPECT_TRUE(uids.insert(p.uid).second) << "uid given twice: " << p.uid;
    EXPECT_EQ(UniqueID::GetByID(p.uid) != nullptr, true) << "not registered: " << p.uid;
  }

  engine::Random::InitState(99);  // whatever ran in between does not matter
  gen->GenerateRandomWorld(777);
  EXPECT_EQ(Snapshot(gen->world.get()), first);
  std::vector<std::string> again;
  for (BiomeZone* z : Zones(gen)) again.push_back(z->gameObject()->name);
  EXPECT_EQ(again, biomes);
  // Old and new objects carry the same uids while both worlds exist, so an old object that
  // unregistered by uid alone would take the new one's entry with it.
  StepFrames(1);  // the old world goes; the new one's uids stay registered
  for (const Placed& p : first) EXPECT_NE(UniqueID::GetByID(p.uid), nullptr) << p.uid;

  gen->GenerateRandomWorld(778);
  EXPECT_NE(Snapshot(gen->world.get()), first);
}

TEST_F(WorldGeneratorTest, NeighbouringZonesShareTheirCornerObjects) {
  WorldGenerator* gen = MakeGenerator({"meadow"});
  gen->GenerateRandomWorld(31);
  std::vector<BiomeZone*> zones = Zones(gen);
  ASSERT_EQ(zones.size(), 12u);
  // Counts a corner once for each zone that holds it, while the sorted list below ends up with
  // each corner object once.
  size_t corner_refs = 0;
  std::vector<GameObject*> all;
  for (BiomeZone* z : zones)
    for (const auto& p : z->points) {
      ++corner_refs;
      all.push_back(p.get());
    }
  std::sort(all.begin(), all.end());
  all.erase(std::unique(all.begin(), all.end()), all.end());
  // The generator's own list holds each shared corner once and none that no zone uses.
  EXPECT_EQ(all.size(), gen->points.size());
  EXPECT_LT(all.size(), corner_refs / 2);  // most corners belong to two or three zones
  // No two distinct corner objects sit at the same place.
  for (size_t i = 0; i < all.size(); ++i)
    for (size_t j = i + 1; j < all.size(); ++j)
      EXPECT_GT(glm::distance(all[i]->transform()->position(), all[j]->transform()->position()), 1e-3f);
  // Two zones touching along an edge hold both of its corners.
  int shared_edges = 0;
  for (size_t a = 0; a < zones.size(); ++a)
    for (size_t b = a + 1; b < zones.size(); ++b) {
      int common = 0;
      // Compares the objects themselves, not their positions: a second corner object at the same
      // place would not count as shared.
      for (const auto& p : zones[a]->points)
        for (const auto& q : zones[b]->points) common += p.get() == q.get();
      // With random sites three zones meet at an inner corner, and any two of them also share the
      // edge that leads to it. Exactly one common corner would mean the other end of that edge was
      // made twice.
      EXPECT_NE(common, 1) << "zones meet at a lone corner: " << a << " " << b;
      // Two convex zones touch along at most one edge, so a pair counts once.
      shared_edges += common >= 2;
    }
  // Joining 12 zones into one map takes at least 11 touching pairs, so 12 is a low bar for a map
  // without gaps.
  EXPECT_GE(shared_edges, 12);
}

TEST_F(WorldGeneratorTest, BiomesAndTemplatesAreChosenByWeight) {
  WorldGenerator* gen = MakeGenerator({"meadow", "edges"});  // weights 2 and 1
  // A set state makes the draws, and so the result, the same on each run.
  engine::Random::InitState(5);
  int meadow = 0;
  for (int i = 0; i < 3000; ++i) meadow += gen->GetRandomBiome() == Find<BiomeData>("meadow");
  // Weights 2 and 1 give 2000 meadows expected in 3000 draws; the tolerance allows 1910 to 2090.
  EXPECT_NEAR(meadow / 3000.f, 2.f / 3.f, 0.03f);

  gen->biomes = {Find<BiomeData>("edges")};
  // This changes the loaded definition itself, not a copy, which is why the weight is set back to
  // 1 before the list is cleared.
  gen->biomes.front()->probability = 0.f;
  EXPECT_EQ(gen->GetRandomBiome(), nullptr);
  gen->biomes.front()->probability = 1.f;
  gen->biomes.clear();
  // An empty list and a list whose weights add up to 0 both give null, so callers have to expect
  // it.
  EXPECT_EQ(gen->GetRandomBiome(), nullptr);

  const BiomeSpawnData* pebbles = Find<BiomeSpawnData>("pebbles");  // pebble 2, hut 1
  int pebble = 0;
  for (int i = 0; i < 3000; ++i) pebble += pebbles->PickRandomTemplate() == pebbles->spawns[0].template_;
  EXPECT_NEAR(pebble / 3000.f, 2.f / 3.f, 0.03f);
  EXPECT_EQ(Find<BiomeSpawnData>("nothing")->PickRandomTemplate(), nullptr);
}

TEST_F(WorldGeneratorTest, PlacementKeepsClearancesDensityAndEdgeRules) {
  WorldGenerator* gen = MakeGenerator({"meadow", "edges", "sparse"});
  gen->GenerateRandomWorld(4242);
  int checked_meadow = 0, checked_edges = 0, checked_sparse = 0;
  for (BiomeZone* zone : Zones(gen)) {
    const std::string& biome = zone->data->id;
    EXPECT_EQ(zone->gameObject()->name, biome);
    for (size_t i = 0; i < zone->spawned_items.size(); ++i) {
      const auto& a = zone->spawned_items[i];
      EXPECT_TRUE(zone->IsInsideZone(a.position));
      EXPECT_FLOAT_EQ(a.position.y, zone->data->elevation);
      for (size_t j = i + 1; j < zone->spawned_items.size(); ++j) {
        const auto& b = zone->spawned_items[j];
        // Holds across the groups of a zone, not just within one. The clearance is that of the
        // earlier item in the list.
        EXPECT_GE(glm::distance(a.position, b.position), a.collider_size) << biome;
      }
    }
    if (biome == "meadow") {
      ++checked_meadow;
      // Within the stump group: farther than density_dist (150 - 100) / 20 = 2.5.
      GameObject* stumps = zone->gameObject()->FindChild("stumps");
      ASSERT_NE(stumps, nullptr);
      const auto& kids = stumps->transform()->children();
      // With fewer than two stumps the pair loop below would check nothing.
      EXPECT_GE(kids.size(), 2u);
      for (size_t i = 0; i < kids.size(); ++i)
        for (size_t j = i + 1; j < kids.size(); ++j)
          EXPECT_GT(glm::distance(kids[i]->position(), kids[j]->position()), 2.5f);
      // The item is recorded even where its object is gone, so the pointer is tested before the
      // name is read.
      for (const auto& it : zone->spawned_items)
        if (it.object.get() && it.object->name == "hut") {
          EXPECT_GE(EdgeDistance(*zone, it.position), 3.f);
        }
    } else if (biome == "edges") {
      ++checked_edges;
      // NearEdge, edge_dist 5, size 1 (elevation 0.5 counts in the 3D distance).
      EXPECT_FALSE(zone->spawned_items.empty());
      for (const auto& it : zone->spawned_items) {
        float d = EdgeDistance(*zone, it.position);
        // The post's size of 1 sets the lower bound and its edge_dist of 5 the upper one.
        EXPECT_GE(d, 1.f);
        EXPECT_LT(d, 5.f);
      }
    } else if (biome == "sparse") {
      ++checked_sparse;
      // N rounds to 0 and one object still lands; a group that can pick nothing stays empty.
      GameObject* lonely = zone->gameObject()->FindChild("lonely");
      GameObject* nothing = zone->gameObject()->FindChild("nothing");
      ASSERT_NE(lonely, nullptr);
      ASSERT_NE(nothing, nullptr);
      EXPECT_EQ(lonely->transform()->child_count(), 1);
      EXPECT_EQ(nothing->transform()->child_count(), 0);
    }
  }
  // The checks above run only for biomes the seed happened to produce. Should another seed or a
  // change in the draws leave one out, these lines fail instead of letting its checks be skipped
  // unnoticed.
  EXPECT_GT(checked_meadow, 0);
  EXPECT_GT(checked_edges, 0);
  EXPECT_GT(checked_sparse, 0);
}

TEST_F(WorldGeneratorTest, AGroupHoldsOneMoreThanItsShareOfTheArea) {
  // A 20 x 20 square zone (corners clockwise seen from above).
  std::vector<GameObject*> corners;
  for (Vec3 p : {Vec3(-10, 0, 10), Vec3(10, 0, 10), Vec3(10, 0, -10), Vec3(-10, 0, -10)})
    corners.push_back(Make("edge", p, nullptr));
  BiomeZone* zone = nullptr;
  Make("zone", Vec3(0.f), [&](GameObject* obj) {
    zone = obj->AddComponent<BiomeZone>();
    zone->data = Find<BiomeData>("meadow");
    // The corners have to be in place before GenerateTerrain, which shapes the floor from them.
    for (GameObject* c : corners) zone->points.emplace_back(c);
  });
  zone->GenerateTerrain();
  ASSERT_TRUE(zone->IsTerrainGenerated());
  BiomeSpawnData group;
  group.name = "test_group";
  // The pebble has no WorldGenObject component, so no edge rule interferes with the count. It is
  // the sole entry, so each pick gives it.
  group.spawns = {{Find<BiomeSpawnData>("pebbles")->spawns[0].template_, 1.f}};
  struct Case {
    float density, variance;
    size_t placed;
  };
  // N = 400 x density / (variance x 10), rounded half to even, and a group
  // stops once it holds more than N. A variance of 150 makes density_dist 0,
  // so only the clearances keep its objects apart and N alone sets the count:
  // an N of 0.4 or 0.5 rounds to 0 and still places one, 2.5 rounds to 2. A
  // density of 0 leaves room for one.
  for (const Case& c : std::vector<Case>{{10.f, 100.f, 5u},
                                         {1.f, 100.f, 1u},
                                         {0.f, 50.f, 1u},
                                         {20.f, 150.f, 6u},
                                         {1.5f, 150.f, 1u},
                                         {1.875f, 150.f, 1u},
                                         {9.375f, 150.f, 3u}}) {
    group.density = c.density;
    group.variance = c.variance;
    // Objects left from the case before would take up room and change the count.
    zone->ClearBiomeObjects();
    zone->SpawnBiomeGroup(&group, 0);
    const auto& placed = zone->spawned_items_group;
    // In the first case 400 x 10 / 1000 = 4, so the group stops at the fifth object. With density
    // 20 and variance 150 it is 400 x 20 / 1500 = 5.33, rounded to 5, and the sixth ends it.
    EXPECT_EQ(placed.size(), c.placed) << c.density << " " << c.variance;
    for (size_t i = 0; i < placed.size(); ++i)
      for (size_t j = i + 1; j < placed.size(); ++j)
        EXPECT_GE(glm::distance(placed[i].position, placed[j].position), placed[i].collider_size + 0.25f);
  }
  // The same seed and index place the same objects.
  group.density = 10.f;
  // The loop left the last case's variance of 150 in the group.
  group.variance = 100.f;
  zone->ClearBiomeObjects();
  zone->SpawnBiomeGroup(&group, 3);
  std::vector<Vec3> first;
  for (const auto& it : zone->spawned_items_group) first.push_back(it.position);
  // Clearing first gives the second run the same empty zone; the earlier pebbles would otherwise
  // block the very places it should choose again.
  zone->ClearBiomeObjects();
  zone->SpawnBiomeGroup(&group, 3);
  std::vector<Vec3> again;
  for (const auto& it : zone->spawned_items_group) again.push_back(it.position);
  EXPECT_EQ(again, first);
}

TEST_F(WorldGeneratorTest, FloorsWaterAndWalls) {
  WorldGenerator* gen = MakeGenerator({"meadow", "lake"});
  // Has to be set before generating, since the drinkable surface made with each lake takes this
  // group, as checked below.
  gen->water_group = Find<GroupData>("group_water");
  gen->GenerateRandomWorld(9);
  int lakes = 0;
  for (BiomeZone* zone : Zones(gen)) {
    GameObject* floor = zone->floor.get();
    ASSERT_NE(floor, nullptr);
    auto* col = floor->GetComponent<engine::MeshCollider>();
    ASSERT_NE(col, nullptr);
    EXPECT_TRUE(col->convex());
    // The top of the floor is the biome's elevation and its bottom is at -10.
    engine::Bounds b = col->bounds();
    EXPECT_NEAR(b.max().y, zone->data->elevation, 1e-4f);
    EXPECT_NEAR(b.min().y, -10.f, 1e-4f);
    // The closest point of a solid collider to a point inside it is that point itself. One unit
    // below the top lies well within a floor that reaches down to -10.
    Vec3 inside = zone->FindZoneCenter();
    inside.y = zone->data->elevation - 1.f;
    EXPECT_EQ(col->ClosestPoint(inside), inside) << "the floor is solid under its top";
    if (!zone->data->is_water) {
      // Land floors are on layer 9, the one the ground ray of the shipped world test looks for,
      // and have no child objects.
      EXPECT_EQ(floor->layer(), 9);
      EXPECT_EQ(floor->transform()->child_count(), 0);
      continue;
    }
    ++lakes;
    EXPECT_EQ(floor->layer(), 4);
    // A lake has two hidden children on its floor: a solid block that rises 5 above the surface,
    // and a trigger at the water that carries the Selectable to drink from.
    GameObject* block = floor->FindChild("water-collider");
    GameObject* drink = floor->FindChild("water-drink");
    ASSERT_NE(block, nullptr);
    ASSERT_NE(drink, nullptr);
    EXPECT_EQ(block->layer(), 14);
    EXPECT_NEAR(block->GetComponent<engine::MeshCollider>()->bounds().max().y, zone->data->elevation + 5.f, 1e-4f);
    EXPECT_FALSE(block->GetComponent<engine::MeshCollider>()->is_trigger());
    EXPECT_FALSE(block->GetComponent<engine::MeshRenderer>()->enabled());
    EXPECT_EQ(drink->layer(), 4);
    EXPECT_TRUE(drink->GetComponent<engine::MeshCollider>()->is_trigger());
    EXPECT_FALSE(drink->GetComponent<engine::MeshRenderer>()->enabled());
    auto* select = drink->GetComponent<Selectable>();
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->type, SelectableType::InteractSurface);
    EXPECT_EQ(select->groups, std::vector<GroupData*>{Find<GroupData>("group_water")});
  }
  EXPECT_GT(lakes, 0);
  // Floors stay put, so they are drawn merged: every one of them is in a batch, a few batches in all.
  engine::RenderIndex& index = engine::RenderWorld::Of(scene())->index();
  // One floor renderer per zone is expected in the batches. The hidden water meshes must not be
  // counted among them.
  EXPECT_EQ(index.batched_renderer_count(), Zones(gen).size());
  EXPECT_LE(index.static_batch_count(), 8u);  // two materials, at most four regions around the origin

  ASSERT_EQ(gen->walls.size(), 4u);
  // A set, so the loop does not depend on the order of the walls; the two scale checks after it
  // do.
  std::set<std::pair<float, float>> centres;
  for (const auto& w : gen->walls) {
    GameObject* wall = w.get();
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->name, "wall");
    centres.insert({wall->transform()->position().x, wall->transform()->position().z});
  }
  // The walls are 20 thick, so a centre at 30 + 20 / 2 = 40 puts the inner face exactly on the
  // map's edge at 30.
  EXPECT_EQ(centres, (std::set<std::pair<float, float>>{{40.f, 0.f}, {-40.f, 0.f}, {0.f, 40.f}, {0.f, -40.f}}));
  // The first pair runs the map's 60 plus a thickness of 20 at both ends, 100 in all, and so
  // closes the corners. The other pair spans just the 60 between them.
  EXPECT_EQ(gen->walls[0]->transform()->local_scale(), Vec3(20.f, 20.f, 100.f));
  EXPECT_EQ(gen->walls[2]->transform()->local_scale(), Vec3(60.f, 20.f, 20.f));
}

TEST_F(WorldGeneratorTest, TheStartingZoneIsUnderTheFirstPlayer) {
  // Near a corner of the map, so a generator that took the centre for the start would fail. The
  // player has to exist before the world is generated.
  MakePlayer(0, Vec3(25.f, 0.f, -25.f));
  WorldGenerator* gen = MakeGenerator({"edges", "meadow"});
  // Index 1 is the meadow, the one biome here marked as a starting zone. At weight 0 the random
  // choice always falls on "edges".
  gen->biomes[1]->probability = 0.f;  // only a forced start gives a meadow
  gen->GenerateRandomWorld(12);
  BiomeZone* nearest = nullptr;
  int meadows = 0;
  for (BiomeZone* z : Zones(gen)) {
    meadows += z->data->id == "meadow";
    if (!nearest || glm::distance(z->transform()->position(), Vec3(25.f, 0.f, -25.f)) <
                        glm::distance(nearest->transform()->position(), Vec3(25.f, 0.f, -25.f)))
      nearest = z;
  }
  // Put back before the assertion below, which leaves the test when it fails and would keep the
  // shared definition at 0.
  gen->biomes[1]->probability = 2.f;
  ASSERT_NE(nearest, nullptr);
  EXPECT_EQ(nearest->data->id, "meadow");
  EXPECT_EQ(nearest->gameObject()->name, "meadow");
  // A second meadow would mean that the zero weight was not respected or that more than one zone
  // was forced.
  EXPECT_EQ(meadows, 1);
}

// A scene as content would hold it: the game controller, the generator at
// run time and a player. The controller comes first, so a loaded game has
// moved the player to its saved place before the world is rebuilt.
class WorldGeneratorSceneTest : public test::WorldGenTest {
 protected:
  // No scene is opened by the fixture, because the tests open "gen" themselves, one of them twice.
  WorldGeneratorSceneTest() : WorldGenTest(kContent, false) {}
  void SetUp() override {
    WorldGenTest::SetUp();
    // The layer mask 16897 is 16384 + 512 + 1, that is layers 14, 9 and 0: the blocks over lakes,
    // the land floors and the default layer. Water floors on layer 4 are left out. The surface
    // does not build itself on start, as there is no ground yet at that point.
    AddScenes({R"({"kind": "Scene", "name": "gen", "objects": [
      {"name": "Game", "components": [{"type": "TheGame"}, {"type": "NavMeshSurface", "build_on_start": false,
        "layer_mask": 16897}]},
      {"name": "World Generator", "components": [{"type": "WorldGenerator", "mode": "Runtime", "map_size": 30,
        "nb_zones": 10, "iterations": 300, "biomes": ["meadow", "sparse", "lake"]}]},
      {"name": "Player", "position": [0, 0, 0], "components": [{"type": "PlayerCharacter"}]}]})"});
  }
  // After the two frames this small world is complete and the game runs again, which the first
  // test below checks.
  void Open() {
    engine::SceneManager::LoadNow("gen");
    StepFrames(2);
  }
  // Maps the uid of each stump to its position. Both groups named here spawn nothing but stumps,
  // and keying by uid makes the result independent of the hierarchy's order.
  std::map<std::string, Vec3> Objects() {
    std::map<std::string, Vec3> out;
    for (const Placed& p : Snapshot(WorldGenerator::Get()->world.get()))
      if (p.group == "stumps" || p.group == "lonely") out[p.uid] = p.pos;
    return out;
  }
};

TEST_F(WorldGeneratorSceneTest, ALoadedSaveRebuildsTheSameWorldAndRemovedObjectsStayRemoved) {
  Open();
  ASSERT_NE(WorldGenerator::Get(), nullptr);
  const int seed = PlayerData::Get()->world_seed;
  EXPECT_NE(seed, 0);
  EXPECT_FALSE(TheGame::Get()->IsPaused());
  EXPECT_NE(scene()->GetSystem<engine::NavMesh>(), nullptr);
  std::map<std::string, Vec3> before = Objects();
  ASSERT_GT(before.size(), 3u);

  // Kill one stump for good, walk away and save.
  const std::string gone = before.begin()->first;
  GameObject* stump = UniqueID::GetByID(gone);
  ASSERT_NE(stump, nullptr);
  // Destroying the object takes it out of this scene only. Recording its uid in the player data is
  // what carries the removal into the save.
  PlayerData::Get()->RemoveObject(gone);
  engine::Destroy(stump);
  // The starting zone depends on where the player stands, and the player is placed from the save
  // before the world is rebuilt. Saving far from the start shows that the rebuild does not turn
  // another zone into the start.
  scene()->Find("Player")->transform()->SetPosition(Vec3(22.f, 0.f, 22.f));
  StepFrames(1);
  ASSERT_TRUE(TheGame::Get()->Save("slot"));
  // Drops the state in memory, so the next Open has to read it back from the save.
  PlayerData::Unload();

  Open();  // loads the last save
  EXPECT_EQ(PlayerData::Get()->world_seed, seed);
  EXPECT_NEAR(scene()->Find("Player")->transform()->position().x, 22.f, 0.5f) << "the save placed the player";
  std::map<std::string, Vec3> after = Objects();
  EXPECT_EQ(after.count(gone), 0u);
  // The uid must not be registered either, or a lookup would still find the removed stump.
  EXPECT_EQ(UniqueID::GetByID(gone), nullptr);
  before.erase(gone);
  // With the removed stump taken out of the expected map, the other stumps must have kept both uid
  // and exact position.
  EXPECT_EQ(after, before);
}

TEST_F(WorldGeneratorSceneTest, ANewGameDrawsASeedAndAZeroSeedMeansNoWorld) {
  // The states 3 here and 4 below are set so that the two seeds drawn are repeatable and differ
  // from each other.
  engine::Random::InitState(3);
  Open();
  const int first = PlayerData::Get()->world_seed;
  EXPECT_NE(first, 0);
  EXPECT_TRUE(PlayerData::Get()->IsWorldGenerated());

  // A state whose seed is 0 has no world: the next start draws one.
  PlayerData::Get()->world_seed = 0;
  EXPECT_FALSE(PlayerData::Get()->IsWorldGenerated());
  engine::Random::InitState(4);
  // Called directly on the open scene, in place of loading it again. With a seed of 0 it has to
  // draw a new one instead of rebuilding.
  WorldGenerator::Get()->GeneratedOrLoadWorld();
  EXPECT_NE(PlayerData::Get()->world_seed, 0);
  EXPECT_NE(PlayerData::Get()->world_seed, first);
}
