#pragma once
// Where the stations, containers and devices meet the features that come
// with later parts of the game: the crafting, storage and mixing panels, the
// player's climbing, the creatures and the action progress indicator. Each
// feature sets its hooks once, when it starts; a hook left unset means the
// feature is absent and the step that needs it does nothing.

#include <functional>
#include <string>

namespace engine {
class GameObject;
}

namespace Kestrin {

class Character;
class GroupData;
class Ladder;
class MixingPot;
class PlayerCharacter;

struct StationHooks {
  // ---- panels: set by the crafting, storage and mixing panels ----
  // Shows the character's crafting panel when it exists and is hidden.
  static inline std::function<void(PlayerCharacter* character)> show_craft_panel;
  // Shows the character's storage panel on the storage inventory of that uid.
  static inline std::function<void(PlayerCharacter* character, const std::string& storage_uid)> show_storage_panel;
  // A storage panel showing the inventory of that uid exists and is visible.
  static inline std::function<bool(const std::string& storage_uid)> is_storage_panel_visible;
  // Shows the mixing panel of this pot for the player.
  static inline std::function<void(PlayerCharacter* character, MixingPot* pot)> show_mixing_panel;

  // ---- the player's climbing component ----
  // Asks the character's climbing to climb the ladder; unset: it cannot climb.
  static inline std::function<void(PlayerCharacter* character, Ladder* ladder)> climb_ladder;

  // ---- creatures: set by Character ----
  // Whether the creature (its definition or its selectable) has the group.
  static inline std::function<bool(const Character* character, const GroupData* group)> character_has_group;

  // ---- the action progress indicator ----
  // Puts the indicator made from a template in manual mode, showing value
  // (0..1) and never removing itself.
  static inline std::function<void(engine::GameObject* indicator, float value)> set_manual_progress;

  static void Reset();  // every hook unset (tests)
};

}  // namespace Kestrin
