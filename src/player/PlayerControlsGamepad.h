#pragma once
// Links a player's controls to a gamepad (the pad of its player_id): while
// the pad is connected its sticks, buttons and d-pad feed the controls'
// gamepad hooks. South button jumps (and accepts in menus), west uses the
// nearest object, east attacks (and cancels), north opens crafting, the
// right shoulder uses a slot, Start pauses.

#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"

namespace Kestrin {

class PlayerControls;

class PlayerControlsGamepad : public engine::Component {
  KESTRIN_REFLECT(PlayerControlsGamepad)

 public:
  int player_id = 0;
  float dead_zone = 0.2f;  // stick deflection below this reads as none

  template <class V>
  void Fields(V& v) {
    v("player_id", player_id);
    v("dead_zone", dead_zone);
  }

  PlayerControls* controls = nullptr;  // found before the first frame

  void Start() override;
  void Update() override;

 private:
  void Link(PlayerControls* c);
};

}  // namespace Kestrin
