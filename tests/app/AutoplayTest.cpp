/*
 * Drives the script bot frame by frame against a small scene and checks the input it produces, the
 * errors it reports and when it ends. The fixture parses a script, hands over its commands and
 * supplies two callbacks: one finds objects by name, the other projects world points to the
 * screen. Each frame opens a new input frame and lets the bot act in it, so keys, pointer and text
 * can be read straight from Input afterwards. Input is global state, hence the resets before and
 * after each test.
 */
#include <gtest/gtest.h>

#include "Autoplay.h"
#include "TestUtil.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

using kestrin_app::Autoplay;
using engine::Input;
using engine::KeyCode;

namespace {
class AutoplayTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Input::Reset();
    // Comes after the base set-up, which unloads the current scene.
    engine::SceneManager::CreateScene("bot");
  }
  void TearDown() override {
    Input::Reset();
    EngineTest::TearDown();
  }
  // Can be called again within a test. Each call puts back the default find and project, so a
  // test's own versions must be assigned after it.
  void Load(const std::string& script) {
    std::vector<Autoplay::Command> commands;
    std::string error;
    ASSERT_TRUE(Autoplay::Parse(script, commands, error)) << error;
    bot.SetCommands(std::move(commands));
    bot.find = [](const std::string& name) { return engine::SceneManager::GetCurrentScene()->Find(name); };
    // A flat camera at 10 pixels a unit: (3, 0, 4) lands on (30, 40). Points below y = 0 count as
    // off screen.
    bot.project = [](const engine::Vec3& p, engine::Vec2& out) {
      out = engine::Vec2(p.x * 10.f, p.z * 10.f);
      return p.y >= 0.f;
    };
  }
  // One frame as the game runs it.
  void Frame() {
    // Starts the input frame before the bot acts, so that its presses are the ones that read as
    // new. The scene is not stepped here; a test that destroys an object calls StepFrames itself.
    Input::BeginFrame();
    bot.Frame(1.f / 60.f);
  }
  Autoplay bot;
};
}  // namespace

TEST_F(AutoplayTest, BadScriptsNameTheLine) {
  struct Case {
    const char* script;
    const char* error;
  };
  for (const Case& c : {Case{"wait 1\njump", "line 2: unknown command \"jump\""},
                        Case{"# fine\n\nwait x", "line 3: \"x\" is not a number of seconds"},
                        Case{"key flap", "line 1: unknown key \"flap\""},
                        Case{"hold w", "line 1: \"hold\" takes 2 argument(s)"},
                        Case{"point 1 2", "line 1: a world point needs three numbers"},
                        Case{"quit now", "line 1: \"quit\" takes 0 argument(s)"},
                        Case{"wait 1\nskip_menu", "line 2: \"skip_menu\" must be the first command"}}) {
    std::vector<Autoplay::Command> out;
    std::string error;
    EXPECT_FALSE(Autoplay::Parse(c.script, out, error)) << c.script;
    EXPECT_EQ(error, c.error);
  }
}

TEST_F(AutoplayTest, KeysAreDownForOneFrameOrForTheHeldTime) {
  Load("key space\nhold w 0.1\nquit");
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  Frame();
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
  int held = 0;
  // W went down in the frame before, so held counts the frames until it reads as up: six of 1/60 s
  // make 0.1 s. The cap of 100 stops the loop if the key is never released.
  while (Input::GetKey(KeyCode::W) && held < 100) {
    Frame();
    ++held;
  }
  EXPECT_EQ(held, 6);  // 0.1 s at 60 frames a second
  // No further frame has run, so the quit must follow in the same frame that lets go of W.
  EXPECT_TRUE(bot.quit_requested());
  EXPECT_FALSE(bot.failed());
}

