#pragma once
// An on-screen button of the touch interface that does what a key does for
// a player with a keyboard: Use (the nearest object, or places the build
// preview), Jump, or Attack. It acts on the Button on its object.
//
//   {"type": "TouchActionButton", "action": "Use"}

#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"

namespace Kestrin {

enum class TouchAction { Use = 0, Jump = 1, Attack = 2 };
KESTRIN_ENUM_NAMES(TouchAction, {"Use", 0}, {"Jump", 1}, {"Attack", 2})

class TouchActionButton : public engine::Component {
  KESTRIN_REFLECT(TouchActionButton)

 public:
  TouchAction action = TouchAction::Use;
  int player_id = 0;

  template <class V>
  void Fields(V& v) {
    v("action", action);
    v("player_id", player_id);
  }

  void Start() override;
  // What a press does; false when there is no player to do it.
  bool Act();
};

}  // namespace Kestrin
