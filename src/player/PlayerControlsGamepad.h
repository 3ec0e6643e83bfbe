#pragma once
// Marks the object that carries a player's gamepad link; a gamepad
// integration finds it by player_id.

#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"

namespace Kestrin {

class PlayerControlsGamepad : public engine::Component {
  KESTRIN_REFLECT(PlayerControlsGamepad)

 public:
  int player_id = 0;

  template <class V>
  void Fields(V& v) {
    v("player_id", player_id);
  }
};

}  // namespace Kestrin
