// The shipped HUDs at the screens players have: the fixed controls of the
// desktop and the touch layouts lie on screen without covering each other
// at 16:9, 4:3 and 21:9, every text is at least 14 px at 720p, and every
// touch target of the touch layout is at least 48 dp on a phone.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/content/AssetDatabase.h"
#include "engine/content/Template.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "player/PlayerTestUtil.h"
#include "ui/MenuButton.h"
#include "ui/UISlot.h"

using namespace engine;
using namespace Kestrin;

namespace {

// Size in pixels and density in dots per inch.
struct Display {
  const char* name;
  int width, height;
  float dpi;
};
// The text test takes entry 0 as its 720p screen, so that one has to stay first.
const Display kDisplays[] = {
    {"16:9 monitor", 1280, 720, 96.f},
    {"4:3 tablet", 2048, 1536, 264.f},
    {"21:9 phone", 2520, 1080, 400.f},
    {"19.5:9 phone", 2340, 1080, 420.f},
};

// Upright rectangle in screen pixels.
struct ScreenBox {
  Vec2 min, max;
};

// Instantiates the shipped canvas templates and measures them for simulated screens. Layout
// changes in the content can therefore fail these tests without a change in code.
class HudLayoutTest : public test::PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    LoadShippedContent();
    Player({0.f, 0.f, 0.f});
  }
  // Show changes the screen and the input size, which both outlive the test, so both are put back
  // for the tests that follow.
  void TearDown() override {
    Screen::Reset();
    Input::SetScreenSize(Vec2(1280.f, 720.f));
    PlayerTest::TearDown();
  }
  // Returns null after noting the failure, so callers must check the result before using it.
  // Inside this class the name hides the engine's Canvas type, which is why the type is written
  // engine::Canvas here.
  GameObject* Canvas(const char* name) {
    const Template* t = AssetDatabase::Main().Find<Template>(name);
    EXPECT_NE(t, nullptr) << name;
    if (!t) return nullptr;
    GameObject* ui = t->Instantiate(*scene());
    Frames(5);
    return ui;
  }
  // Screen and Input each keep a size of their own; the two must be set together.
  static void Show(const Display& d) {
    Screen::SetSize(d.width, d.height);
    Screen::SetDpi(d.dpi);
    Input::SetScreenSize(Vec2(static_cast<float>(d.width), static_cast<float>(d.height)));
  }
  static ScreenBox Box(const RectTransform* rt) {
    const engine::Canvas* canvas = rt->canvas();
    // Starts inside out, so the first corner replaces both min and max.
    ScreenBox b{Vec2(1e9f), Vec2(-1e9f)};
    for (Vec2 c : rt->GetCanvasCorners()) {
      Vec2 s;
      canvas->CanvasToScreen(c, s);
      b.min = glm::min(b.min, s);
      b.max = glm::max(b.max, s);
    }
    return b;
  }
  // Boxes may share up to half a pixel, which absorbs rounding. If a ends at x = 100 and b starts
  // at 99.6, then 99.6 < 99.5 is false and they count as apart.
  static bool Overlap(const ScreenBox& a, const ScreenBox& b) {
    return a.min.x < b.max.x - 0.5f && b.min.x < a.max.x - 0.5f && a.min.y < b.max.y - 0.5f && b.min.y < a.max.y - 0.5f;
  }
};

TEST_F(HudLayoutTest, FixedControlsStayOnScreenAndApartOnEveryDisplay) {
  const std::vector<std::string> desktop = {"Gameplay/Attributes", "Gameplay/Clock",     "Gameplay/Gold",
                                            "Gameplay/PauseButton", "Gameplay/Inventory", "Gameplay/Equipment",
                                            "Gameplay/CraftButton", "Gameplay/Hints"};
  std::vector<std::string> touch = desktop;
  for (const char* b : {"Touch/Use", "Touch/Jump", "Touch/Attack"}) touch.push_back(b);
  for (auto [canvas_name, parts] : {std::pair{"ui_canvas", desktop}, std::pair{"ui_canvas_mobile", touch}}) {
    GameObject* ui = Canvas(canvas_name);
    ASSERT_NE(ui, nullptr);
    for (const Display& d : kDisplays) {
      // No frame runs between this and the measuring, so the corners must follow the new screen
      // size at once.
      Show(d);
      SCOPED_TRACE(std::string(canvas_name) + " on a " + d.name);
      std::vector<ScreenBox> boxes;
      for (const std::string& path : parts) {
        GameObject* go = ui->FindChild(path);
        // A missing control ends the test here, which also keeps boxes and parts in step for the
        // pairs below.
        ASSERT_NE(go, nullptr) << path;
        const ScreenBox b = Box(go->GetComponent<RectTransform>());
        EXPECT_GE(b.min.x, -0.5f) << path;
        EXPECT_GE(b.min.y, -0.5f) << path;
        EXPECT_LE(b.max.x, static_cast<float>(d.width) + 0.5f) << path;
        EXPECT_LE(b.max.y, static_cast<float>(d.height) + 0.5f) << path;
        boxes.push_back(b);
      }
      // The pause panel covers the HUD, but it must be whole on screen.
      GameObject* pause = ui->FindChild("Pause/Panel");
      ASSERT_NE(pause, nullptr);
      const ScreenBox p = Box(pause->GetComponent<RectTransform>());
      EXPECT_TRUE(p.min.x >= -0.5f && p.min.y >= -0.5f && p.max.x <= d.width + 0.5f && p.max.y <= d.height + 0.5f)
          << "the pause panel spans " << p.min.x << "," << p.min.y << " to " << p.max.x << "," << p.max.y;
      // Each pair is compared once: 28 pairs for the 8 desktop controls and 55 for the 11 touch
      // ones.
      for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t k = i + 1; k < boxes.size(); ++k)
          EXPECT_FALSE(Overlap(boxes[i], boxes[k])) << parts[i] << " covers " << parts[k];
    }
    Destroy(ui);
    Frames(1);
  }
}

