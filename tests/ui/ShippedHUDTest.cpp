// The shipped HUD on a game scene: TheData places the interface, whose
// bars, clock and gold follow the shipped player; a timed action shows the
// progress ring over the player; a hit flashes the screen; and between the
// widgets the pointer reaches the world.

#include <gtest/gtest.h>

#include "core/PlayerCharacterData.h"
#include "core/PlayerData.h"
#include "core/TheGame.h"
#include "data/AssetData.h"
#include "data/GameData.h"
#include "data/TheData.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/Template.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterCombat.h"
#include "player/PlayerLinks.h"
#include "player/PlayerTestUtil.h"
#include "ui/ActionProgress.h"
#include "ui/AttributeBar.h"
#include "ui/BagPanel.h"
#include "ui/BlackPanel.h"
#include "ui/EquipPanel.h"
#include "ui/InventoryPanel.h"
#include "ui/StoragePanel.h"
#include "ui/MixingPanel.h"
#include "ui/PlayerUI.h"
#include "ui/ProgressBar.h"
#include "ui/TheUI.h"
#include "ui/TimeClockUI.h"

using namespace engine;
using namespace Kestrin;

namespace {

class ShippedHUDTest : public test::PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    LoadReport report;
    AssetDatabase::Main().LoadFolder(KESTRIN_SOURCE_CONTENT_DIR, report);
    for (const auto& p : report.problems()) ADD_FAILURE() << p.ToString();
    Floor();
    scene()->BeginBuild();
    GameObject* go = scene()->CreateObject("Game");
    game = go->AddComponent<TheGame>();
    auto* the_data = go->AddComponent<TheData>();
    the_data->data = AssetDatabase::Main().Find<GameData>("game");
    the_data->assets = AssetDatabase::Main().Find<AssetData>("assets");
    const Template* player_template = AssetDatabase::Main().Find<Template>("player");
    ASSERT_NE(player_template, nullptr);
    player = player_template->Instantiate(*scene())->GetComponent<PlayerCharacter>();
    scene()->EndBuild();
    CameraRig({0.f, 8.f, -8.f}, {0.f, 1.f, 0.f});
    Frames(5);
    hud = PlayerUI::Get(0);
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(player, nullptr);
  }

  template <class T>
  T* Find(const std::string& path) {
    GameObject* go = hud->transform()->Find(path) ? hud->transform()->Find(path)->gameObject() : nullptr;
    return go ? go->GetComponent<T>() : nullptr;
  }

  TheGame* game = nullptr;
  PlayerCharacter* player = nullptr;
  PlayerUI* hud = nullptr;
};

TEST_F(ShippedHUDTest, BarsClockAndGoldFollowThePlayer) {
  ASSERT_EQ(hud->GetPlayer(), player);
  // Every item panel of the HUD serves its player.
  EXPECT_EQ(InventoryPanel::Get(0)->parent_ui.get(), hud);
  EXPECT_EQ(EquipPanel::Get(0)->parent_ui.get(), hud);
  EXPECT_NE(BagPanel::Get(0), nullptr);
  EXPECT_NE(StoragePanel::Get(0), nullptr);
  EXPECT_NE(MixingPanel::Get(), nullptr);
  EXPECT_EQ(hud->item_slot_panels.size(), 5u);
  PlayerCharacterData* data = PlayerCharacterData::Get(0);
  data->attributes[AttributeType::Hunger] = 42.4f;
  data->attributes[AttributeType::Heat] = 31.f;
  data->gold = 17;
  PlayerData::Get()->day = 4;
  PlayerData::Get()->day_time = 7.0833f;
  Frame();

  auto* hunger = Find<ProgressBar>("Attributes/Hunger");
  auto* heat = Find<ProgressBar>("Attributes/Heat");
  ASSERT_NE(hunger, nullptr);
  ASSERT_NE(heat, nullptr);
  EXPECT_EQ(hunger->current_value, 42);
  EXPECT_EQ(hunger->bar_text->text, "42");
  EXPECT_EQ(heat->max_value, 40);
  EXPECT_EQ(heat->current_value, 31);
  const std::pair<const char*, AttributeType> bars[] = {{"Health", AttributeType::Health},
                                                        {"Hunger", AttributeType::Hunger},
                                                        {"Thirst", AttributeType::Thirst},
                                                        {"Happiness", AttributeType::Happiness},
                                                        {"Heat", AttributeType::Heat}};
  for (const auto& [name, type] : bars) {
    auto* bar = Find<AttributeBar>(std::string("Attributes/") + name);
    ASSERT_NE(bar, nullptr) << name;
    EXPECT_EQ(bar->attribute, type) << name;
    EXPECT_TRUE(player->Attributes()->HasAttribute(type)) << name;
  }
  EXPECT_EQ(Find<Text>("Gold/Value")->text, "17");
  auto* clock = Find<TimeClockUI>("Clock");
  ASSERT_NE(clock, nullptr);
  EXPECT_EQ(clock->day_txt->text, "DAY 4");
  EXPECT_EQ(clock->time_txt->text, "7:05");
}

TEST_F(ShippedHUDTest, ATimedActionShowsAFillingRingOverThePlayerThatGoesAwayAfter) {
  bool done = false;
  player->TriggerProgressAction(2.f, [&] { done = true; });
  auto* ring = player->GetComponentInChildren<ActionProgress>();
  ASSERT_NE(ring, nullptr);
  const Ref<GameObject> ring_object(ring->gameObject());
  EXPECT_FLOAT_EQ(ring->duration, 2.f);
  EXPECT_GT(ring->transform()->position().y, 2.f);  // over the head
  Seconds(1.f);
  EXPECT_NEAR(ring->fill->fill_amount, 0.5f, 0.03f);
  Seconds(1.1f);
  EXPECT_TRUE(done);
  EXPECT_EQ(ring_object.get(), nullptr);
}

TEST_F(ShippedHUDTest, AHitFlashesTheScreenAndTheWorldStaysClickableBetweenTheWidgets) {
  auto* damage = Find<UIPanel>("DamageFX");
  ASSERT_NE(damage, nullptr);
  player->Combat()->TakeDamage(1);
  Frame();
  EXPECT_TRUE(damage->IsVisible());
  EXPECT_GT(damage->GetAlpha(), 0.f);

  // The flash, the frost and the bars let the pointer through; only slots
  // and buttons take it.
  for (float x = 280.f; x <= 1000.f; x += 80.f)
    for (float y = 170.f; y <= 600.f; y += 60.f) EXPECT_FALSE(TheUI::IsMouseOverUI({x, y})) << x << ", " << y;
  EXPECT_FALSE(TheUI::IsMouseOverUI({120.f, 640.f}));  // on an attribute bar
  const Vec2 pause = Find<RectTransform>("PauseButton")->GetScreenPosition();
  EXPECT_TRUE(TheUI::IsMouseOverUI(pause));
}

TEST_F(ShippedHUDTest, TheSceneFadesInFromBlack) {
  BlackPanel* black = BlackPanel::Get();
  ASSERT_NE(black, nullptr);
  EXPECT_FALSE(black->IsVisible());
  Seconds(0.6f);
  EXPECT_TRUE(black->IsFullyHidden());
}

}  // namespace
