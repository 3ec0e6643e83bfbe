#pragma once
// Where the player meets the user interface and the feedback effects, which
// come with later features. Those features set the hooks once, at
// start-up; a hook left unset means the feature is absent: no panel is
// open, no effect plays. The HUD's slot selection is shared with the world
// objects: WorldHooks::selected_slot and cancel_selection.

#include <functional>

#include "data/DataEnums.h"
#include "engine/core/Math.h"

namespace engine {
class GameObject;
}

namespace Kestrin {

class ItemData;

struct PlayerHooks {
  // A panel covering the whole screen is open (controls are off meanwhile).
  static inline std::function<bool()> is_full_panel_opened;
  // A panel that keeps the pointer from the world is open.
  static inline std::function<bool()> is_blocking_panel_opened;
  // The player's HUD is placing a construction.
  static inline std::function<bool(int player_id)> is_build_mode;
  // The player's keyboard/gamepad menu navigation has the focus.
  static inline std::function<bool(int player_id)> is_key_ui_focused;
  // A progress indicator made from the asset registry's template starts
  // filling over `duration` seconds.
  static inline std::function<void(engine::GameObject* indicator, float duration)> start_progress;
  // An item's icon flies from a world point to an inventory slot.
  static inline std::function<void(const engine::Vec3& from, ItemData* item, InventoryType type, int slot)> take_fx;

  static bool IsFullPanelOpened() { return is_full_panel_opened && is_full_panel_opened(); }
  static bool IsBlockingPanelOpened() { return is_blocking_panel_opened && is_blocking_panel_opened(); }
  static bool IsBuildMode(int player_id) { return is_build_mode && is_build_mode(player_id); }
  static bool IsKeyUIFocused(int player_id) { return is_key_ui_focused && is_key_ui_focused(player_id); }

  static void Reset();  // every hook unset (tests)
};

}  // namespace Kestrin
