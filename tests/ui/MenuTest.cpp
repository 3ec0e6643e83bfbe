// The pause and game-over menus: pausing stops the clock and the menu takes
// the keys; saving under a typed name (and refusing names that cannot be
// files, with the reason), loading, new games, quitting with a save, the
// sound settings, and a gamepad walking every button of the pause menu.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/PlayerCharacterData.h"
#include "core/PlayerData.h"
#include "core/SaveSystem.h"
#include "core/TheGame.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/App.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerControls.h"
#include "ui/GameOverPanel.h"
#include "ui/MenuButton.h"
#include "ui/MenuTestUtil.h"
#include "ui/PausePanel.h"
#include "ui/TheUI.h"
#include "ui/UISlotPanel.h"

using namespace engine;
using namespace Kestrin;

namespace {

// Drives the pause menu through injected keys and clicks. Pause has to come before clicks on the
// menu's widgets. The ASSERT checks inside the helpers end only the helper that holds them, so
// after a failed one the test body still runs on.
class PauseMenuTest : public test::MenuTest {
 protected:
  // Looks the current data up on each call, so a test that loads or starts a new game reads
  // whatever state is current by then and not a reference taken earlier.
  PlayerData& Data() { return *PlayerData::Get(); }
  void Pause() {
    PressKey(KeyCode::Escape);
    Frame();  // the menu shows on the frame after the pause
    ASSERT_TRUE(game->IsPausedByPlayer());
    ASSERT_TRUE(menu->IsVisible());
  }
  // Goes through focus and key input as a player would. Tests that only need a given text in the
  // field call SetText instead, which skips both.
  void TypeName(const std::string& name) {
    ClickOn(field->gameObject());
    ASSERT_TRUE(field->IsFocused());
    Type(name);
  }
  // Relies on pause_buttons and kPauseCommands sharing one order. An unknown command gives
  // nullptr, which the callers dereference straight away, so pass only names from that list.
  MenuButton* ButtonFor(const std::string& command) const {
    for (size_t i = 0; i < kPauseCommands.size(); ++i)
      if (kPauseCommands[i] == command) return pause_buttons[i];
    return nullptr;
  }
};

TEST_F(PauseMenuTest, PausingStopsTheClockAndTheMenuTakesTheKeysUntilResume) {
  MakePlayer();
  Frames(5);
  // Read while the game still runs, so that paused_at being greater proves the clock was moving
  // before the pause froze it.
  const float before = Data().day_time;
  Pause();
  const float paused_at = Data().day_time;
  EXPECT_GT(paused_at, before);
  Seconds(2.f);
  EXPECT_FLOAT_EQ(Data().day_time, paused_at);
  EXPECT_FALSE(player->IsControlsEnabled());
  EXPECT_TRUE(ui->IsMenuOpened());
  EXPECT_EQ(field->GetText(), Data().filename) << "the field offers the current save's name";

  // A pad takes the menu's focus, the cursor on its starting button.
  PlayerControls::Get(0)->gamepad_controls = true;
  // The switch to pad controls is a plain field write; the menu takes focus when the next frame
  // runs.
  Frame();
  EXPECT_EQ(UISlotPanel::GetFocusedPanel(), menu);
  EXPECT_EQ(pause_buttons[0]->selection, 0);

  ClickOn(ButtonFor("Resume")->gameObject());
  EXPECT_FALSE(game->IsPausedByPlayer());
  Frames(3);
  EXPECT_GT(Data().day_time, paused_at);
  EXPECT_TRUE(player->IsControlsEnabled());
  EXPECT_EQ(UISlotPanel::GetFocusedPanel(), nullptr);
}

TEST_F(PauseMenuTest, SavesUnderATypedNameAndRefusesNamesThatCannotBeFilesSayingWhy) {
  MakePlayer();
  Frame();
  Pause();
  TypeName("mine");
  EXPECT_EQ(field->GetText(), "mine") << "the first keys replace the offered name";
  // Escape while typing ends the typing, not the pause.
  PressKey(KeyCode::Escape);
  EXPECT_FALSE(field->IsFocused());
  EXPECT_TRUE(game->IsPausedByPlayer());
  ClickOn(ButtonFor("Save")->gameObject());
  EXPECT_TRUE(SaveSystem::DoesFileExist("mine"));
  EXPECT_EQ(PlayerData::GetLastSave(), "mine");
  EXPECT_EQ(message->text, "Saved as \"mine\"");

  // The reason names one character even where several are unfit: "../x" holds both a dot and a
  // slash, and the dot is reported.
  const struct {
    const char* name;
    const char* reason;
  } refused[] = {
      {"../x", "the name may not hold \".\""},
      {"a/b", "the name may not hold \"/\""},
      {"   ", "the name is only spaces"},
  };
  for (const auto& r : refused) {
    field->SetText(r.name);
    ClickOn(ButtonFor("Save")->gameObject());
    EXPECT_EQ(message->text, std::string("Cannot save as \"") + r.name + "\": " + r.reason);
  }
  // Joined to the data folder, "../x" would land one level up, so that is where a stray file would
  // show.
  EXPECT_FALSE(std::filesystem::exists(data_dir.parent_path() / "x.kestrin"));
  // A refused save must also leave the remembered name alone, or a later new game would take over
  // the bad one.
  EXPECT_EQ(PlayerData::GetLastSave(), "mine");
}

TEST_F(PauseMenuTest, LoadBringsBackTheNamedSaveAndSaysSoWhenThereIsNone) {
  MakePlayer();
  Frame();
  // Day 3 goes into the save and day 9 exists only in memory, so the day alone tells which state
  // is current.
  Data().day = 3;
  Pause();
  TypeName("mine");
  ClickOn(ButtonFor("Save")->gameObject());
  Data().day = 9;  // played on, not saved

  field->SetText("nothing");
  ClickOn(ButtonFor("Load")->gameObject());
  EXPECT_EQ(message->text, "There is no save named \"nothing\"");
  field->SetText("../x");
  ClickOn(ButtonFor("Load")->gameObject());
  EXPECT_EQ(message->text, "Cannot load \"../x\": the name may not hold \".\"");
  // Longer than the one-second blackout, so a load wrongly started by either refused name would
  // have finished and changed the day by now.
  Seconds(1.5f);
  EXPECT_EQ(Data().day, 9);

  field->SetText("mine");
  ClickOn(ButtonFor("Load")->gameObject());
  EXPECT_TRUE(menu->IsBusy());
  Seconds(0.5f);
  EXPECT_EQ(Data().day, 9) << "the screen goes black for a second first";
  // Together with the half second above this makes 1.2 seconds, just past the blackout, so the
  // load has happened.
  Seconds(0.7f);
  EXPECT_EQ(Data().day, 3);
  EXPECT_EQ(Data().filename, "mine");
}

TEST_F(PauseMenuTest, NewGameStartsAFreshStateUnderTheLastSavesName) {
  MakePlayer();
  Frame();
  Data().day = 5;
  // Makes "mine" the last save, the name the new game is expected to carry over, while day 5 must
  // not survive.
  ASSERT_TRUE(game->Save("mine"));
  Pause();
  ClickOn(ButtonFor("NewGame")->gameObject());
  ClickOn(ButtonFor("NewGame")->gameObject());  // a second click changes nothing
  Seconds(1.2f);
  EXPECT_TRUE(Data().IsNewGame());
  EXPECT_EQ(Data().day, 1);
  EXPECT_EQ(Data().filename, "mine");
}

TEST_F(PauseMenuTest, QuitAsksTheAppToStopAndTheGameSavesOnTheWayOutUnlessThePlayerIsDead) {
  MakePlayer();
  Frame();
  ASSERT_TRUE(game->Save("mine"));
  // Moved after the save, so this position can be in the file only if quitting wrote it again.
  player->transform()->SetPosition(Vec3(4.f, 0.f, 2.f));
  Pause();
  ClickOn(ButtonFor("Quit")->gameObject());
  EXPECT_TRUE(App::quit_requested());
  // The button only raises the quit request; the save happens in this notification, which the test
  // has to send itself.
  App::NotifyQuit(scene());
  PlayerData* saved = PlayerData::Load("mine");
  ASSERT_NE(saved, nullptr);
  EXPECT_LT(Distance(Vec3(saved->GetPlayerCharacter(0)->position), Vec3(4.f, 0.f, 2.f)), 0.5f);

  // Going to the background saves too; a dead player's game is left as it was saved.
  SaveSystem::DeleteFile("mine");
  App::NotifyPause(scene(), true);
  EXPECT_TRUE(SaveSystem::DoesFileExist("mine"));
  SaveSystem::DeleteFile("mine");
  player->Kill();
  App::NotifyQuit(scene());
  App::NotifyPause(scene(), true);
  EXPECT_FALSE(SaveSystem::DoesFileExist("mine"));
}

TEST_F(PauseMenuTest, TheSoundToggleTreatsAnyVolumeAboveATenthAsOnAndTheSettingsStepVolumes) {
  MakePlayer();
  Frame();
  // The last two rows close in on the threshold: 0.05 counts as off and goes to 1, 0.11 counts as
  // on and goes to 0.
  const struct {
    float before, after;
  } toggles[] = {{1.f, 0.f}, {0.f, 1.f}, {0.05f, 1.f}, {0.11f, 0.f}};
  for (const auto& t : toggles) {
    Data().master_volume = t.before;
    menu->OnClickMusicToggle();
    EXPECT_FLOAT_EQ(Data().master_volume, t.after) << t.before;
  }

  Pause();
  ClickOn(ButtonFor("Settings")->gameObject());
  EXPECT_TRUE(settings->IsVisible());
  EXPECT_FALSE(pause_buttons[0]->IsVisible()) << "the main buttons make way";
  // A step is 0.1, so going up from 0.95 would give 1.05 and has to be held at 1.
  Data().music_volume = 0.95f;
  menu->RunUICommand("VolumeUp", "music");
  EXPECT_FLOAT_EQ(Data().music_volume, 1.f);
  // Twelve steps of 0.1 add up to more than the full range, so the volume must stop at 0 and not
  // go negative.
  for (int i = 0; i < 12; ++i) menu->RunUICommand("VolumeDown", "sfx");
  EXPECT_FLOAT_EQ(Data().sfx_volume, 0.f);
  menu->RunUICommand("VolumeDown", "music");
  // Shows that the limited value was stored: 1 less a step is 0.9, whereas an unlimited 1.05 would
  // have come down to 0.95.
  EXPECT_NEAR(Data().music_volume, 0.9f, 1e-5f);
  menu->OnClickCloseSettings();
  EXPECT_TRUE(pause_buttons[0]->IsVisible());
}

TEST_F(PauseMenuTest, GoingHomeGivesTheNextSceneNormalTime) {
  MakePlayer();
  Frame();
  Pause();
  Time::time_scale = 0.5f;  // slowed by the shell: the black second takes two
  menu->OnClickGoHome();
  // At half speed this is 0.75 of the black second, so the scale must still be untouched. The
  // further second below brings it to 1.25, past the change of scene.
  Seconds(1.5f);
  EXPECT_FLOAT_EQ(Time::time_scale, 0.5f);
  Seconds(1.f);
  EXPECT_FLOAT_EQ(Time::time_scale, 1.f);
}

// A gamepad pauses, walks the menu top to bottom and back, and presses.
TEST_F(PauseMenuTest, AGamepadReachesEveryButtonOfThePauseMenuInOrder) {
  MakePlayer();
  PlayerControls* controls = PlayerControls::Get(0);
  controls->LinkGamepad(0);
  // Press and release take a frame each, so that every call counts as a new press and not as one
  // button held down.
  auto press = [&](GamepadButton b) {
    Frame([&] { Input::InjectGamepadButton(0, b, true); });
    Frame([&] { Input::InjectGamepadButton(0, b, false); });
  };
  // This one press does two things: it switches the controls over to the pad and pauses the game.
  press(GamepadButton::Start);
  ASSERT_TRUE(controls->IsGamePad());
  ASSERT_TRUE(game->IsPausedByPlayer());
  Frame();
  EXPECT_EQ(UISlotPanel::GetFocusedPanel(), menu);
  MenuButton* leader = pause_buttons[0];
  ASSERT_TRUE(leader->is_leader);
  ASSERT_EQ(leader->group_list.size(), kPauseCommands.size());

  std::vector<std::string> visited;
  // Notes the selected row before moving down, so the last round presses down on the last row and
  // tests that the selection does not wrap.
  for (size_t i = 0; i < kPauseCommands.size(); ++i) {
    visited.push_back(leader->group_list[static_cast<size_t>(leader->selection)]->gameObject()->name);
    press(GamepadButton::DPadDown);
  }
  EXPECT_EQ(visited, kPauseCommands);
  EXPECT_EQ(leader->selection, static_cast<int>(kPauseCommands.size()) - 1) << "down on the last stays";

  // The left stick steps once per push, whatever its hold.
  for (int i = 0; i < 5; ++i) {
    // A positive LeftY moves up the menu. The centred frame after it ends the push, so five rounds
    // make five steps up from the last row.
    Frame([&] { Input::InjectGamepadAxis(0, GamepadAxis::LeftY, 0.9f); });
    Frame([&] { Input::InjectGamepadAxis(0, GamepadAxis::LeftY, 0.f); });
  }
  ASSERT_EQ(kPauseCommands[static_cast<size_t>(leader->selection)], "Save");
  press(GamepadButton::A);
  EXPECT_TRUE(SaveSystem::DoesFileExist(Data().filename));
  press(GamepadButton::DPadUp);
  press(GamepadButton::DPadUp);
  EXPECT_EQ(leader->selection, 0) << "up on the first stays";
  // The selection is back on the first row, Resume, so accepting it ends the pause.
  press(GamepadButton::A);
  EXPECT_FALSE(game->IsPausedByPlayer());

  // Unplugged, the controls go back to keys at once.
  Frame([] { Input::InjectGamepadConnected(0, false); });
  EXPECT_FALSE(controls->IsGamePad());
}

// The parameter names the button to choose, and each value runs as a test of its own with a fresh
// fixture.
class GameOverMenuTest : public test::MenuTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(GameOverMenuTest, TheGameOverMenuLoadsTheLastSaveOrStartsANewGame) {
  const std::string choice = GetParam();
  MakePlayer();
  Frame();
  // Day 4 is saved, day 6 is lost with the death and a new game begins at day 1, so each outcome
  // has its own number.
  PlayerData::Get()->day = 4;
  ASSERT_TRUE(game->Save("mine"));
  PlayerData::Get()->day = 6;
  player->Kill();
  Seconds(2.5f);
  ASSERT_TRUE(over->IsVisible());
  PressKey(KeyCode::Escape);
  EXPECT_FALSE(game->IsPausedByPlayer()) << "the pause key does nothing once the game is over";
  EXPECT_FALSE(menu->IsVisible());