// A gamepad walks the pause menu top to bottom: the touch layout's two
// columns, read row by row, keep the desktop column's order.
TEST_F(HudLayoutTest, ThePauseMenuKeepsItsGamepadOrderOnTheTouchLayout) {
  std::vector<std::vector<std::string>> orders;
  for (const char* canvas_name : {"ui_canvas", "ui_canvas_mobile"}) {
    GameObject* ui = Canvas(canvas_name);
    ASSERT_NE(ui, nullptr);
    GameObject* pause = ui->FindChild("Pause");
    ASSERT_NE(pause, nullptr);
    // The menu is switched on and given two frames before its buttons are asked for as a group.
    pause->SetActive(true);
    Frames(2);
    const std::vector<MenuButton*> group = MenuButton::GetGroup("pause");
    auto leader = std::find_if(group.begin(), group.end(), [](const MenuButton* b) { return b->is_leader; });
    // Must come before the leader is dereferenced, since an empty group or one without a leader
    // gives end().
    ASSERT_NE(leader, group.end()) << canvas_name;
    std::vector<std::string> names;
    for (const MenuButton* b : (*leader)->group_list) names.push_back(b->gameObject()->name);
    orders.push_back(names);
    // The group is looked up by name alone, so the first canvas has to be gone before the second
    // one is built.
    Destroy(ui);
    Frames(1);
  }
  EXPECT_EQ(orders[0], (std::vector<std::string>{"Resume", "Save", "Load", "NewGame", "Settings", "Home", "Quit"}));
  EXPECT_EQ(orders[1], orders[0]);
}

TEST_F(HudLayoutTest, EveryTextIsAtLeastFourteenPixelsAt720p) {
  Show(kDisplays[0]);
  for (const char* canvas_name : {"ui_canvas", "ui_canvas_mobile"}) {
    GameObject* ui = Canvas(canvas_name);
    ASSERT_NE(ui, nullptr);
    int texts = 0;
    // The argument true includes inactive objects, so the texts of closed panels are measured too.
    for (const Text* t : ui->GetComponentsInChildren<Text>(true)) {
      const auto* rt = t->GetComponent<RectTransform>();
      ASSERT_NE(rt, nullptr);
      // Pixel height is the font size times the scale up to the canvas times the canvas's own
      // scale. A size of 20 at scale 0.5 on a canvas scaled by 1.5 gives 15 and passes.
      const float px = t->font_size * glm::length(rt->LocalToCanvas().y_axis) * rt->canvas()->GetScaleFactor();
      EXPECT_GE(px, 14.f - 1e-3f) << canvas_name << ": " << t->gameObject()->name;
      ++texts;
    }
    // Keeps the test from passing on a canvas where hardly any text was found.
    EXPECT_GT(texts, 20) << canvas_name;
    Destroy(ui);
    Frames(1);
  }
}

TEST_F(HudLayoutTest, TouchTargetsAreAtLeast48DpOnPhonesAndTheyScaleWithDensity) {
  GameObject* ui = Canvas("ui_canvas_mobile");
  ASSERT_NE(ui, nullptr);
  for (const Display& d : kDisplays) {
    Show(d);
    // One dp is one pixel at 160 dpi. The 420 dpi phone has 2.625 pixels to the dp, so a target
    // there needs 126 pixels.
    const float dp = d.dpi / 160.f;
    int targets = 0;
    auto check = [&](const Component* c) {
      const ScreenBox b = Box(c->GetComponent<RectTransform>());
      // The shorter side decides, so a wide but flat button doesn't pass.
      const float side = std::min(b.max.x - b.min.x, b.max.y - b.min.y);
      EXPECT_GE(side / dp, 48.f) << d.name << ": " << c->gameObject()->name;
      ++targets;
    };
    // Hidden panels too (a chest's, a bag's): they are touched once shown.
    for (const Button* b : ui->GetComponentsInChildren<Button>(true)) check(b);
    for (const UISlot* s : ui->GetComponentsInChildren<UISlot>(true)) check(s);
    EXPECT_GE(targets, 15 + 5 + 5) << d.name;  // bar, equipment, buttons
  }
  // Twice the density at the same size: controls never shrink below 48 dp.
  Show({"dense", 1280, 720, 480.f});
  const float scale = ui->GetComponent<engine::Canvas>()->GetScaleFactor();
  // At 480 dpi a dp is 3 pixels, so the canvas must scale by at least 2.79.
  EXPECT_GE(scale, 0.93f * 3.f - 1e-3f);
}

}  // namespace
