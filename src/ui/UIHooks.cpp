#include "ui/UIHooks.h"

namespace Kestrin {

void UIHooks::Reset() {
  hud_player = nullptr;
  cancel_hud_selection = nullptr;
  show_item_actions = nullptr;
  hide_item_actions = nullptr;
  is_key_selected = nullptr;
}

}  // namespace Kestrin
