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
#include "engine/platform/StoredSettings.h"
#include "player/PlayerCharacterCraft.h"
#include "data/InventoryData.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterCombat.h"
#include "player/PlayerLinks.h"
#include "player/PlayerTestUtil.h"
#include "engine/render/MeshRenderer.h"
#include "shell/MyChcracterManager.h"
#include "ui/ActionProgress.h"
#include "ui/CraftPanel.h"
#include "ui/FirstSessionHints.h"
#include "ui/HudMessage.h"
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

// Runs the real content instead of hand-built widgets: the game, its data and the player are
// placed in a scene, and the HUD is then looked up, not created by the test. Tests change player
// or game state, step frames and read what the widgets show.
class ShippedHUDTest : public test::PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    LoadReport report;
    AssetDatabase::Main().LoadFolder(KESTRIN_SOURCE_CONTENT_DIR, report);
    // Each content problem is reported as a failure without stopping, so one run lists them all.
    for (const auto& p : report.problems()) ADD_FAILURE() << p.ToString();
    Floor();
    scene()->BeginBuild();
    GameObject* go = scene()->CreateObject("Game");
    game = go->AddComponent<TheGame>();
    auto* the_data = go->AddComponent<TheData>();
    // The data assets are assigned inside the batch, so TheData already has them when it wakes at
    // EndBuild.
    the_data->data = AssetDatabase::Main().Find<GameData>("game");
    the_data->assets = AssetDatabase::Main().Find<AssetData>("assets");
    const Template* player_template = AssetDatabase::Main().Find<Template>("player");
    // Fatal, since the template is dereferenced on the next line.
    ASSERT_NE(player_template, nullptr);
    player = player_template->Instantiate(*scene())->GetComponent<PlayerCharacter>();
    scene()->EndBuild();
    CameraRig({0.f, 8.f, -8.f}, {0.f, 1.f, 0.f});
    // The interface is placed by the running scene, so a few frames must pass before PlayerUI can
    // be found.
    Frames(5);
    hud = PlayerUI::Get(0);
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(player, nullptr);
  }

  template <class T>
  T* Find(const std::string& path) {
    // The path is relative to the HUD's own transform, with names separated by slashes. A missing
    // object and a missing component both give null.
    GameObject* go = hud->transform()->Find(path) ? hud->transform()->Find(path)->gameObject() : nullptr;
    return go ? go->GetComponent<T>() : nullptr;
  }

  TheGame* game = nullptr;
  PlayerCharacter* player = nullptr;
  PlayerUI* hud = nullptr;
};

// Writes values straight into the player's saved data, then checks that the widgets pick them up
// within one frame.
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
  // The fraction makes the check meaningful: 42.4 must be shown as the whole number 42.
  data->attributes[AttributeType::Hunger] = 42.4f;
  data->attributes[AttributeType::Heat] = 31.f;
  data->gold = 17;
  PlayerData::Get()->day = 4;
  // The time is in hours: 0.0833 of an hour is 4.998 minutes, so "7:05" also requires the clock to
  // round and not cut off.
  PlayerData::Get()->day_time = 7.0833f;
  Frame();

  auto* hunger = Find<ProgressBar>("Attributes/Hunger");
  auto* heat = Find<ProgressBar>("Attributes/Heat");
  ASSERT_NE(hunger, nullptr);
  ASSERT_NE(heat, nullptr);
  EXPECT_EQ(hunger->current_value, 42);
  EXPECT_EQ(hunger->bar_text->text, "42");
  // Heat's maximum is 40 here, so 31 is checked against a scale of its own.
  EXPECT_EQ(heat->max_value, 40);
  EXPECT_EQ(heat->current_value, 31);
  const std::pair<const char*, AttributeType> bars[] = {{"Health", AttributeType::Health},
                                                        {"Hunger", AttributeType::Hunger},
                                                        {"Thirst", AttributeType::Thirst},
                                                        {"Happiness", AttributeType::Happiness},
                                                        {"Heat", AttributeType::Heat}};
  // Ties each bar's name in the layout to its attribute, and checks that the player really has
  // that attribute.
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
  // Captured by reference, so it has to live until the action ends further down.
  bool done = false;
  player->TriggerProgressAction(2.f, [&] { done = true; });
  auto* ring = player->GetComponentInChildren<ActionProgress>();
  ASSERT_NE(ring, nullptr);
  // The ring is expected to be destroyed later; this reference then reads as null, where a raw
  // pointer would dangle.
  const Ref<GameObject> ring_object(ring->gameObject());
  EXPECT_FLOAT_EQ(ring->duration, 2.f);
  EXPECT_GT(ring->transform()->position().y, 2.f);  // over the head
  Seconds(1.f);
  // One second of two is half the ring. The tolerance of 0.03 equals three frames of 0.02 s, each
  // adding 0.01.
  EXPECT_NEAR(ring->fill->fill_amount, 0.5f, 0.03f);
  // Brings the total to 2.1 s, just past the end, so both the callback and the ring's removal can
  // be checked.
  Seconds(1.1f);
  EXPECT_TRUE(done);
  EXPECT_EQ(ring_object.get(), nullptr);
}

