#pragma once
// What the pause and game-over menus share: a line of feedback for the
// player, and the routines that end a menu in a scene change (load a save,
// start a new game, go back to the start), each behind the black panel
// after a second, and only one at a time.

#include <string>

#include "ui/UISlotPanel.h"

namespace engine {
class Text;
}

namespace Kestrin {

class MenuPanel : public UISlotPanel {
  KESTRIN_REFLECT(MenuPanel)

 public:
  engine::Ref<engine::Text> message;  // feedback: saved, refused and why

  template <class V>
  void Fields(V& v) {
    UISlotPanel::Fields(v);
    v("message", message);
  }

  void ShowMessage(const std::string& text);
  const std::string& GetMessage() const;

  // Loads the save of that name; without such a save a new game starts.
  void StartLoad(const std::string& filename);
  void StartNewGame();
  // Time back to normal and the active scene loaded again: the main menu.
  void StartRestart();
  bool IsBusy() const { return busy_; }

  void Show(bool instant = false) override;

 private:
  enum class Ending { Load, NewGame, Restart };
  void Begin(Ending ending, std::string filename);
  engine::Routine EndRoutine(Ending ending, std::string filename);
  bool busy_ = false;
};

}  // namespace Kestrin
