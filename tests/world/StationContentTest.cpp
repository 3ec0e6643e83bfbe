// The shipped island's stations: the camp's fire burns and warms, the
// supply chest is a storage filled on its first opening, and a weather
// controller picks the day's weather and dims the light with rain.

#include <gtest/gtest.h>

#include "core/PlayerData.h"
#include "core/TheGame.h"
#include "data/ConstructionData.h"
#include "data/GroupData.h"
#include "data/InventoryData.h"
#include "data/TheData.h"
#include "data/WeatherData.h"
#include "engine/content/AssetDatabase.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "player/PlayerCharacter.h"
#include "render/TheRender.h"
#include "ui/StoragePanel.h"
#include "world/ChestAnim.h"
#include "world/Construction.h"
#include "world/Firepit.h"
#include "world/HeatSource.h"
#include "world/Selectable.h"
#include "world/Storage.h"
#include "world/WeatherSystem.h"
#include "world/WorldTest.h"

using namespace Kestrin;

namespace {

// Works on the real content folder and the real "island" scene, so its tests look at objects the
// scene has placed and build further ones only where they compare with something newly
// constructed.
class StationContentTest : public test::WorldTest {
 protected:
  // The order matters: definitions go into the main database first, the registries are filled from
  // them, and only then is the scene loaded, which needs both. Each load problem is added as a
  // non-fatal failure, so one run lists them all.
  void SetUp() override {
    WorldTest::SetUp();
    engine::LoadReport report;
    engine::AssetDatabase::Main().LoadFolder(KESTRIN_SOURCE_CONTENT_DIR, report);
    for (const auto& p : report.problems()) ADD_FAILURE() << p.ToString();
    TheData::LoadRegistries();
    engine::SceneManager::LoadNow("island");
    StepFrames(2);
  }
};

TEST_F(StationContentTest, TheCampFireBurnsWarmsAndIsTaggedAsALitFire) {
  ASSERT_EQ(Firepit::GetAll().size(), 1u);
  Firepit* fire = Firepit::GetAll().front();
  EXPECT_TRUE(fire->IsOn());
  // The two frames of SetUp have already passed, so the fuel may lie up to 0.1 from its starting
  // value.
  EXPECT_NEAR(fire->GetFuel(), fire->start_fuel, 0.1f);
  ASSERT_NE(fire->heat_source, nullptr);
  EXPECT_TRUE(fire->heat_source->enabled());
  // Searching within 1 of the fire's own position shows that the source is registered for lookups,
  // not merely attached to the object.
  EXPECT_EQ(HeatSource::GetNearest(fire->transform()->position(), 1.f), fire->heat_source);
  const GroupData* lit = engine::AssetDatabase::Main().Find<GroupData>("group_fire_lit");
  ASSERT_NE(lit, nullptr);
  EXPECT_TRUE(fire->select->HasGroup(lit));

  // A built campfire is a fire pit too, lit from the start.
  Construction* built = Construction::Create(ConstructionData::Get("campfire"), engine::Vec3(3, 0, -12));
  ASSERT_NE(built, nullptr);
  StepFrames(1);
  ASSERT_NE(built->GetComponent<Firepit>(), nullptr);
  EXPECT_TRUE(built->GetComponent<Firepit>()->IsOn());
}

TEST_F(StationContentTest, TheSupplyChestIsAStorageFilledOnItsFirstVisitAndABuiltBoxStartsEmpty) {
  // With exactly one storage in the scene, front() can only be the supply chest, so no object name
  // is needed.
  ASSERT_EQ(Storage::GetAll().size(), 1u);
  Storage* chest = Storage::GetAll().front();
  InventoryData* contents = chest->GetInventory();
  ASSERT_NE(contents, nullptr);
  EXPECT_EQ(contents->CountItem("empty_bottle"), 1);
  EXPECT_EQ(contents->CountItem("fiber"), 3);

  Construction* box = Construction::Create(ConstructionData::Get("storage_box"), engine::Vec3(3, 0, -12));
  ASSERT_NE(box, nullptr);
  StepFrames(1);
  Storage* built = box->GetComponent<Storage>();
  ASSERT_NE(built, nullptr);
  // An empty inventory and a null one mean different things here: the box must own a storage that
  // can take items, yet hold none.
  ASSERT_NE(built->GetInventory(), nullptr) << "a built box has a uid, so it keeps items";
  EXPECT_TRUE(built->GetInventory()->items.empty());
}

TEST_F(StationContentTest, UsingTheSupplyChestShowsItInThePlayersStoragePanelWithTheLidOpenUntilItCloses) {
  ASSERT_EQ(Storage::GetAll().size(), 1u);
  Storage* chest = Storage::GetAll().front();
  PlayerCharacter* player = PlayerCharacter::Get(0);
  StoragePanel* panel = StoragePanel::Get(0);
  ChestAnim* lid_anim = chest->GetComponent<ChestAnim>();
  ASSERT_TRUE(player && panel && lid_anim && lid_anim->chest_lid);
  engine::Transform* lid = lid_anim->chest_lid->transform();
  // The shut pose is read before the chest is used, because both the open and the closed pose are
  // judged relative to it.
  const engine::Quat shut = lid->local_rotation();
  EXPECT_FALSE(panel->IsVisible());

  // Beside the chest, in front of its lock.
  const engine::Vec3 front = chest->transform()->position() + chest->transform()->forward() * 0.9f;
  // Standing 0.9 along the chest's forward direction keeps the player near enough for the panel to
  // stay open through the 60 frames below.
  player->transform()->SetPosition(front);
  StepFrames(1);
  chest->GetComponent<Selectable>()->Use(player, chest->transform()->position());
  EXPECT_TRUE(panel->IsVisible());
  EXPECT_EQ(panel->GetStorageUID(), chest->GetUID());
  EXPECT_EQ(panel->GetInventory(), chest->GetInventory());
  StepFrames(60);
  ASSERT_TRUE(panel->IsVisible()) << "still within reach";
  // Open means the shut rotation turned by -90 about x. The lid gets 60 frames to swing there and
  // may be off by 1.
  EXPECT_NEAR(engine::Angle(lid->local_rotation(), engine::Euler(-90, 0, 0) * shut), 0.f, 1.f);

  panel->Hide();
  // Hiding the panel does not snap the lid shut at once; it again gets 60 frames to return.
  StepFrames(60);
  EXPECT_NEAR(engine::Angle(lid->local_rotation(), shut), 0.f, 1.f);
}

TEST_F(StationContentTest, TheIslandHasItsWeatherAndRainDimsTheLight) {
  WeatherSystem* weather = WeatherSystem::Get();
  ASSERT_NE(weather, nullptr);
  EXPECT_EQ(weather->weathers.size(), 3u);
  ASSERT_NE(weather->GetCurrentWeather(), nullptr);
  EXPECT_EQ(Data().GetCustomString("weather_island"), weather->GetCurrentWeather()->id);
  WeatherData* rain = weather->GetWeather("rain");
  ASSERT_NE(rain, nullptr);
  // Rain is set directly, so the result does not hang on which weather the day has drawn. No frame
  // is stepped afterwards: the effect, the light and the visual must all answer immediately.
  weather->ChangeWeather(rain);
  EXPECT_TRUE(TheGame::Get()->IsWeather(WeatherEffect::Rain));
  EXPECT_LT(TheRender::GetLightMult(), 1.f);
  EXPECT_NE(weather->current_weather_fx.get(), nullptr);
}

}  // namespace
