/*
 * Empties the six static hooks, so every query answers false until they are set.
 */
#include "player/PlayerHooks.h"

namespace Kestrin {

void PlayerHooks::Reset() {
  is_full_panel_opened = nullptr;
  is_blocking_panel_opened = nullptr;
  is_build_mode = nullptr;
  is_key_ui_focused = nullptr;
  start_progress = nullptr;
  take_fx = nullptr;
}

}  // namespace Kestrin