TEST_F(AutoplayTest, ClickPointsAtTheObjectFirst) {
  engine::GameObject* tree = engine::SceneManager::GetCurrentScene()->CreateObject("Tree");
  tree->transform()->SetPosition(engine::Vec3(3, 0, 4));
  Load("click Tree\nwait_gone Tree 1\nclick Tree");
  Frame();
  EXPECT_EQ(Input::mouse_position(), engine::Vec2(30, 40));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  Frame();
  EXPECT_FALSE(Input::GetMouseButton(0));
  engine::Destroy(tree);
  // The destroyed tree leaves the scene in this step. The two bot frames after it give the wait
  // time to end and the second click time to fail.
  StepFrames(1);
  Frame();
  Frame();
  ASSERT_TRUE(bot.failed());
  EXPECT_EQ(bot.error(), "line 3 (click Tree): no object \"Tree\"");
  // A click that finds no target must not press the button.
  EXPECT_FALSE(Input::GetMouseButton(0));
}

// A script may begin by skipping the main menu; typed text waits for a
// field to take the keyboard, and fails without one.
TEST_F(AutoplayTest, SkipMenuOpensAScriptAndTypedTextWaitsForAField) {
  Load("skip_menu\ntype my save\ntype more");
  EXPECT_TRUE(bot.skips_menu());
  Frame();
  Frame();
  // After two frames without a field the text is still pending, neither typed nor failed.
  EXPECT_EQ(Input::input_string(), "");
  Input::StartTextInput();
  Frame();
  EXPECT_EQ(Input::input_string(), "my save");
  Input::StopTextInput();
  // Allows up to 1.5 s for the second text to give up, now that the field is closed.
  for (int i = 0; i < 90 && !bot.failed(); ++i) Frame();
  EXPECT_EQ(bot.error(), "line 3 (type more): no text field is being edited");
  // A newly loaded script must not inherit the flag from the one before.
  Load("wait 1");
  EXPECT_FALSE(bot.skips_menu());
}

TEST_F(AutoplayTest, WaitingTooLongFails) {
  engine::SceneManager::GetCurrentScene()->CreateObject("Rock");
  Load("wait_gone Rock 0.5\npoint 1 -1 1");
  for (int i = 0; i < 40 && !bot.failed(); ++i) Frame();
  EXPECT_EQ(bot.error(), "line 1 (wait_gone Rock 0.5): \"Rock\" is still there after 0.5 s");
}

TEST_F(AutoplayTest, AUITargetIsTheMiddleOfTheElementOnScreen) {
  Input::SetScreenSize({800.f, 600.f});
  engine::Scene* scene = engine::SceneManager::GetCurrentScene();
  scene->BeginBuild();
  engine::GameObject* root = scene->CreateObject("Canvas");
  auto* canvas = root->AddComponent<engine::Canvas>();
  canvas->scale_mode = engine::CanvasScaleMode::ConstantPixelSize;
  engine::GameObject* button = scene->CreateObject("Button", root);
  auto* rect = button->AddComponent<engine::RectTransform>();
  rect->anchored_position = engine::Vec2(100.f, -50.f);
  rect->size_delta = engine::Vec2(40.f, 20.f);
  rect->pivot = engine::Vec2(0.f, 0.f);  // the middle is half the size away from the pivot
  engine::GameObject* hidden = scene->CreateObject("Hidden", root);
  hidden->AddComponent<engine::RectTransform>();
  hidden->SetActive(false);
  // Has no RectTransform: an object that exists but cannot serve as a UI target.
  scene->CreateObject("Rock");
  scene->EndBuild();

  Load("click ui Canvas/Button\npoint ui Rock");
  Frame();
  // From the canvas centre at (400, 300) the pivot lies at (100, -50), and half the size adds (20,
  // 10). The middle is therefore (120, -40) away, at (520, 260); aiming at the pivot would give
  // (500, 250).
  EXPECT_EQ(Input::mouse_position(), engine::Vec2(400.f + 120.f, 300.f - 40.f));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  Frame();
  ASSERT_TRUE(bot.failed());
  EXPECT_EQ(bot.error(), "line 2 (point ui Rock): \"Rock\" is not a UI element");

  Load("point ui Canvas/Hidden");
  // This lookup passes over inactive objects, so the hidden element is reported as not shown.
  bot.find = [](const std::string& name) {
    engine::GameObject* obj = engine::SceneManager::GetCurrentScene()->Find(name);
    return obj && obj->IsActiveInHierarchy() ? obj : nullptr;
  };
  Frame();
  ASSERT_TRUE(bot.failed());
  EXPECT_EQ(bot.error(), "line 1 (point ui Canvas/Hidden): no UI element \"Canvas/Hidden\" is shown");
}

