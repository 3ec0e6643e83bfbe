/*
 * Assigning nullptr empties each std::function hook, so a caller must test it before calling.
 */
#include "world/StationHooks.h"

namespace Kestrin {

void StationHooks::Reset() {
  show_craft_panel = nullptr;
  show_storage_panel = nullptr;
  is_storage_panel_visible = nullptr;
  show_mixing_panel = nullptr;
  climb_ladder = nullptr;
  character_has_group = nullptr;
  set_manual_progress = nullptr;
}

}  // namespace Kestrin
