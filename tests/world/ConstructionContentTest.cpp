/*
 * Tests the constructions shipped in the source content folder, not made-up definitions. The
 * fixture loads that folder, fills the registries and lays a 40 m ground in an open scene; the
 * tests then take definitions through preview, placement check and finish. The last test moves to
 * the island scene and checks that a fire built there survives a save, an unload and a second
 * load.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/PlayerData.h"
#include "core/TheGame.h"
#include "data/ConstructionData.h"
#include "data/TheData.h"
#include "engine/content/AssetDatabase.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "player/PlayerCharacter.h"
#include "world/Buildable.h"
#include "world/Construction.h"
#include "world/Destructible.h"
#include "world/Item.h"
#include "world/Selectable.h"
#include "world/WorldTest.h"

using namespace Kestrin;
using engine::Vec3;

namespace {

class ConstructionContentTest : public test::WorldTest {
 protected:
  // Assets are loaded before the registries are filled, and the scene is open before the ground is
  // made in it. A problem in the load report fails the test but does not stop SetUp.
  void SetUp() override {
    WorldTest::SetUp();
    engine::LoadReport report;
    engine::AssetDatabase::Main().LoadFolder(KESTRIN_SOURCE_CONTENT_DIR, report);
    for (const auto& p : report.problems()) ADD_FAILURE() << p.ToString();
    TheData::LoadRegistries();
    OpenScene();
    // The box is 1 m high and centred at y = -0.5, so its top lies at y = 0, the height at which
    // the tests place things.
    Make("Ground", Vec3(0, -0.5f, 0), [](engine::GameObject* o) {
      o->SetLayer(9);
      o->AddComponent<engine::BoxCollider>()->SetSize(Vec3(40, 1, 40));
    });
  }
};

TEST_F(ConstructionContentTest, EveryShippedConstructionPreviewsValidOnOpenFloorAndBuilds) {
  ASSERT_GE(ConstructionData::GetAll().size(), 3u);
  int n = 0;
  // A failed ASSERT ends the whole test at that definition, while a failed EXPECT lets the loop go
  // on to the next one.
  for (ConstructionData* data : ConstructionData::GetAll()) {
    // Rows of 7, four metres apart, all on the 40 m ground.
    const Vec3 at(-12.f + 4.f * static_cast<float>(n % 7), 0.f, 5.f - 5.f * static_cast<float>(n / 7));
    // For the ninth definition n is 8, which gives x = -12 + 4 = -8 and z = 5 - 5 = 0.
    ++n;
    Construction* c = Construction::CreateBuildMode(data, at);
    ASSERT_NE(c, nullptr) << data->id;
    ASSERT_NE(c->buildable, nullptr) << data->id;
    c->buildable->StartBuild(nullptr);
    c->buildable->SetBuildPosition(c->transform()->position());
    EXPECT_TRUE(c->buildable->CheckIfCanBuild()) << data->id;
    EXPECT_FALSE(c->buildable->materials.empty()) << data->id << " has a model to tint";
    c->buildable->FinishBuild();
    EXPECT_TRUE(c->IsBuilt()) << data->id;
    ASSERT_NE(c->SaveData(), nullptr) << data->id;
    EXPECT_NE(c->GetSelectable(), nullptr) << data->id;
    EXPECT_FALSE(data->title.empty()) << data->id;
    if (Destructible* d = c->GetDestructible()) {
      EXPECT_EQ(d->attack_group, AttackGroup::Ally) << data->id;
      d->Kill();
      // Death must take the record away, or the construction would come back with the next load.
      EXPECT_EQ(c->SaveData(), nullptr) << data->id;
    }
  }
  StepFrames(1);
  EXPECT_FALSE(Item::GetAll().empty()) << "broken constructions give something back";
}

TEST_F(ConstructionContentTest, WallsFitSideBySideOnTheGridButNotInTheSameCell) {
  ConstructionData* wall = ConstructionData::Get("wooden_wall");
  ASSERT_NE(wall, nullptr);
  Construction::Create(wall, Vec3(0));
  Construction* next = Construction::CreateBuildMode(wall, Vec3(0));
  next->buildable->StartBuild(nullptr);
  // The grid takes x from 1.3 to 1 and z from -0.2 to 0, one cell beside the first wall.
  next->buildable->SetBuildPosition(Vec3(1.3f, 0, -0.2f));
  EXPECT_EQ(next->transform()->position(), Vec3(1, 0, 0));
  EXPECT_TRUE(next->buildable->CheckIfCanBuild());
  // Here both -0.3 and 0.3 snap to 0, the cell the first wall already fills.
  next->buildable->SetBuildPosition(Vec3(-0.3f, 0, 0.3f));
  EXPECT_FALSE(next->buildable->CheckIfCanBuild());
}

TEST_F(ConstructionContentTest, OnTheIslandTheCampStandsAndABuiltFireComesBackAfterSaving) {
  engine::SceneManager::LoadNow("island");
  StepFrames(2);
  ASSERT_NE(TheGame::Get(), nullptr);
  EXPECT_EQ(Construction::GetAllOf(ConstructionData::Get("campfire")).size(), 1u);
  EXPECT_EQ(Construction::GetAllOf(ConstructionData::Get("wooden_wall")).size(), 3u);

  // In the clear ground in front of the start.
  ConstructionData* fire = ConstructionData::Get("campfire");
  Construction* preview = Construction::CreateBuildMode(fire, Vec3(0));
  preview->buildable->StartBuild(PlayerCharacter::GetFirst());
  preview->buildable->SetBuildPosition(Vec3(3, 0, -12));
  EXPECT_TRUE(preview->buildable->CheckIfCanBuild());
  preview->buildable->FinishBuild();
  // Copied now, because the object behind preview does not outlive the second load.
  const std::string uid = preview->GetUID();
  ASSERT_TRUE(TheGame::Get()->Save());

  // With the data in memory dropped, the fire can only come back from what Save wrote.
  PlayerData::Unload();
  engine::SceneManager::LoadNow("island");
  StepFrames(2);
  Construction* back = Construction::GetByUID(uid);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->data, fire);
  EXPECT_NEAR(engine::Distance(back->transform()->position(), Vec3(3, 0, -12)), 0.f, 1e-4f);
  // One fire belongs to the scene itself, the other comes from the record.
  EXPECT_EQ(Construction::GetAllOf(fire).size(), 2u);
}

}  // namespace
