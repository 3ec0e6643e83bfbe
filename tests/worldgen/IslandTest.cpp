/*
 * Checks whole islands made by WorldGenerator: the blended ground, the sea and lakes, the camp and
 * player, generation spread over frames, and the kept world files on disk. The tests make the same
 * small island from Island() and generate it by seed, comparing results through Snapshot for
 * objects and FloorsOf for floors. Kept files are written by a worker, so a test drains it before
 * reading, dating or replacing one, or the write could land later and undo the change. A frame is
 * stepped between two generations of one generator, so that objects marked for destruction go
 * away.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/PlayerData.h"
#include "core/UniqueID.h"
#include "data/GroupData.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/Template.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/MeshCollider.h"
#include "engine/platform/PlatformServices.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/RenderIndex.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "world/SAction.h"
#include "world/Selectable.h"
#include "worldgen/BiomeData.h"
#include "worldgen/BiomeZone.h"
#include "worldgen/WorldCache.h"
#include "worldgen/WorldGenTest.h"
#include "worldgen/WorldGenTool.h"
#include "worldgen/WorldGenerator.h"

using namespace Kestrin;
using namespace Kestrin::WorldGen;
using engine::GameObject;
using engine::Vec3;

namespace {

// The tests depend on these heights: meadow 1, hills 4 with relief 1.5, beach 0.3, lake -1.5 and
// sea -3.5. Beach and sea have probability 0 and are handed to the generator through fields of
// their own, not its biome list. Changing the density of stumps alters the content, which the test
// of kept worlds uses.
const char* kContent = R"([
  {"kind": "Material", "name": "green", "color": "#80b050"},
  {"kind": "Material", "name": "grey", "color": "#808080"},
  {"kind": "Material", "name": "sand", "color": "#e3d29b"},
  {"kind": "Material", "name": "bed", "color": "#406040"},
  {"kind": "Material", "name": "water_mat", "render_mode": "Fade", "color": "#4090d080"},
  {"kind": "Material", "name": "terrain_mat", "shader": "vertex_color"},
  {"kind": "GroupData", "name": "group_water", "group_id": "water"},
  {"kind": "ActionDrinkPond", "name": "drink", "title": "Drink"},
  {"kind": "Template", "name": "stump", "components": [
    {"type": "Selectable"}, {"type": "UniqueID"}, {"type": "Destructible", "hp": 10},
    {"type": "BoxCollider", "size": [0.6, 1, 0.6]}]},
  {"kind": "Template", "name": "camp", "children": [
    {"name": "Fire", "components": [{"type": "UniqueID"}, {"type": "BoxCollider", "size": [1, 0.4, 1]}]},
    {"name": "Chest", "position": [2, 0, 0], "components": [{"type": "UniqueID"}, {"type": "BoxCollider", "size": [1, 1, 1]}]}]},
  {"kind": "BiomeSpawnData", "name": "stumps", "density": 30, "variance": 100, "random_rotation": true,
   "random_scale": 0.2, "spawns": [{"template": "stump", "probability": 1}]},
  {"kind": "BiomeData", "name": "meadow", "id": "meadow", "probability": 2, "starting_zone": true,
   "floor_material": "green", "elevation": 1, "spawns": ["stumps"]},
  {"kind": "BiomeData", "name": "hills", "id": "hills", "probability": 1, "floor_material": "grey",
   "elevation": 4, "relief": 1.5, "spawns": ["stumps"]},
  {"kind": "BiomeData", "name": "lake", "id": "lake", "probability": 1, "is_water": true, "elevation": -1.5,
   "floor_material": "bed", "water_material": "water_mat"},
  {"kind": "BiomeData", "name": "beach", "id": "beach", "probability": 0, "floor_material": "sand", "elevation": 0.3,
   "spawns": ["stumps"]},
  {"kind": "BiomeData", "name": "sea", "id": "sea", "probability": 0, "is_water": true, "elevation": -3.5,
   "floor_material": "bed"}
])";

// The height of a floor's mesh (in world space) under (x, z), or NaN off it.
float FloorHeight(const BiomeZone& zone, float x, float z) {
  const GameObject* floor = zone.floor.get();
  if (!floor) return NAN;
  const engine::Mesh* mesh = floor->GetComponent<engine::MeshFilter>()->GetMesh();
  // Only the position is added, so this holds for floors that are neither rotated nor scaled.
  const Vec3 o = floor->transform()->position();
  const auto& v = mesh->vertices();
  const auto tris = mesh->GetTriangles(0);
  for (size_t t = 0; t + 2 < tris.size(); t += 3) {
    Vec3 a = v[tris[t]] + o, b = v[tris[t + 1]] + o, c = v[tris[t + 2]] + o;
    // Twice the signed area of the triangle seen from above. It is about zero for one that is
    // vertical or has collapsed, and dividing by it would give no usable weights.
    float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
    if (std::abs(d) < 1e-9f) continue;
    float l1 = ((b.z - c.z) * (x - c.x) + (c.x - b.x) * (z - c.z)) / d;
    float l2 = ((c.z - a.z) * (x - c.x) + (a.x - c.x) * (z - c.z)) / d;
    float l3 = 1.f - l1 - l2;
    // The weights tell how near the point is to each corner; all must be non-negative inside, with
    // a little slack for points on an edge. For a (0, 1, 0), b (2, 3, 0), c (0, 1, 2) and the
    // point x = 1, z = 0, d is 4, the weights are 0.5, 0.5 and 0, and the height is 2.
    if (l1 >= -1e-4f && l2 >= -1e-4f && l3 >= -1e-4f) return l1 * a.y + l2 * b.y + l3 * c.y;
  }
  return NAN;
}

struct Placed {
  std::string uid, name;
  Vec3 pos;
  bool operator==(const Placed&) const = default;
};

std::vector<Placed> Snapshot(const WorldGenerator& gen) {
  std::vector<Placed> out;
  // Follows the order of the zones, so equal snapshots also mean equal order. Positions are in
  // world space and compared exactly.
  for (const auto& z : gen.zones)
    for (UniqueID* u : z->gameObject()->GetComponentsInChildren<UniqueID>(true))
      if (!u->gameObject()->IsDestroying())
        out.push_back({u->unique_id, u->gameObject()->name, u->transform()->position()});
  return out;
}

class IslandTest : public test::WorldGenTest {
 protected:
  IslandTest() : WorldGenTest(kContent) {}
  WorldGenerator* Island(WorldGeneratorMode mode = WorldGeneratorMode::Editor) {
    WorldGenerator* gen = nullptr;
    Make("Generator", Vec3(0.f), [&](GameObject* obj) {
      gen = obj->AddComponent<WorldGenerator>();
      gen->mode = mode;
      // Counts from the middle outwards: the tests find the border at 60 on either side, so the
      // map is 120 across.
      gen->map_size = 60.f;
      gen->nb_zones = 60.f;
      gen->iterations = 200;
      gen->terrain = WorldGenTerrain::Island;
      gen->island_radius = 0.8f;
      gen->biomes = {Find<BiomeData>("meadow"), Find<BiomeData>("hills"), Find<BiomeData>("lake")};
      gen->sea_biome = Find<BiomeData>("sea");
      gen->coast_biome = Find<BiomeData>("beach");
      gen->terrain_material = Find<engine::Material>("terrain_mat");
      gen->water_action = Find<SAction>("drink");
      gen->water_group = Find<GroupData>("group_water");
      gen->camp = Find<engine::Template>("camp");
      // Measured from the start at the origin, so the camp fire is expected at x = -4, z = 4.
      gen->camp_offset = Vec3(-4.f, 0.f, 4.f);
      gen->camp_clearance = 5.f;
    });
    return gen;
  }
};

TEST_F(IslandTest, ZonesBlendIntoOneGroundWhoseFloorsMeetAlongEverySharedEdge) {
  WorldGenerator* gen = Island();
  gen->GenerateRandomWorld(2024);
  const WorldTerrain& terrain = gen->GetTerrain();
  ASSERT_FALSE(terrain.empty());
  std::vector<BiomeZone*> zones = Zones(gen);
  int edges = 0;
  for (size_t a = 0; a < zones.size(); ++a)
    for (size_t b = a + 1; b < zones.size(); ++b) {
      std::vector<Vec3> shared;
      // Neighbours use the same corner objects, so corners are matched by pointer and need no
      // tolerance on positions.
      for (const auto& p : zones[a]->points)
        for (const auto& q : zones[b]->points)
          if (p.get() == q.get()) shared.push_back(p->transform()->position());
      // Two common corners make an edge; with one the zones only touch at a point.
      if (shared.size() != 2) continue;
      ++edges;
      // Just inside either zone, along the edge, the two floors stand at the same height.
      const Vec3 ca = zones[a]->FindZoneCenter(), cb = zones[b]->FindZoneCenter();
      for (float t : {0.2f, 0.5f, 0.8f}) {
        const Vec3 p = shared[0] + (shared[1] - shared[0]) * t;
        // Each sample moves 1 cm towards its own zone's centre, since a point right on the edge
        // could fall just off either mesh and give NaN.
        const Vec3 pa = p + glm::normalize(ca - p) * 0.01f, pb = p + glm::normalize(cb - p) * 0.01f;
        const float ha = FloorHeight(*zones[a], pa.x, pa.z), hb = FloorHeight(*zones[b], pb.x, pb.z);
        ASSERT_FALSE(std::isnan(ha) || std::isnan(hb)) << a << " " << b;
        // The two samples lie up to 2 cm apart on ground that may slope, hence the wider tolerance
        // than for the floor against the terrain at one point.
        EXPECT_NEAR(ha, hb, 0.02f) << zones[a]->data->id << " meets " << zones[b]->data->id;
        EXPECT_NEAR(ha, terrain.SampleHeight(pa.x, pa.z), 1e-3f);
      }
    }
  EXPECT_GT(edges, 60);
  // The ground stays put, so its floors are drawn merged, as flat zones' are.
  StepFrames(1);
  EXPECT_EQ(engine::RenderWorld::Of(scene())->index().batched_renderer_count(), zones.size());
  // No steps: neighbouring samples two metres apart differ by far less than
  // the four metres between a meadow and a hill.
  float steepest = 0.f;
  for (float x = -55.f; x < 55.f; x += 2.f)
    for (float z = -55.f; z < 55.f; z += 2.f)
      steepest = std::max({steepest, std::abs(terrain.SampleHeight(x + 2.f, z) - terrain.SampleHeight(x, z)),
                           std::abs(terrain.SampleHeight(x, z + 2.f) - terrain.SampleHeight(x, z))});
  EXPECT_LT(steepest, 2.5f);
  // Inside a zone, far from its edges, the ground is its biome's elevation (give or take its relief).
  for (BiomeZone* z : zones) {
    if (z->data->id != "meadow") continue;
    const Vec3 c = z->transform()->position();
    bool deep_inside = true;
    std::vector<Vec3> poly = z->GetPolygon();
    // The modulo closes the polygon, joining the last corner to the first. Every edge must be more
    // than 12 away, so that blending with neighbours hardly reaches the centre.
    for (size_t i = 0; i < poly.size(); ++i)
      deep_inside = deep_inside && WorldGenTool::GetEdgeDist(c, poly[i], poly[(i + 1) % poly.size()]) > 12.f;
    if (deep_inside) {
      EXPECT_NEAR(terrain.SampleHeight(c.x, c.z), 1.f, 0.2f);
    }
  }
}

TEST_F(IslandTest, TheSeaSurroundsBeachesAndLakesFillBelowTheirShores) {
  WorldGenerator* gen = Island();
  int lakes = 0, open_sea = 0;
  // Not every seed need give a lake, so seeds 1 to 5 are tried until one does; the checks below
  // run on each island made along the way.
  for (int seed = 1; seed < 6 && lakes == 0; ++seed) {
    gen->GenerateRandomWorld(seed);
    StepFrames(1);
    std::map<const GameObject*, int> sea_corners;
    // Counts, for each corner, how many sea zones use it; zones look their corners up here to
    // learn whether they touch the sea.
    for (BiomeZone* z : Zones(gen))
      if (z->data->id == "sea")
        for (const auto& p : z->points) ++sea_corners[p.get()];
    for (BiomeZone* z : Zones(gen)) {
      const std::string& id = z->data->id;
      bool touches_sea = false;
      for (const auto& p : z->points) touches_sea = touches_sea || sea_corners.count(p.get());
      bool on_border = false;
      for (const Vec3& p : z->GetPolygon()) on_border = on_border || std::abs(p.x) >= 59.9f || std::abs(p.z) >= 59.9f;
      if (on_border) {
        EXPECT_EQ(id, "sea") << "the island never reaches the walls";
      }
      if (id != "sea") {
        // Compares both ways: a beach must touch the sea, and a meadow, hill or lake must not.
        EXPECT_EQ(id == "beach", touches_sea) << "beaches are the land along the sea";
      }
      for (const SpawnedItem& it : z->spawned_items)
        EXPECT_GT(it.position.y, 0.1f) << "objects stand on dry ground: " << id;
      GameObject* floor = z->floor.get();
      ASSERT_NE(floor, nullptr);
      if (id == "sea") {
        EXPECT_EQ(floor->layer(), 4);
        ASSERT_NE(floor->FindChild("water-collider"), nullptr);
        EXPECT_EQ(floor->FindChild("water-drink"), nullptr) << "salt water";
        // Away from the land the sea is deep.
        bool all_sea = true;
        // A corner with just two sea zones may have land as well, so three are asked for at every
        // corner before the zone counts as open sea.
        for (const auto& p : z->points) all_sea = all_sea && sea_corners[p.get()] >= 3;
        if (all_sea) {
          ++open_sea;
          EXPECT_LT(gen->GetTerrain().SampleHeight(z->transform()->position().x, z->transform()->position().z), -1.f);
        }
      }
      if (id != "lake") continue;
      ++lakes;
      EXPECT_TRUE(z->drinkable);
      // The water stays inside its shore: every point of the border is above it.
      std::vector<Vec3> poly = z->GetPolygon();
      for (size_t i = 0; i < poly.size(); ++i)
        for (float t = 0.f; t < 1.f; t += 0.1f) {
          // Walks the edge in tenths. The end at t = 1 is left to the next edge, which starts
          // there.
          const Vec3 p = poly[i] + (poly[(i + 1) % poly.size()] - poly[i]) * t;
          EXPECT_GT(gen->GetTerrain().SampleHeight(p.x, p.z), z->water_level);
        }
      GameObject* drink = floor->FindChild("water-drink");
      ASSERT_NE(drink, nullptr);
      auto* select = drink->GetComponent<Selectable>();
      ASSERT_NE(select, nullptr);
      EXPECT_EQ(select->actions, std::vector<SAction*>{Find<SAction>("drink")});
      EXPECT_NEAR(drink->GetComponent<engine::MeshCollider>()->bounds().max().y, z->water_level + 0.05f, 1e-3f);
      ASSERT_NE(floor->FindChild("water-surface"), nullptr);
    }
  }
  EXPECT_GT(lakes, 0);
  EXPECT_GT(open_sea, 0);
}

TEST_F(IslandTest, ANewGameStartsOnTheGroundBesideTheCamp) {
  // The player has to exist before the world is made, because generation is expected to set its
  // height on the ground.
  MakePlayer(0, Vec3(0.f));
  WorldGenerator* gen = Island();
  gen->GenerateRandomWorld(77);
  const WorldTerrain& terrain = gen->GetTerrain();
  GameObject* player = scene()->Find("Player0");
  ASSERT_NE(player, nullptr);
  EXPECT_NEAR(player->transform()->position().y, terrain.SampleHeight(0.f, 0.f) + 0.05f, 1e-3f);
  GameObject* fire = nullptr;
  GameObject* chest = nullptr;
  for (BiomeZone* z : Zones(gen)) {
    if (GameObject* camp = z->gameObject()->FindChild("camp")) {
      EXPECT_TRUE(z->data->starting_zone);
      fire = camp->FindChild("Fire");
      chest = camp->FindChild("Chest");
      for (const SpawnedItem& it : z->spawned_items)
        if (it.object.get() != camp) {
          // The limit is camp_clearance. The camp may itself be among the spawned items and is
          // skipped, as its distance would be 0.
          EXPECT_GT(glm::distance(it.position, camp->transform()->position()), 5.f);
        }
    }
  }
  ASSERT_NE(fire, nullptr);
  ASSERT_NE(chest, nullptr);
  // The chest stands 2 m from the fire in the template, so on sloping ground one height for the
  // whole camp would leave a piece floating or sunk; both are checked against the terrain under
  // them.
  for (GameObject* piece : {fire, chest}) {
    const Vec3 p = piece->transform()->position();
    EXPECT_NEAR(p.y, terrain.SampleHeight(p.x, p.z), 1e-4f) << piece->name << " stands on the ground";
  }
  EXPECT_NEAR(fire->transform()->position().x, -4.f, 1e-4f);
  EXPECT_NEAR(fire->transform()->position().z, 4.f, 1e-4f);
  EXPECT_TRUE(fire->GetComponent<UniqueID>()->HasUID());
}

TEST_F(IslandTest, AWorldMadeOverFramesIsTheWorldMadeAtOnce) {
  WorldGenerator* gen = Island();
  gen->GenerateRandomWorld(31);
  const std::vector<Placed> at_once = Snapshot(*gen);
  ASSERT_GT(at_once.size(), 30u);
  StepFrames(1);

  gen->BeginGeneration(31);
  std::vector<std::string> steps;
  float last = -1.f;
  int calls = 0;
  // The call that returns true ends the loop before its body, so the step name done is not
  // gathered in steps.
  while (!gen->StepGeneration(2000)) {
    ++calls;
    // A name is added only when it changes. Progress may start over with a new step, so last is
    // reset and progress is held to not falling within one.
    if (steps.empty() || steps.back() != gen->StepName()) {
      steps.push_back(gen->StepName());
      last = -1.f;
    }
    EXPECT_GE(gen->Progress(), last);
    last = gen->Progress();
    StepFrames(1);
  }
  EXPECT_GT(calls, 3);
  EXPECT_EQ(steps, (std::vector<std::string>{"objects", "navigation"}));
  EXPECT_EQ(gen->StepName(), "done");
  EXPECT_EQ(Snapshot(*gen), at_once);
  engine::NavMesh* nav = scene()->GetSystem<engine::NavMesh>();
  ASSERT_NE(nav, nullptr);
  EXPECT_TRUE(nav->IsBuilt());
  EXPECT_EQ(Data().world_seed, 31);
}

// Every floor's mesh and whether its collider took the kept tree.
struct Floors {
  std::vector<std::vector<Vec3>> meshes;
  int kept_trees = 0, colliders = 0;
};
Floors FloorsOf(const WorldGenerator& gen) {
  Floors out;
  for (const auto& z : gen.zones) {
    const GameObject* floor = z->floor.get();
    out.meshes.push_back(floor ? floor->GetComponent<engine::MeshFilter>()->GetMesh()->vertices() : std::vector<Vec3>{});
    if (const auto* col = floor ? floor->GetComponent<engine::MeshCollider>() : nullptr) {
      ++out.colliders;
      // Adds 0 or 1; in a world made anew the sum is 0, and in one read back it equals colliders
      // if every tree was taken.
      out.kept_trees += col->uses_kept_tree();
    }
  }
  return out;
}

TEST_F(IslandTest, AGeneratedWorldIsKeptBySeedAndTakenAgainUntilItsContentChanges) {
  WorldGenerator* gen = Island(WorldGeneratorMode::Runtime);
  gen->GenerateRandomWorld(555);
  EXPECT_FALSE(gen->IsFromCache());
  const std::vector<Placed> first = Snapshot(*gen);
  ASSERT_GT(first.size(), 30u);
  const Floors first_floors = FloorsOf(*gen);
  EXPECT_EQ(first_floors.kept_trees, 0);
  ASSERT_GT(first_floors.colliders, 10);
  std::vector<std::string> first_biomes;
  for (BiomeZone* z : Zones(gen)) first_biomes.push_back(z->gameObject()->name);
  const std::vector<float> first_heights = gen->GetTerrain().heights();
  const std::filesystem::path kept = engine::DataFolder() / "worlds" / "island_555.world";
  engine::PlatformServices::Worker().Drain();  // written off the main thread
  EXPECT_TRUE(std::filesystem::exists(kept));
  EXPECT_TRUE(std::filesystem::exists(engine::DataFolder() / "worlds" / "island_555.navtiles"));

  // The same world again, its zones, floors and objects loaded rather than worked out.
  auto same_world = [&](bool from_cache) {
    // Only where the world came from may differ: objects, biome names, floor meshes and heights
    // must match the first run exactly. A loaded world must take all its collision trees from the
    // file, a new one none.
    EXPECT_EQ(gen->IsFromCache(), from_cache);
    EXPECT_EQ(Snapshot(*gen), first);
    std::vector<std::string> biomes;
    for (BiomeZone* z : Zones(gen)) biomes.push_back(z->gameObject()->name);
    EXPECT_EQ(biomes, first_biomes);
    const Floors floors = FloorsOf(*gen);
    EXPECT_EQ(floors.meshes, first_floors.meshes);
    EXPECT_EQ(floors.kept_trees, from_cache ? floors.colliders : 0);
    EXPECT_EQ(gen->GetTerrain().heights(), first_heights);
  };
  StepFrames(1);
  gen->GenerateRandomWorld(555);
  same_world(true);
  engine::NavMesh* nav = scene()->GetSystem<engine::NavMesh>();
  EXPECT_EQ(nav->tiles_from_cache(), nav->tiles_planned());

  // Another seed is another world, made anew.
  StepFrames(1);
  gen->GenerateRandomWorld(556);
  EXPECT_FALSE(gen->IsFromCache());

  // Changed content makes the kept world stale.
  StepFrames(1);
  {
    engine::LogCapture log;
    // A density of 20 in place of 30 makes the kept file for seed 555 stale. That run keeps its
    // own world over it, which is why going back to 30 below finds a stale file again and makes
    // the world anew.
    Find<BiomeSpawnData>("stumps")->density = 20.f;
    gen->GenerateRandomWorld(555);
    EXPECT_FALSE(gen->IsFromCache());
    EXPECT_NE(Snapshot(*gen), first);
    EXPECT_TRUE(log.ContainsSubstring("the content changed since"));
  }
  Find<BiomeSpawnData>("stumps")->density = 30.f;
  StepFrames(1);
  gen->GenerateRandomWorld(555);  // made anew and kept again
  same_world(false);

  // A damaged file is refused with its reason, the world made anew (and the
  // same), and kept again for the next start.
  engine::PlatformServices::Worker().Drain();
  std::string good;
  ASSERT_TRUE(engine::files::ReadFile(kept, good));
  std::string flipped = good;
  // Flips a single bit and leaves the length as it was, so the file does not look cut short and
  // the checksum has to catch it.
  flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x40);
  struct Damage {
    const char* what;
    std::string bytes;
    const char* reason;
  };
  for (const Damage& d : std::vector<Damage>{{"cut short", good.substr(0, good.size() * 2 / 3), "cut short"},
                                            {"a byte changed", flipped, "checksum"},
                                            {"not a world", "{\"key\": 3}", "not a kept world"},
                                            {"empty", "", "not a kept world"}}) {
    SCOPED_TRACE(d.what);
    ASSERT_TRUE(engine::files::WriteFileAtomic(kept, d.bytes));
    StepFrames(1);
    engine::LogCapture log;
    gen->GenerateRandomWorld(555);
    same_world(false);
    EXPECT_TRUE(log.ContainsSubstring(d.reason)) << d.reason;
    engine::PlatformServices::Worker().Drain();
    std::string again;
    ASSERT_TRUE(engine::files::ReadFile(kept, again));
    // The rewritten file must match byte for byte, so writing one world twice may put nothing
    // variable, such as a time, into the file.
    EXPECT_EQ(again, good);
  }
}

// Every new island adds a kept world: the folder keeps the most recently
// used few, a world read back counting as used.
TEST_F(IslandTest, TheWorldsFolderKeepsTheMostRecentlyUsedWorlds) {
  namespace fs = std::filesystem;
  const fs::path folder = engine::DataFolder() / "worlds";
  WorldGenerator* gen = Island(WorldGeneratorMode::Runtime);
  gen->GenerateRandomWorld(701);
  engine::PlatformServices::Worker().Drain();
  const auto now = fs::file_time_type::clock::now();
  // Dated 100 hours back, this world is the oldest in the folder, so it can survive only if
  // reading it back counts as use.
  for (const char* end : {".world", ".navtiles"}) fs::last_write_time(folder / ("island_701" + std::string(end)), now - std::chrono::hours(100));
  std::vector<std::string> older;
  for (int i = 1; i <= 8; ++i) {
    const std::string base = "island_" + std::to_string(i);
    ASSERT_TRUE(engine::files::WriteFileAtomic(folder / (base + ".world"), "old"));
    fs::last_write_time(folder / (base + ".world"), now - std::chrono::hours(i));
    older.push_back(base);
  }
  StepFrames(1);
  gen->GenerateRandomWorld(701);  // read back: used now
  ASSERT_TRUE(gen->IsFromCache());
  StepFrames(1);
  gen->GenerateRandomWorld(702);
  engine::PlatformServices::Worker().Drain();
  std::set<std::string> left;
  // The stem drops the extension, so a world and its navtiles file count as one name in the set.
  for (const fs::directory_entry& e : fs::directory_iterator(folder)) left.insert(e.path().stem().string());
  // The new world, the one just read back and the six most recent others.
  std::set<std::string> expected{"island_702", "island_701"};
  // older runs from newest to oldest, so the first six are island_1 to island_6; with ten worlds
  // in the folder, island_7 and island_8 are the ones to go.
  expected.insert(older.begin(), older.begin() + 6);
  EXPECT_EQ(left, expected);
}

// A kept world that is whole and of the right content, but altered, is
// checked as closely: a template the zone's groups do not hold is refused
// outright; a floor's tree that does not fit its floor is built anew.
TEST_F(IslandTest, AnAlteredKeptWorldIsNeverTaken) {
  WorldGenerator* gen = Island(WorldGeneratorMode::Runtime);
  gen->GenerateRandomWorld(808);
  const std::vector<Placed> first = Snapshot(*gen);
  const Floors first_floors = FloorsOf(*gen);
  const std::filesystem::path kept = engine::DataFolder() / "worlds" / "island_808.world";
  engine::PlatformServices::Worker().Drain();
  std::string good;
  ASSERT_TRUE(engine::files::ReadFile(kept, good));
  // The key is the content's; read it back through a load that works.
  StepFrames(1);
  gen->GenerateRandomWorld(808);
  ASSERT_TRUE(gen->IsFromCache());
  const std::string key = [&] {
    // magic (8), version, seed, key length, key
    uint32_t n = 0;
    // The fixed part takes 8 + 4 + 4 = 16 bytes, so the key length is at 16 and the key at 20.
    // Copying the bytes avoids reading an integer through a misaligned pointer.
    std::memcpy(&n, good.data() + 16, 4);
    return good.substr(20, n);
  }();

  auto altered = [&](const std::function<void(WorldCache&)>& change) {
    WorldCache w;
    std::string why;
    // Each change starts from the good bytes, so changes do not add up. Writing with the true seed
    // and key gives a file whose key and checksum are in order, so only the checks on its contents
    // can turn it down.
    EXPECT_TRUE(w.Read(good, 808, key, why)) << why;
    change(w);
    return w.Write(808, key);
  };
  auto zone_with = [](WorldCache& w, auto pred) -> WorldCache::Zone& {
    for (WorldCache::Zone& z : w.zones)
      if (pred(z)) return z;
    ADD_FAILURE() << "no such zone";
    return w.zones.front();
  };

  // Refused outright: a chest of loot in place of a stump, a corner far out
  // of the map (its shore would be walked metre by metre).
  struct Refused {
    const char* reason;
    std::function<void(WorldCache&)> change;
  };
  for (const Refused& r : std::vector<Refused>{
           {"no template \"camp\"",
            [&](WorldCache& w) {
              zone_with(w, [](const WorldCache::Zone& z) { return !z.objects.empty(); }).objects.front().template_name =
                  "camp";
            }},
           {"a corner out of the map", [](WorldCache& w) { w.corners.back().x = 3e9f; }}}) {
    SCOPED_TRACE(r.reason);
    engine::PlatformServices::Worker().Drain();  // the world made anew is written first
    ASSERT_TRUE(engine::files::WriteFileAtomic(kept, altered(r.change)));
    StepFrames(1);
    engine::LogCapture log;
    gen->GenerateRandomWorld(808);
    EXPECT_FALSE(gen->IsFromCache());
    EXPECT_TRUE(log.ContainsSubstring(r.reason));
    EXPECT_EQ(Snapshot(*gen), first);
  }
  // A floor's tree that holds one triangle too few.
  size_t altered_zone = 0;
  engine::PlatformServices::Worker().Drain();
  ASSERT_TRUE(engine::files::WriteFileAtomic(kept, altered([&](WorldCache& w) {
    WorldCache::Zone& z = zone_with(w, [](const WorldCache::Zone& z) { return !z.tree.empty(); });
    // The index in the file's zones is used later on gen->zones, which relies on both being in the
    // same order.
    altered_zone = static_cast<size_t>(&z - w.zones.data());
    // Three indices make one triangle. The tree is left as it was and no longer fits the
    // triangles.
    z.triangles.resize(z.triangles.size() - 3);
  })));
  StepFrames(1);
  gen->GenerateRandomWorld(808);
  EXPECT_TRUE(gen->IsFromCache());
  const Floors floors = FloorsOf(*gen);
  // A bad tree costs only its own floor: the world is still taken from the file, and all colliders
  // but one use their kept trees.
  EXPECT_EQ(floors.kept_trees, first_floors.colliders - 1);
  const auto* col = gen->zones[altered_zone]->floor->GetComponent<engine::MeshCollider>();
  EXPECT_FALSE(col->uses_kept_tree());
}

}  // namespace
