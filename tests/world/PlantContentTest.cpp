/*
 * Loads the project's own content folder and plays it, so a mistake in a template, plant or scene
 * file shows up here, where the other tests bring data of their own. The fixture registers the
 * restorers, loads the folder, fills the registries and opens a scene, in that order. Some tests
 * place single templates on flat ground; one loads the island itself and counts what stands there.
 */
#include <gtest/gtest.h>

#include <map>

#include <string>

#include "core/PlayerData.h"
#include "core/UniqueID.h"
#include "data/ItemData.h"
#include "data/PlantData.h"
#include "data/SpawnData.h"
#include "data/TheData.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/Template.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "render/TransparentBehindFX.h"
#include "world/Buildable.h"
#include "world/Destructible.h"
#include "world/ItemProvider.h"
#include "world/Plant.h"
#include "world/Regrowth.h"
#include "world/Spawnable.h"
#include "world/Spawner.h"
#include "world/WorldTest.h"

using namespace Kestrin;
using engine::Vec3;

namespace {

class PlantContentTest : public test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Plant::RegisterRestorer();
    Spawnable::RegisterRestorer();
    engine::LoadReport report;
    engine::AssetDatabase::Main().LoadFolder(KESTRIN_SOURCE_CONTENT_DIR, report);
    // A content problem is reported as a failure but the loop goes on, so one run lists them all.
    for (const auto& p : report.problems()) ADD_FAILURE() << p.ToString();
    TheData::LoadRegistries();
    OpenScene();
  }
  void Ground() {
    Make("Ground", Vec3(0, -0.5f, 0), [](engine::GameObject* o) {
      o->SetLayer(9);
      o->AddComponent<engine::BoxCollider>()->SetSize(Vec3(60, 1, 60));
    });
  }
  static const engine::Template* T(const char* name) {
    return engine::AssetDatabase::Main().Find<engine::Template>(name);
  }
};

TEST_F(PlantContentTest, FelledIslandTreesAndBrokenRocksGrowBackAsTheyWere) {
  Ground();
  struct Case {
    const char* tmpl;
    const char* regrows_as;
    float days;
  };
  // The record holds game hours: 3 days are 3 * 24 = 72 for the tree and 4 * 24 = 96 for the rock.
  for (const Case& c : {Case{"island_tree", "island_tree", 3.f}, Case{"rock", "rock", 4.f}}) {
    SCOPED_TRACE(c.tmpl);
    engine::GameObject* obj = engine::Instantiate(T(c.tmpl), Vec3(0), engine::QuatIdentity());
    ASSERT_NE(obj, nullptr);
    const std::string uid = std::string("authored_") + c.tmpl;
    // A fixed uid is set before the kill because the regrowth record is looked up under it.
    obj->GetComponent<UniqueID>()->SetUID(uid);
    StepFrames(1);
    obj->GetComponent<Destructible>()->Kill();
    const RegrowthData* record = Data().GetWorldRegrowth(uid);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->data_id, c.regrows_as);
    EXPECT_FLOAT_EQ(record->time, c.days * 24.f);
    // Called directly with the record, which spares stepping through three or four game days.
    engine::GameObject* back = Regrowth::SpawnRegrowth(*record);
    ASSERT_NE(back, nullptr) << "certain to regrow";
    EXPECT_EQ(back->GetComponent<Spawnable>()->data, SpawnData::Get(c.regrows_as));
    EXPECT_NE(Data().GetSpawnedObject(back->GetComponent<UniqueID>()->unique_id), nullptr);
    StepFrames(1);
  }
  // The island's trees are felled by hand, and so are the ones that grow back.
  engine::GameObject* tree = Spawnable::GetAllOf(SpawnData::Get("island_tree"))[0]->gameObject();
  EXPECT_EQ(tree->GetComponent<Destructible>()->required_item, nullptr);
  EXPECT_NE(tree->GetComponent<TransparentBehindFX>(), nullptr);
}

