// Fire pits: fuel burnt per game hour, the fire going out and lit again,
// heat and the lit-fire tag only while burning, and the fuel kept in the save.

#include <gtest/gtest.h>

#include "core/PlayerData.h"
#include "data/ConstructionData.h"
#include "data/GroupData.h"
#include "engine/content/AssetDatabase.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "world/Buildable.h"
#include "world/Construction.h"
#include "world/Firepit.h"
#include "world/HeatSource.h"
#include "world/Selectable.h"
#include "world/StationTestUtil.h"

using namespace Kestrin;

namespace {

// Runs campfires through stepped game time and follows their fuel from the component into the
// player data and back through a reload. Fires arrive by three routes: placed in the scene,
// constructed in play, or added as a bare component with no id. In each test a scene is loaded and
// at least one frame stepped before fuel is read. The fixed unique id here lets a test name the
// save key directly.
constexpr const char* kSceneFire = R"({"template": "campfire", "name": "Fire1", "position": [0, 0, 0],
  "overrides": {"": {"UniqueID": {"unique_id": "fire_one"}, "Construction": {"data": "campfire"}}}})";

class FirepitTest : public test::StationTest {
 protected:
  // Looks the fire up afresh on each call, so a test can use it again after a reload instead of
  // keeping an old pointer.
  Firepit* SceneFire() { return scene()->Find("Fire1")->GetComponent<Firepit>(); }
  static const GroupData* Lit() { return engine::AssetDatabase::Main().Find<GroupData>("group_lit"); }
  // Burning shows in several components at once, so the flag alone would miss one that lagged
  // behind. All four are held to the same expected value, lit or unlit.
  static void ExpectBurning(Firepit* fire, bool on) {
    EXPECT_EQ(fire->IsOn(), on);
    EXPECT_EQ(fire->GetComponent<HeatSource>()->enabled(), on) << "heat only while burning";
    EXPECT_EQ(fire->GetComponent<Selectable>()->HasGroup(Lit()), on) << "tagged as a lit fire only while burning";
    EXPECT_EQ(fire->gameObject()->FindChild("Fire")->active_self(), on);
  }
};

TEST_F(FirepitTest, BurnsItsFuelPerGameHourGoesOutAndALogRelightsIt) {
  LoadIsland(kSceneFire, /*hours_per_second=*/1.f);
  StepFrames(1);
  Firepit* fire = SceneFire();
  ASSERT_NE(fire, nullptr);
  ASSERT_EQ(Firepit::GetAll().size(), 1u);
  EXPECT_NEAR(fire->GetFuel(), 2.f, 0.05f) << "a fire placed in the scene starts with its start fuel";
  ExpectBurning(fire, true);
  EXPECT_EQ(fire->GetFireUID(), "fire_one_fire");

  // Burns 1 of the starting 2.
  StepSeconds(1.f);  // one game hour
  EXPECT_NEAR(fire->GetFuel(), 1.f, 0.05f);
  EXPECT_NEAR(Data().GetCustomFloat("fire_one_fire"), fire->GetFuel(), 1e-4f) << "saved as it burns";
  ExpectBurning(fire, true);
  EXPECT_TRUE(fire->gameObject()->FindChild("Logs")->active_self());

  // 2.2 hours have now passed against 2 of fuel, so the pit has run out.
  StepSeconds(1.2f);
  ExpectBurning(fire, false);
  EXPECT_FALSE(fire->gameObject()->FindChild("Logs")->active_self()) << "no fuel left to show";
  // The last burning step need not land on exactly 0, so the remainder is kept and compared with
  // itself.
  const float out_fuel = fire->GetFuel();
  StepSeconds(1.f);
  EXPECT_EQ(fire->GetFuel(), out_fuel) << "an unlit fire burns nothing";

  // Taking off the remainder makes the sum exactly wood_add_fuel, the 2 expected in the save. Both
  // checks run before another frame, so AddFuel itself must relight the fire and store the value.
  fire->AddFuel(fire->wood_add_fuel - out_fuel);  // one log on an exactly empty pit
  EXPECT_TRUE(fire->IsOn());
  EXPECT_FLOAT_EQ(Data().GetCustomFloat("fire_one_fire"), 2.f);
  StepFrames(1);
  ExpectBurning(fire, true);

  EXPECT_EQ(Firepit::GetNearest({3, 0, 0}), fire);
  EXPECT_EQ(Firepit::GetNearest({3, 0, 0}, 3.f), nullptr) << "the range is exclusive";
}

