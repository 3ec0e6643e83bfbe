/*
 * Loads the shipped content folder and checks two of its scenes end to end: "generated", whose
 * world is built over several frames, and "island", whose two areas fill themselves from the world
 * seed. The fixture turns each load problem into a test failure, so a broken definition shows up
 * even when the scene still opens. Both tests load a scene, step frames until generation has run,
 * and then read the result through the scene, the generator and PlayerData. Scene and player data
 * are global, so the fixture unloads them after each test.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "core/PlayerData.h"
#include "core/TheGame.h"
#include "core/UniqueID.h"
#include "creatures/Character.h"
#include "data/CharacterData.h"
#include "data/TheData.h"
#include "engine/content/AssetDatabase.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "player/PhysicsTool.h"
#include "render/TheRender.h"
#include "world/Selectable.h"
#include "world/Storage.h"
#include "world/WeatherSystem.h"
#include "worldgen/BiomeData.h"
#include "worldgen/BiomeGenerator.h"
#include "worldgen/BiomeZone.h"
#include "worldgen/WorldGenProgress.h"
#include "worldgen/WorldGenerator.h"

using namespace Kestrin;
using namespace Kestrin::WorldGen;
using engine::Vec3;

namespace {

class ShippedWorldTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::LoadReport report;
    engine::AssetDatabase::Main().LoadFolder(KESTRIN_SOURCE_CONTENT_DIR, report);
    // ADD_FAILURE does not stop the test, so one run lists all the load problems.
    for (const auto& p : report.problems()) ADD_FAILURE() << p.ToString();
  }
  // The scene is unloaded first, while the player data still exists, and the base fixture comes
  // last.
  void TearDown() override {
    engine::SceneManager::Unload();
    PlayerData::Unload();
    EngineTest::TearDown();
  }
};

TEST_F(ShippedWorldTest, TheGeneratedSceneIsAnIslandWithBeachesLakesACampAndWeather) {
  EXPECT_EQ(engine::SceneManager::GetBuildList().front(), "island");
  EXPECT_NE(engine::SceneManager::GetBuildIndex("generated"), -1);
  engine::SceneManager::LoadNow("generated");
  StepFrames(1);
  WorldGenerator* gen = WorldGenerator::Get();
  ASSERT_NE(gen, nullptr);
  // Made over several frames behind the progress bar, the game paused meanwhile.
  EXPECT_TRUE(gen->IsGenerating());
  EXPECT_TRUE(TheGame::Get()->IsPaused());
  ASSERT_EQ(scene()->FindObjectsOfType<WorldGenProgress>().size(), 1u);
  std::set<std::string> steps;
  // Starts at 1 for the frame stepped above. The cap of 300 ends the loop if generation never
  // finishes, and the assertion after it reports that.
  int frames = 1;
  for (; frames < 300 && gen->IsGenerating(); ++frames) {
    // Read between frames, so the set holds the steps a player could see. A further step name
    // showing there would fail the comparison below, as would a missing one.
    if (WorldGenProgress* bar = scene()->FindObjectOfType<WorldGenProgress>()) steps.insert(bar->step);
    StepFrames(1);
  }
  ASSERT_FALSE(gen->IsGenerating());
  EXPECT_EQ(steps, (std::set<std::string>{"objects", "navigation"}));
  StepFrames(1);
  EXPECT_FALSE(TheGame::Get()->IsPaused());
  EXPECT_TRUE(scene()->FindObjectsOfType<WorldGenProgress>().empty());
  EXPECT_NE(PlayerData::Get()->world_seed, 0);

  // Sea all round, beaches along it, land of several kinds inside with objects that have uids.
  std::set<std::string> biomes;
  int land = 0, with_objects = 0, lakes = 0;
  for (const auto& z : gen->zones) {
    ASSERT_NE(z.get(), nullptr);
    ASSERT_NE(z->data, nullptr);
    biomes.insert(z->data->id);
    EXPECT_TRUE(z->IsTerrainGenerated());
    if (z->data->is_water) {
      // Water zones never count as land, and only drinkable ones count as lakes.
      lakes += z->drinkable;
      continue;
    }
    ++land;
    with_objects += !z->spawned_items.empty();
  }
  for (const char* id : {"sea", "beach", "grass_meadow", "forest", "rocky_hills"}) EXPECT_EQ(biomes.count(id), 1u) << id;
  EXPECT_GE(land, 40);
  // Integer arithmetic rounds the bound down: 41 land zones need 41 * 3 / 4 = 30 with objects.
  EXPECT_GE(with_objects, land * 3 / 4);
  std::vector<UniqueID*> ids = gen->world->GetComponentsInChildren<UniqueID>(true);
  EXPECT_GT(ids.size(), 300u);
  for (UniqueID* u : ids) EXPECT_TRUE(u->HasUID());

  // Animals in the land biomes, of several kinds; none at sea, on the beach or in a lake.
  std::map<std::string, std::set<std::string>> animals;  // biome id: kinds
  for (const auto& z : gen->zones)
    for (Character* c : z->gameObject()->GetComponentsInChildren<Character>(true))
      if (c->data) animals[z->data->id].insert(c->data->id);
  EXPECT_FALSE(animals["grass_meadow"].empty());
  EXPECT_FALSE(animals["forest"].empty());
  EXPECT_FALSE(animals["rocky_hills"].empty());
  // count() adds no entry, and the [] lookups above touch only the three land biomes, so a biome
  // is counted here only if a character was found in it.
  EXPECT_EQ(animals.count("sea") + animals.count("beach") + animals.count("lake"), 0u);
  std::set<std::string> kinds;
  for (const auto& [biome, k] : animals) kinds.insert(k.begin(), k.end());
  EXPECT_GE(kinds.size(), 4u);

  // The player starts on the ground of a starting zone, on the navigation mesh, beside the camp.
  engine::GameObject* player = scene()->Find("Player");
  ASSERT_NE(player, nullptr);
  const Vec3 pos = player->transform()->position();
  RaycastHit hit;
  // The ray starts 5 above the player and points down. The mask has only bit 9 set, the layer of
  // land floors.
  ASSERT_TRUE(PhysicsTool::RaycastCollisionLayer(pos + Vec3(0.f, 5.f, 0.f), Vec3(0.f, -10.f, 0.f), 1 << 9, hit));
  EXPECT_NEAR(hit.point.y, pos.y, 0.3f);
  EXPECT_GT(pos.y, 0.3f) << "above the sea";
  const BiomeZone* under = nullptr;
  for (const auto& z : gen->zones)
    if (z->IsInsideZone(pos)) under = z.get();
  ASSERT_NE(under, nullptr);
  EXPECT_TRUE(under->data->starting_zone) << under->data->id;
  auto* nav = scene()->GetSystem<engine::NavMesh>();
  ASSERT_NE(nav, nullptr);
  Vec3 on_mesh;
  // Searches within 2 units of the player; -1 has all mask bits set, so no area is left out.
  EXPECT_TRUE(nav->SamplePosition(pos, 2.f, -1, on_mesh));
  const Storage* chest = nullptr;
  for (Storage* s : scene()->FindObjectsOfType<Storage>())
    if (glm::distance(s->transform()->position(), pos) < 10.f) chest = s;
  EXPECT_NE(chest, nullptr) << "the camp's supply chest";

  // Light, culling and weather run here as on the hand-made island.
  EXPECT_NE(TheRender::Get(), nullptr);
  EXPECT_NE(WeatherSystem::Get(), nullptr);
  EXPECT_GT(lakes, 0) << "a lake to drink from";
}

TEST_F(ShippedWorldTest, TheHandMadeIslandGrowsItsForestAndMeadowFromTheWorldSeed) {
  engine::SceneManager::LoadNow("island");
  StepFrames(2);
  std::vector<BiomeGenerator*> areas = scene()->FindObjectsOfType<BiomeGenerator>(true);
  ASSERT_EQ(areas.size(), 2u);
  const int wseed = PlayerData::Get()->world_seed;
  ASSERT_NE(wseed, 0);
  for (BiomeGenerator* area : areas) {
    SCOPED_TRACE(area->gameObject()->name);
    // The areas must take the seed kept in the player data, or a saved game could not grow the
    // same forest again.
    EXPECT_EQ(area->world_seed, wseed);
    EXPECT_GT(area->spawned_items.size(), 10u);
    EXPECT_FALSE(area->zone->enabled());
    // The zone component is disabled by now, yet its items remain and can be checked against the
    // area's outline and the flat ground at height 0.
    for (const SpawnedItem& it : area->spawned_items) {
      EXPECT_TRUE(area->IsInsideZone(it.position));
      EXPECT_NEAR(it.position.y, 0.f, 1e-3f) << "on the island's ground";
    }
  }
}

}  // namespace