TEST_F(ShippedHUDTest, AHitFlashesTheScreenAndTheWorldStaysClickableBetweenTheWidgets) {
  auto* damage = Find<UIPanel>("DamageFX");
  ASSERT_NE(damage, nullptr);
  // The hit comes first so that the pointer checks below run with the flash on the screen, the
  // case in which a full-screen image could block the world.
  player->Combat()->TakeDamage(1);
  Frame();
  EXPECT_TRUE(damage->IsVisible());
  EXPECT_GT(damage->GetAlpha(), 0.f);

  // The flash, the frost and the bars let the pointer through; only slots
  // and buttons take it.
  for (float x = 280.f; x <= 1000.f; x += 80.f)
    for (float y = 170.f; y <= 600.f; y += 60.f) EXPECT_FALSE(TheUI::IsMouseOverUI({x, y})) << x << ", " << y;
  EXPECT_FALSE(TheUI::IsMouseOverUI({120.f, 640.f}));  // on an attribute bar
  // The counterpart to the grid: a button must take the pointer, or the checks above would pass
  // even with a test that always said no.
  const Vec2 pause = Find<RectTransform>("PauseButton")->GetScreenPosition();
  EXPECT_TRUE(TheUI::IsMouseOverUI(pause));
}

// B with nothing affordable says what the first construction still lacks.
TEST_F(ShippedHUDTest, TheBuildKeyWithNothingAffordableSaysWhatIsMissing) {
  HudMessage* message = HudMessage::Get(0);
  ASSERT_NE(message, nullptr);
  EXPECT_FALSE(message->IsVisible());
  // With one wood in hand the message still asks for one more, so it counts what is missing and
  // not the full cost.
  PlayerData::Get()->GetInventory(InventoryType::Inventory, 0)->AddItemAt("wood", 0, 1, 0.f, "");
  Hold(KeyCode::B, 1);
  Frame();
  // The key must not enter build mode when it has only a message to give.
  EXPECT_FALSE(player->Crafting()->IsBuildMode());
  EXPECT_TRUE(message->IsVisible());
  EXPECT_EQ(message->GetMessage(), "Nothing to build yet. Snare: 1 more Wood, 2 more Fiber") << "the first construction known";
  Seconds(4.f);
  EXPECT_FALSE(message->IsVisible()) << "it goes after a few seconds";
}