// A click target off screen is walked towards with ground clicks between the
// player and it, then clicked; with no player, or one that never gets
// closer, the click fails.
TEST_F(AutoplayTest, AClickTargetOffScreenIsWalkedTowardsFirst) {
  engine::GameObject* rabbit = engine::SceneManager::GetCurrentScene()->CreateObject("Rabbit");
  rabbit->transform()->SetPosition(engine::Vec3(50, 0, 0));
  engine::Vec3 player(0, 0, 0);
  bool walks = true;
  Load("click Rabbit");
  // A camera 20 m wide that follows the player; a ground click moves the player there.
  auto project = [&player](const engine::Vec3& p, engine::Vec2& out) {
    // The player stays at pixel (100, 100) of a 200 x 200 view, at 10 pixels a metre. The rabbit,
    // 50 m away, starts at x = 600 and comes into view once it is less than 10 m off.
    out = engine::Vec2((p.x - player.x) * 10.f + 100.f, (p.z - player.z) * 10.f + 100.f);
    return out.x >= 0.f && out.x < 200.f && out.y >= 0.f && out.y < 200.f;
  };
  bot.project = project;
  bot.player_position = [&player](engine::Vec3& out) {
    out = player;
    return true;
  };
  int ground_clicks = 0;
  bool clicked_rabbit = false;
  for (int i = 0; i < 600 && !bot.done() && !bot.failed(); ++i) {
    Frame();
    if (!Input::GetMouseButtonDown(0)) continue;
    engine::Vec2 at;
    // Only a click on the rabbit's exact pixel while it is in view counts as a hit; other clicks
    // count as ground clicks.
    if (project(rabbit->transform()->position(), at) && Input::mouse_position() == at) {
      clicked_rabbit = true;
    } else {
      ++ground_clicks;
      const engine::Vec2 m = Input::mouse_position();
      // Inverts the projection: a click at x = 190 moves the player (190 - 100) / 10 = 9 m along
      // x, at once.
      if (walks) player = engine::Vec3((m.x - 100.f) / 10.f + player.x, 0, (m.y - 100.f) / 10.f + player.z);
    }
  }
  EXPECT_FALSE(bot.failed()) << bot.error();
  EXPECT_TRUE(clicked_rabbit);
  EXPECT_GE(ground_clicks, 3);  // 50 m with a 10 m reach each way

  player = engine::Vec3(0, 0, 0);
  // From here ground clicks leave the player in place, so the distance never shrinks and the bot
  // has to give up.
  walks = false;
  Load("click Rabbit");
  // Needed again after Load, whose default projection would put the rabbit at (500, 0) and call it
  // visible.
  bot.project = project;
  bot.player_position = [&player](engine::Vec3& out) {
    out = player;
    return true;
  };
  // Allows 25 s of frames for the bot to give up; the loop ends as soon as it does.
  for (int i = 0; i < 60 * 25 && !bot.failed(); ++i) Frame();
  EXPECT_EQ(bot.error(), "line 1 (click Rabbit): the point [50, 0, 0] is not on screen");

  Load("click Rabbit");
  bot.project = project;
  bot.player_position = nullptr;  // no player: fails at once
  // One frame must be enough, since without a player position there is no walk to attempt.
  Frame();
  EXPECT_EQ(bot.error(), "line 1 (click Rabbit): the point [50, 0, 0] is not on screen");
}
