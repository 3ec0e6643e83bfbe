#pragma once
// The game-over menu: load the last save (a new game when there is none)
// or start a new game. TheUI shows it once the player has died.

#include "ui/MenuPanel.h"
#include "ui/UICommandTarget.h"

namespace Kestrin {

class GameOverPanel : public MenuPanel, public UICommandsOf<GameOverPanel> {
  KESTRIN_REFLECT(GameOverPanel)

 public:
  template <class V>
  void Fields(V& v) {
    MenuPanel::Fields(v);
  }

  static GameOverPanel* Get() { return instance_; }

  void OnClickLoad();
  void OnClickNew();

  // A function, not a static member: the table's lambdas need the class complete.
  static const auto& UICommandTable() {
    static const UICommand<GameOverPanel> table[] = {
        {"Load", [](GameOverPanel& p, const std::string&) { p.OnClickLoad(); }},
        {"NewGame", [](GameOverPanel& p, const std::string&) { p.OnClickNew(); }},
    };
    return table;
  }

  void Awake() override;
  void OnDestroy() override;

 private:
  static inline GameOverPanel* instance_ = nullptr;
};

}  // namespace Kestrin