  // Any parameter other than "Load" picks the new game button, here and in the checks below.
  ClickOn((choice == "Load" ? over_load : over_new)->gameObject());
  Seconds(1.2f);
  const PlayerData* data = PlayerData::Get();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->filename, "mine");
  if (choice == "Load") {
    EXPECT_EQ(data->day, 4);
    EXPECT_FALSE(data->IsNewGame());
  } else {
    EXPECT_EQ(data->day, 1);
    EXPECT_TRUE(data->IsNewGame());
  }
}

// A further value here would take the new game branch unless the test body learns to tell it
// apart.
INSTANTIATE_TEST_SUITE_P(Choices, GameOverMenuTest, ::testing::Values("Load", "NewGame"));

}  // namespace

// A text field as a row of a menu driven by a pad: accept gives it the
// keyboard, the menu keeps still while it is typed into, and the return
// that ends the edit is not taken for another accept.
class MenuFieldRowTest : public test::MenuTest {};

TEST_F(MenuFieldRowTest, AcceptTypesIntoTheFieldRowAndReturnHandsTheKeysBackToTheMenu) {
  MakePlayer();
  PlayerControls* controls = PlayerControls::Get(0);
  controls->LinkGamepad(0);
  scene()->BeginBuild();
  GameObject* row = scene()->CreateObject("Seed", ui->gameObject());
  row->AddComponent<RectTransform>()->anchored_position = Vec2(0.f, 30.f);
  auto* seed = row->AddComponent<InputField>();
  // The field and the menu button share one object, which is what lets accept on this row hand the
  // keyboard to the field.
  auto* row_button = row->AddComponent<MenuButton>();
  row_button->group = "island";
  row_button->starting = true;
  GameObject* go = scene()->CreateObject("Go", ui->gameObject());
  go->AddComponent<RectTransform>()->anchored_position = Vec2(0.f, -30.f);
  int pressed = 0;
  go->AddComponent<engine::Button>()->onClick.Subscribe([&pressed] { ++pressed; });
  go->AddComponent<MenuButton>()->group = "island";
  scene()->EndBuild();
  auto press = [&](GamepadButton b) {
    Frame([&] { Input::InjectGamepadButton(0, b, true); });
    Frame([&] { Input::InjectGamepadButton(0, b, false); });
  };
  // The group gathers under its leader once a frame has run; before that, group_list cannot be
  // relied on.
  Frame();
  ASSERT_TRUE(row_button->is_leader);
  ASSERT_EQ(row_button->group_list.size(), 2u);

  press(GamepadButton::A);
  ASSERT_TRUE(seed->IsFocused());
  Type("77");
  press(GamepadButton::DPadDown);
  EXPECT_EQ(row_button->selection, 0) << "the menu keeps still while the field is typed into";
  PressKey(KeyCode::Return);
  // Leaves a few frames for the same return to be taken as an accept, which would focus the field
  // again.
  Frames(3);
  EXPECT_FALSE(seed->IsFocused()) << "the return that ended the edit gave the field the keys again";
  EXPECT_EQ(seed->GetText(), "77");

  // The same press that was ignored during typing now moves from the field at 0 to Go at 1, so the
  // menu has its keys back.
  press(GamepadButton::DPadDown);
  EXPECT_EQ(row_button->selection, 1);
  press(GamepadButton::A);
  EXPECT_EQ(pressed, 1);
  EXPECT_FALSE(seed->IsFocused());
}
