/*
 * Builds the pause and game-over menus over the canvas that the HUD fixture has set up, and gives
 * tests the means to click, press keys and type into them. Menus are made from plain elements and
 * buttons inside a single build batch, then handed to the UI root, and one frame runs before a
 * test body starts. The input helpers inject an event inside a frame, so its effects can be
 * checked once the helper returns.
 */
#include "ui/MenuTestUtil.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/App.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/ButtonCommand.h"
#include "ui/GameOverPanel.h"
#include "ui/MenuButton.h"
#include "ui/PausePanel.h"
#include "ui/TheUI.h"

using namespace engine;
using namespace Kestrin;

namespace test {

namespace {
// Adds the RectTransform that positions the object, so callers must not add a second one; `pos` is
// relative to the parent's anchor.
GameObject* Element(Scene* s, const std::string& name, GameObject* parent, Vec2 pos, Vec2 size) {
  GameObject* go = s->CreateObject(name, parent);
  auto* rt = go->AddComponent<RectTransform>();
  rt->anchored_position = pos;
  rt->size_delta = size;
  return go;
}
}  // namespace

MenuButton* MenuTest::Button(GameObject* parent, const std::string& name, const std::string& group, float y,
                             const std::string& command, bool starting) {
  GameObject* go = Element(scene(), name, parent, Vec2(0.f, y), Vec2(240.f, 40.f));
  go->AddComponent<Image>();
  go->AddComponent<engine::Button>();
  go->AddComponent<ButtonCommand>()->command = command;
  auto* b = go->AddComponent<MenuButton>();
  b->group = group;
  b->starting = starting;
  return b;
}

void MenuTest::SetUp() {
  HudTest::SetUp();
  Scene* s = scene();
  GameObject* canvas = ui->gameObject();
  // Until EndBuild the new objects stay in one batch, which lets the panels wake with their field,
  // message and pages already assigned.
  s->BeginBuild();
  GameObject* pause_root = FullScreenChild(s, "PauseMenu", canvas);
  menu = pause_root->AddComponent<PausePanel>();
  menu->display_speed = 0.f;  // no fades in tests
  GameObject* field_object = Element(s, "SaveName", pause_root, Vec2(0.f, 250.f), Vec2(300.f, 40.f));
  field_object->AddComponent<Image>();
  field = field_object->AddComponent<InputField>();
  Text* field_text = Element(s, "Text", field_object, Vec2(0.f), Vec2(300.f, 40.f))->AddComponent<Text>();
  // The label covers the whole field, so it must let the pointer through for clicks to land on the
  // field's own image.
  field_text->raycast_target = false;
  field->text_component = field_text;
  message = Element(s, "Message", pause_root, Vec2(0.f, 210.f), Vec2(600.f, 30.f))->AddComponent<Text>();
  message->raycast_target = false;
  GameObject* main_page = Element(s, "Main", pause_root, Vec2(0.f), Vec2(400.f, 400.f));
  // Rows step down by 50 from 150: Resume (i = 0) is at 150 and Quit (i = 6) at -150, leaving 10
  // units between 40-unit buttons. Only Resume is a starting button.
  for (size_t i = 0; i < kPauseCommands.size(); ++i)
    pause_buttons.push_back(Button(main_page, kPauseCommands[i], "pause", 150.f - 50.f * static_cast<float>(i),
                                   kPauseCommands[i], i == 0));
  GameObject* settings_object = FullScreenChild(s, "Settings", pause_root);
  settings = settings_object->AddComponent<UIPanel>();
  Button(settings_object, "Back", "settings", 0.f, "CloseSettings", true);
  menu->save_name = field;
  menu->message = message;
  menu->main_page = main_page;
  menu->settings_page = settings;

  GameObject* over_root = FullScreenChild(s, "GameOverMenu", canvas);
  over = over_root->AddComponent<GameOverPanel>();
  over->display_speed = 0.f;
  over_load = Button(over_root, "Load", "over", 30.f, "Load", true);
  over_new = Button(over_root, "New", "over", -30.f, "NewGame");
  s->EndBuild();
  ui->pause_panel = menu;
  ui->game_over_panel = over;
  Frame();
}

void MenuTest::TearDown() {
  // The quit request and time scale are static, so without these resets a test that quits or
  // pauses would affect the next one.
  App::ResetQuit();
  Time::time_scale = 1.f;
  HudTest::TearDown();
}

Vec2 MenuTest::ScreenOf(const GameObject* element) {
  return element->GetComponent<RectTransform>()->GetScreenPosition();
}

void MenuTest::ClickOn(const GameObject* element) { Click(ScreenOf(element)); }

void MenuTest::PressKey(KeyCode key) {
  // Down and up go in separate frames, so the key is seen held for one frame before it is
  // released.
  Frame([&] { Input::InjectKeyDown(key); });
  Frame([&] { Input::InjectKeyUp(key); });
}

void MenuTest::Type(const std::string& text) {
  Frame([&] { Input::InjectText(text); });
}

}  // namespace test
