#pragma once
// The menus over the test HUD: a pause menu (a save-name field, a feedback
// line, seven buttons top to bottom and a settings page) and a game-over
// menu of two buttons, built in code like their templates, with every
// button bound by a ButtonCommand.

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "ui/HudTestUtil.h"

namespace engine {
class GameObject;
class InputField;
class Text;
}  // namespace engine

namespace Kestrin {
class GameOverPanel;
class MenuButton;
class PausePanel;
class UIPanel;
}  // namespace Kestrin

namespace test {

class MenuTest : public HudTest {
 protected:
  static inline const std::vector<std::string> kPauseCommands = {"Resume",   "Save",   "Load", "NewGame",
                                                                 "Settings", "GoHome", "Quit"};

  void SetUp() override;
  void TearDown() override;

  // A menu button of `group` at `y` (canvas units from its parent's centre)
  // that runs `command` of the nearest target above it.
  Kestrin::MenuButton* Button(engine::GameObject* parent, const std::string& name, const std::string& group, float y,
                              const std::string& command, bool starting = false);
  // The centre of an element on the screen.
  static engine::Vec2 ScreenOf(const engine::GameObject* element);
  void ClickOn(const engine::GameObject* element);
  void PressKey(engine::KeyCode key);
  void Type(const std::string& text);

  Kestrin::PausePanel* menu = nullptr;
  engine::InputField* field = nullptr;
  engine::Text* message = nullptr;
  Kestrin::UIPanel* settings = nullptr;
  std::vector<Kestrin::MenuButton*> pause_buttons;  // top to bottom, as kPauseCommands
  Kestrin::GameOverPanel* over = nullptr;
  Kestrin::MenuButton* over_load = nullptr;
  Kestrin::MenuButton* over_new = nullptr;
};

}  // namespace test
