#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "core/PlayerData.h"
#include "core/UniqueID.h"
#include "data/TheData.h"
#include "engine/content/AssetDatabase.h"
#include "engine/nav/NavMesh.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "player/PhysicsTool.h"
#include "worldgen/BiomeData.h"
#include "worldgen/BiomeZone.h"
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
    for (const auto& p : report.problems()) ADD_FAILURE() << p.ToString();
  }
  void TearDown() override {
    engine::SceneManager::Unload();
    PlayerData::Unload();
    EngineTest::TearDown();
  }
};

TEST_F(ShippedWorldTest, TheGeneratedSceneBuildsAPlayableIslandAroundThePlayer) {
  EXPECT_EQ(engine::SceneManager::GetBuildList().front(), "island");
  EXPECT_NE(engine::SceneManager::GetBuildIndex("generated"), -1);
  engine::SceneManager::LoadNow("generated");
  StepFrames(3);
  WorldGenerator* gen = WorldGenerator::Get();
  ASSERT_NE(gen, nullptr);
  ASSERT_TRUE(gen->AreZonesGenerated());
  EXPECT_NE(PlayerData::Get()->world_seed, 0);

  // Every zone has a biome, a floor and, unless it is water, objects with uids.
  std::set<std::string> biomes;
  int with_objects = 0;
  for (const auto& z : gen->zones) {
    ASSERT_NE(z.get(), nullptr);
    ASSERT_NE(z->data, nullptr);
    biomes.insert(z->data->id);
    EXPECT_TRUE(z->IsTerrainGenerated());
    with_objects += !z->spawned_items.empty();
  }
  EXPECT_GE(biomes.size(), 3u);
  EXPECT_GE(with_objects, static_cast<int>(gen->zones.size()) / 2);
  std::vector<UniqueID*> ids = gen->world->GetComponentsInChildren<UniqueID>(true);
  EXPECT_GT(ids.size(), 100u);
  for (UniqueID* u : ids) EXPECT_TRUE(u->HasUID());

  // The player starts on the floor of a starting zone, on the navigation mesh.
  engine::GameObject* player = scene()->Find("Player");
  ASSERT_NE(player, nullptr);
  Vec3 pos = player->transform()->position();
  RaycastHit hit;
  ASSERT_TRUE(PhysicsTool::RaycastCollisionLayer(pos + Vec3(0.f, 5.f, 0.f), Vec3(0.f, -10.f, 0.f), 1 << 9, hit));
  EXPECT_NEAR(hit.point.y, 0.f, 0.01f);
  const BiomeZone* under = nullptr;
  for (const auto& z : gen->zones)
    if (z->IsInsideZone(pos)) under = z.get();
  ASSERT_NE(under, nullptr);
  EXPECT_TRUE(under->data->starting_zone) << under->data->id;
  auto* nav = scene()->GetSystem<engine::NavMesh>();
  ASSERT_NE(nav, nullptr);
  Vec3 on_mesh;
  EXPECT_TRUE(nav->SamplePosition(pos, 2.f, -1, on_mesh));
}

}  // namespace