TEST_F(PlantContentTest, ABerrySaplingGrowsInThreeDaysIntoABushThatGivesBerries) {
  Ground();
  // 4 game hours per second: 5 seconds make 20 hours, less than the first stage takes, and 15 more
  // seconds bring 80, past the 72 of three days.
  AddGame(4.f);
  StepFrames(1);
  ASSERT_NE(Plant::Create(PlantData::Get("berry_plant"), Vec3(2, 0, 2), 0), nullptr);
  StepFrames(60 * 5);  // 20 game hours
  ASSERT_EQ(Plant::GetAll().size(), 1u);
  EXPECT_EQ(Plant::GetAll()[0]->growth_stage, 0);
  StepFrames(60 * 15);  // 80 game hours in all: three days and the slow updates
  ASSERT_EQ(Plant::GetAll().size(), 1u);
  // Fetched again because growing replaces the plant object at each stage.
  Plant* bush = Plant::GetAll()[0];
  EXPECT_EQ(bush->growth_stage, 2);
  EXPECT_TRUE(bush->IsFullyGrown());
  ItemProvider* berries = bush->GetComponent<ItemProvider>();
  ASSERT_NE(berries, nullptr);
  ASSERT_FALSE(berries->items.empty());
  EXPECT_EQ(berries->items[0], ItemData::Get("berry"));
}

TEST_F(PlantContentTest, TheIslandHasSaplingsSpawnersOfSticksAndStonesAndRegrowingTrees) {
  engine::SceneManager::LoadNow("island");
  StepFrames(1);
  // The two berry saplings, and the farm's carrot.
  std::map<const PlantData*, int> kinds;
  for (Plant* p : Plant::GetAll()) {
    // Keyed by the definition, so a plant of an unexpected kind would add an entry and fail the
    // comparison.
    ++kinds[p->data];
    EXPECT_TRUE(p->HasUID());
  }
  EXPECT_EQ(kinds, (std::map<const PlantData*, int>{{PlantData::Get("berry_plant"), 2}, {PlantData::Get("carrot_plant"), 1}}));
  const std::vector<Spawner*> spawners = scene()->FindObjectsOfType<Spawner>();
  ASSERT_EQ(spawners.size(), 2u);
  for (const Spawner* s : spawners) {
    EXPECT_FALSE(s->GetTimerUID().empty());
    EXPECT_EQ(s->spawn_data, (std::vector<CraftData*>{ItemData::Get("stick"), ItemData::Get("stone")}));
  }
  const std::vector<Spawnable*> trees = Spawnable::GetAllOf(SpawnData::Get("island_tree"));
  EXPECT_GE(trees.size(), 40u);
  // Each tree must carry Regrowth, or the island would stay bare once it is felled.
  for (Spawnable* t : trees) EXPECT_NE(t->GetComponent<Regrowth>(), nullptr);
  EXPECT_GE(Spawnable::GetAllOf(SpawnData::Get("rock")).size(), 10u);
}

}  // namespace

namespace {

// A build mode plant exists in the scene before it is placed; its record appears only with
// FinishBuild, so a plant that is never built leaves nothing in the save.
TEST_F(PlantContentTest, TheCraftingBuildModeMakesASaplingThatIsSavedOnlyOnceBuilt) {
  Ground();
  // What the crafting makes to place.
  Plant* sapling = Plant::CreateBuildMode(PlantData::Get("berry_plant"), Vec3(2, 0, 0), 0);
  ASSERT_NE(sapling, nullptr);
  ASSERT_NE(sapling->GetBuildable(), nullptr);
  StepFrames(1);
  EXPECT_TRUE(Data().sowed_plants.empty()) << "a preview is not saved";
  sapling->GetBuildable()->FinishBuild();
  EXPECT_EQ(Data().sowed_plants.size(), 1u);
}

}  // namespace
