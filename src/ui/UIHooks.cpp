/*
 * Empties each hook so that nothing set earlier stays callable; a new hook needs its own line
 * here.
 */
#include "ui/UIHooks.h"

namespace Kestrin {

void UIHooks::Reset() {
  hud_player = nullptr;
  cancel_hud_selection = nullptr;
  show_item_actions = nullptr;
  hide_item_actions = nullptr;
  hide_object_actions = nullptr;
  toggle_craft_panel = nullptr;
  cancel_craft_selection = nullptr;
  is_reading_panel_visible = nullptr;
  is_key_selected = nullptr;
}

}  // namespace Kestrin
