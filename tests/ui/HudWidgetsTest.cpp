// The small HUD widgets: progress bars jumping and rolling, attribute bars
// following the player's values, the day clock, the progress ring and the
// black fade.

#include <gtest/gtest.h>

#include <string>

#include "core/PlayerCharacterData.h"
#include "core/PlayerData.h"
#include "core/TheGame.h"
#include "engine/core/Log.h"
#include "engine/platform/StoredSettings.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "player/PlayerCharacter.h"
#include "ui/ActionProgress.h"
#include "ui/AttributeBar.h"
#include "ui/BlackPanel.h"
#include "ui/HudTestUtil.h"
#include "ui/PlayerUI.h"
#include "ui/ProgressBar.h"
#include "ui/TimeClockUI.h"

using namespace engine;
using namespace Kestrin;

namespace {

class HudWidgetsTest : public test::HudTest {
 protected:
  // A bar under the HUD with its fill image and number.
  ProgressBar* Bar(AttributeType attribute, bool with_attribute_bar) {
    scene()->BeginBuild();
    GameObject* go = scene()->CreateObject("Bar", hud->gameObject());
    go->AddComponent<RectTransform>();
    bar_fill = scene()->CreateObject("Fill", go)->AddComponent<Image>();
    bar_text = scene()->CreateObject("Value", go)->AddComponent<Text>();
    // Without this component nothing ties the bar to a player, and the test sets its values by
    // hand.
    if (with_attribute_bar) go->AddComponent<AttributeBar>()->attribute = attribute;
    ProgressBar* bar = go->AddComponent<ProgressBar>();
    bar->bar_fill = bar_fill;
    bar->bar_text = bar_text;
    scene()->EndBuild();
    return bar;
  }

