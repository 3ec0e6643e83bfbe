#pragma once
// Where the panels and the HUD meet the interface features built on top of
// them: the player's HUD, the action menus, the crafting panels, the reading
// panels and keyboard/gamepad navigation. Each
// feature sets its hooks once, when it starts; a hook left unset means the
// feature is absent and the step that needs it does nothing.

#include <functional>

namespace engine {
class GameObject;
}

namespace Kestrin {

class ItemSlot;
class PlayerCharacter;
class UISlotPanel;

struct UIHooks {
  // ---- the player's HUD: set by PlayerUI ----
  // The player of the nearest HUD above obj; false when no HUD is above it
  // (its player may still be none when the HUD has not found it yet).
  static inline std::function<bool(engine::GameObject* obj, PlayerCharacter*& player)> hud_player;
  // Cancels every selection of this player's HUD (craft panels, menus).
  static inline std::function<void(int player_id)> cancel_hud_selection;

  // ---- the item action menu: set by ActionSelectorUI ----
  static inline std::function<void(int player_id, ItemSlot* slot)> show_item_actions;
  static inline std::function<void(int player_id)> hide_item_actions;
  // ---- the world object action menu: set by ActionSelector ----
  static inline std::function<void(int player_id)> hide_object_actions;

  // ---- the crafting panels: set by CraftPanel ----
  // Shows or hides this player's craft menu.
  static inline std::function<void(int player_id)> toggle_craft_panel;
  // The craft menu and its sub-panel drop their selections.
  static inline std::function<void(int player_id)> cancel_craft_selection;

  // ---- reading panels: set by ReadPanel ----
  // A note's text or picture is on screen.
  static inline std::function<bool()> is_reading_panel_visible;

  // ---- keyboard/gamepad navigation: set by KeyControlsUI ----
  // Some controller has this panel focused with this slot index selected.
  static inline std::function<bool(const UISlotPanel* panel, int index)> is_key_selected;

  static void Reset();  // every hook unset (tests)
};

}  // namespace Kestrin