TEST_F(FirepitTest, TheFuelLeftComesBackAfterSavingAndAPausedGameBurnsNothing) {
  LoadIsland(kSceneFire);
  StepFrames(1);
  SceneFire()->AddFuel(1.5f);  // 3.5 in all
  StepFrames(1);
  const float saved = SceneFire()->GetFuel();
  EXPECT_NEAR(saved, 3.5f, 0.05f);

  SaveAndReload();
  StepFrames(1);
  Firepit* fire = SceneFire();
  // The start fuel alone would give 2, so a value near 3.5 has to come from the save.
  EXPECT_NEAR(fire->GetFuel(), saved, 0.02f) << "the save wins over the start fuel";
  ExpectBurning(fire, true);

  TheGame::Get()->Pause();
  const float before = fire->GetFuel();
  StepSeconds(1.f);
  EXPECT_EQ(fire->GetFuel(), before);
  TheGame::Get()->Unpause();
}

TEST_F(FirepitTest, ABuiltFireStartsLitAndARestoredOneKeepsItsFuel) {
  LoadIsland("");
  StepFrames(1);
  ConstructionData* def = ConstructionData::Get("campfire");
  Construction* preview = Construction::CreateBuildMode(def, {2, 0, 0});
  ASSERT_NE(preview, nullptr);
  preview->buildable->StartBuild(nullptr);
  StepFrames(2);
  Firepit* fire = preview->GetComponent<Firepit>();
  EXPECT_EQ(fire->GetFuel(), 0.f) << "a preview does not burn";
  EXPECT_FALSE(fire->GetComponent<HeatSource>()->enabled());
  // Finishing the build is what grants the start fuel: 0 before, about 2 a frame later.
  preview->buildable->FinishBuild();
  StepFrames(1);
  EXPECT_NEAR(fire->GetFuel(), 2.f, 0.05f);
  ExpectBurning(fire, true);

  // Built at once, in the same frame it is created.
  Firepit* instant = Construction::Create(def, {-2, 0, 0})->GetComponent<Firepit>();
  StepFrames(1);
  EXPECT_NEAR(instant->GetFuel(), 2.f, 0.05f);
  const std::string uid = instant->GetComponent<Construction>()->GetUID();
  // About 7 in all, far enough from the starting 2 to tell a restored fire from a fresh one.
  instant->AddFuel(5.f);
  StepFrames(1);
  const float saved = instant->GetFuel();

  SaveAndReload();
  StepFrames(1);
  Construction* back = Construction::GetByUID(uid);
  ASSERT_NE(back, nullptr);
  EXPECT_NEAR(back->GetComponent<Firepit>()->GetFuel(), saved, 0.02f);
  // The scene began empty, so these are the two fires built here, each restored once.
  EXPECT_EQ(Firepit::GetAll().size(), 2u);
}

TEST_F(FirepitTest, WithoutUidNothingIsSaved) {
  LoadIsland("");
  Firepit* fire = nullptr;
  Make("Loose", {0, 0, 0}, [&](engine::GameObject* o) { fire = o->AddComponent<Firepit>(); });
  StepFrames(2);
  EXPECT_TRUE(fire->IsOn()) << "placed in the scene: lit with 10";
  EXPECT_EQ(fire->GetFireUID(), "");
  EXPECT_TRUE(Data().unique_floats.empty());
}

}  // namespace
