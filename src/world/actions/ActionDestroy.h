#pragma once
// Breaks the used object: it dies with its loot after half a second while
// the character plays `animation` and is held for the same time.

#include <string>

#include "world/AAction.h"

namespace Kestrin {

class ActionDestroy : public AAction {
  KESTRIN_ACTION(ActionDestroy, AAction)

  std::string animation;  // animation trigger name

  template <class V>
  void Fields(V& v) {
    AAction::Fields(v);
    v("animation", animation);
  }

  static constexpr float kDelay = 0.5f;

  void DoAction(PlayerCharacter* character, Selectable* select) const override;
  bool CanDoAction(PlayerCharacter* character, Selectable* select) const override;
};

}  // namespace Kestrin