// The first session's hints, one at a time until each is done, and never again after.
TEST_F(ShippedHUDTest, FirstSessionHintsGoOneByOneAsTheyAreDone) {
  auto* hints = hud->GetComponentInChildren<FirstSessionHints>();
  ASSERT_NE(hints, nullptr);
  Frame();
  // The hint is compared with the component's own text, so rewording it in the content does not
  // break the test.
  EXPECT_EQ(hints->GetHint(), hints->gather_text);
  EXPECT_TRUE(hints->box->active_self());
  // Having wood completes the gathering hint; the next one follows a frame later.
  PlayerData::Get()->GetInventory(InventoryType::Inventory, 0)->AddItemAt("wood", 0, 1, 0.f, "");
  Frame();
  EXPECT_EQ(hints->GetHint(), hints->build_text);
  // The wood is taken away again, so the gathering condition no longer holds, yet the hint must
  // not go back.
  PlayerData::Get()->GetInventory(InventoryType::Inventory, 0)->RemoveItemAt(0, 1);
  Frame();
  EXPECT_EQ(hints->GetHint(), hints->build_text) << "a hint done stays done";
  PlayerData::Get()->AddConstruction("campfire", "test", Vec3(0.f), QuatIdentity(), 10.f);
  Frame();
  EXPECT_EQ(hints->GetHint(), hints->craft_text);
  // Pausing hides the box without completing the hint; the craft hint is finished only by opening
  // the craft panel below.
  game->Pause();
  Frames(2);
  EXPECT_FALSE(hints->box->active_self()) << "out of the pause menu's way";
  game->Unpause();
  CraftPanel::Get(0)->Show();
  Frame();
  EXPECT_EQ(hints->GetHint(), "");
  EXPECT_FALSE(hints->box->active_self());
  // Completion is written to the stored settings, which is how it can outlast this scene.
  EXPECT_EQ(StoredSettings::GetInt(FirstSessionHints::kCraftKey), 1);
}

// The roster's characters look different on the island: each its own hat and clothes.
TEST_F(ShippedHUDTest, ThePlayersModelWearsTheCharacterChosenInTheRoster) {
  auto* looks = player->GetComponentInChildren<MyChcracterManager>();
  ASSERT_NE(looks, nullptr);
  // Fatal, because the loops below index the head and body lists up to this count.
  ASSERT_EQ(looks->Count(), 3);
  for (int chosen = 0; chosen < looks->Count(); ++chosen) {
    // The choice is changed while the game runs, and one frame must be enough for the model to
    // follow.
    StoredSettings::SetInt(MyChcracterManager::kCurrentKey, chosen);
    Frame();
    // Checks every character for each choice, so a previous look left switched on is caught as
    // well as a missing new one.
    for (int i = 0; i < looks->Count(); ++i) {
      EXPECT_EQ(looks->heads[static_cast<size_t>(i)]->active_self(), i == chosen) << chosen << " " << i;
      EXPECT_EQ(looks->bodies[static_cast<size_t>(i)]->active_self(), i == chosen) << chosen << " " << i;
    }
  }
  // Characters 1 and 2 wear something: a hat and clothes with meshes.
  for (int i = 1; i < looks->Count(); ++i) {
    // Character 2 is the last one chosen above, so character 1's objects are inactive when they
    // are searched here.
    EXPECT_NE(looks->heads[static_cast<size_t>(i)]->GetComponentInChildren<MeshRenderer>(true), nullptr) << i;
    EXPECT_NE(looks->bodies[static_cast<size_t>(i)]->GetComponent<MeshRenderer>(), nullptr) << i;
  }
}

// Distinguishes two states: the black panel already counts as not visible once SetUp has run its
// frames, but it is fully hidden only when its fade has finished, which must happen within the
// next 0.6 s.
TEST_F(ShippedHUDTest, TheSceneFadesInFromBlack) {
  BlackPanel* black = BlackPanel::Get();
  ASSERT_NE(black, nullptr);
  EXPECT_FALSE(black->IsVisible());
  Seconds(0.6f);
  EXPECT_TRUE(black->IsFullyHidden());
}

}  // namespace