  // Each call to Bar replaces both pointers, so after two calls they belong to the second bar.
  Image* bar_fill = nullptr;
  Text* bar_text = nullptr;
};

TEST_F(HudWidgetsTest, AProgressBarJumpsToAValueOrRollsTowardItOverTwoSeconds) {
  ProgressBar* bar = Bar(AttributeType::None, false);
  bar->SetValue(20);
  Frame();
  EXPECT_FLOAT_EQ(bar_fill->fill_amount, 0.2f);
  EXPECT_EQ(bar_text->text, "20");

  bar->SetValueRoll(80);
  Seconds(1.f);
  // Rolling from 20 to 80 in two seconds is 30 a second, so the bar stands at about 50 after one.
  EXPECT_NEAR(bar->current_value, 50, 1);
  EXPECT_NEAR(bar_fill->fill_amount, 0.5f, 0.01f);
  // Slightly more than the remaining second, so rounding in the frame times cannot leave the roll
  // unfinished.
  Seconds(1.1f);
  EXPECT_EQ(bar->current_value, 80);
  EXPECT_EQ(bar_text->text, "80");
  EXPECT_NEAR(bar_fill->fill_amount, 0.8f, 1e-5f);

  bar->SetMin(50);
  bar->SetMax(100);
  Frame();
  // The fill is measured from the minimum: (80 - 50) / (100 - 50) = 0.6.
  EXPECT_NEAR(bar_fill->fill_amount, 0.6f, 1e-5f);
  // An empty range shows an empty bar, not a division by zero.
  bar->SetMax(50);
  Frame();
  EXPECT_FLOAT_EQ(bar_fill->fill_amount, 0.f);
}

TEST_F(HudWidgetsTest, AttributeBarsFollowThePlayersValueAndMaximumRoundedHalfToEven) {
  // This bar is built before the player exists and the heat bar after, so both orders have to end
  // with a bar that follows the player.
  ProgressBar* hunger = Bar(AttributeType::Hunger, true);
  MakePlayer();
  ProgressBar* heat_bar = Bar(AttributeType::Heat, true);
  Frame();
  EXPECT_EQ(hunger->max_value, 100);
  EXPECT_EQ(hunger->current_value, 100);
  EXPECT_EQ(heat_bar->max_value, 40);
  EXPECT_EQ(heat_bar->current_value, 25);
  EXPECT_FLOAT_EQ(heat_bar->GetFill(), 25.f / 40.f);

  PlayerCharacterData* data = PlayerCharacterData::Get(0);
  const struct {
    float value;
    int shown;
  } cases[] = {{50.5f, 50}, {51.5f, 52}, {51.4f, 51}, {0.f, 0}};
  // The two halves settle the rounding: 50.5 goes down to 50 and 51.5 up to 52, each to the even
  // neighbour. Plain rounding up would show 51 for the first.
  for (const auto& c : cases) {
    data->attributes[AttributeType::Hunger] = c.value;
    Frame();
    EXPECT_EQ(hunger->current_value, c.shown) << c.value;
    // The pointer belongs to the heat bar, which was built last, so its number must stay correct
    // while hunger changes.
    EXPECT_EQ(bar_text->text, std::to_string(heat_bar->current_value));
  }
}

TEST_F(HudWidgetsTest, TheClockShowsTheDayAndTheTimeWithADialTurningBackAfterNoon) {
  scene()->BeginBuild();
  GameObject* go = scene()->CreateObject("Clock", hud->gameObject());
  auto* clock = go->AddComponent<TimeClockUI>();
  clock->day_txt = scene()->CreateObject("Day", go)->AddComponent<Text>();
  clock->time_txt = scene()->CreateObject("Time", go)->AddComponent<Text>();
  clock->clock_fill = scene()->CreateObject("Dial", go)->AddComponent<Image>();
  scene()->EndBuild();
  game->SetEnabled(false);  // the clock holds still

  // Up to and including noon the dial fills clockwise by hours / 12. After noon it empties the
  // other way: 13.5 gives 1 - 1.5 / 12 = 0.875.
  const struct {
    int day;
    float day_time;
    const char* day_text;
    const char* time_text;
    float fill;
    bool clockwise;
  } cases[] = {
      {4, 7.0833f, "DAY 4", "7:05", 7.0833f / 12.f, true},
      {1, 0.f, "DAY 1", "0:00", 0.f, true},
      {2, 12.f, "DAY 2", "12:00", 1.f, true},
      {3, 13.5f, "DAY 3", "13:30", 0.875f, false},
      {12, 9.75f, "DAY 12", "9:45", 9.75f / 12.f, true},
      {5, 18.999f, "DAY 5", "18:59", 1.f - 6.999f / 12.f, false},
  };
  for (const auto& c : cases) {
    PlayerData::Get()->day = c.day;
    PlayerData::Get()->day_time = c.day_time;
    Frame();
    EXPECT_EQ(clock->day_txt->text, c.day_text);
    EXPECT_EQ(clock->time_txt->text, c.time_text) << c.day_time;
    EXPECT_NEAR(clock->clock_fill->fill_amount, c.fill, 1e-5f) << c.day_time;
    EXPECT_EQ(clock->clock_fill->fill_clockwise, c.clockwise) << c.day_time;
  }
}

TEST_F(HudWidgetsTest, TheClockKeepsTheDayCountsOfTheShellsRewards) {
  game->SetEnabled(false);
  PlayerData::Get()->day = 3;
  LogCapture log;
  scene()->BeginBuild();
  auto* clock = scene()->CreateObject("Clock", hud->gameObject())->AddComponent<TimeClockUI>();
  scene()->EndBuild();
  Frames(6);
  EXPECT_EQ(clock->curentDay, 3);
  // The field counts one more than the stored value: on day 3 it holds 4 while the settings keep
  // 3.
  EXPECT_EQ(clock->totalDays, 4);
  // The default of -1 tells a missing key apart from a stored count.
  EXPECT_EQ(StoredSettings::GetInt("TotalDays", -1), 3);
  EXPECT_TRUE(log.Contains("TotaDays : 4"));
  EXPECT_FALSE(StoredSettings::HasKey("ClaimedReward0"));

  // The reward must still be unclaimed on day 3 and claimed by day 21, with one frame enough to
  // notice the change.
  PlayerData::Get()->day = 21;
  Frame();
  EXPECT_EQ(StoredSettings::GetInt("ClaimedReward0"), 1);
  EXPECT_TRUE(clock->isClaimed);
}

TEST_F(HudWidgetsTest, AManualRingShowsItsValueAndStays) {
  scene()->BeginBuild();
  GameObject* go = scene()->CreateObject("Ring");
  auto* ring = go->AddComponent<ActionProgress>();
  ring->fill = scene()->CreateObject("Fill", go)->AddComponent<Image>();
  ring->manual = true;
  ring->manual_value = 0.3f;
  // Much shorter than the half second waited below, so only the manual flag can be keeping the
  // ring alive.
  ring->duration = 0.1f;
  scene()->EndBuild();
  // The reference turns null once the object is destroyed, while the plain pointer would be left
  // dangling at the last check.
  const Ref<GameObject> alive(go);
  Seconds(0.5f);
  EXPECT_FALSE(go->IsDestroying());
  EXPECT_FLOAT_EQ(ring->fill->fill_amount, 0.3f);
  ring->manual = false;
  // Progress counts from here: half of the new second gives 0.5, so the time spent in manual mode
  // must not be included.
  ring->SetDuration(1.f);
  Seconds(0.5f);
  EXPECT_NEAR(ring->fill->fill_amount, 0.5f, 0.03f);
  // 1.1 s in all since the new duration was set, so the ring has run out and removed its object.
  Seconds(0.6f);
  EXPECT_EQ(alive.get(), nullptr);
}

// The black fade on its own canvas with the game loop.
class BlackPanelTest : public test::PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    scene()->BeginBuild();
    scene()->CreateObject("Game")->AddComponent<TheGame>();
    GameObject* canvas = scene()->CreateObject("UI");
    canvas->AddComponent<Canvas>();
    GameObject* go = scene()->CreateObject("Black", canvas);
    go->AddComponent<RectTransform>();
    go->AddComponent<CanvasGroup>();
    text = scene()->CreateObject("Text", go)->AddComponent<Text>();
    // Deliberately not empty, so the test can see that the panel clears the text it was built
    // with.
    text->text = "authored";
    black = go->AddComponent<BlackPanel>();
    black->text = text;
    scene()->EndBuild();
  }
  BlackPanel* black = nullptr;
  Text* text = nullptr;
};

TEST_F(BlackPanelTest, AGameStartsFromBlackAndFadesInAndTextComesAndGoesWithThePanel) {
  EXPECT_EQ(BlackPanel::Get(), black);
  EXPECT_EQ(text->text, "");
  Frame();
  // IsVisible tells whether the panel is meant to be shown, not what is on screen. It is already
  // false here while the alpha is still above 0.9; IsFullyHidden waits for the fade to end.
  EXPECT_FALSE(black->IsVisible());
  EXPECT_GT(black->GetAlpha(), 0.9f);  // shown at once, fading out
  Seconds(0.5f);
  EXPECT_TRUE(black->IsFullyHidden());

  black->ShowText("Loading", true);
  EXPECT_TRUE(black->IsFullyVisible());
  EXPECT_EQ(text->text, "Loading");
  black->Hide();
  // The text goes at once with the call to Hide, before the panel behind it has faded.
  EXPECT_EQ(text->text, "");
  EXPECT_GT(black->GetAlpha(), 0.9f);
  Seconds(0.5f);
  EXPECT_TRUE(black->IsFullyHidden());
}

}  // namespace
