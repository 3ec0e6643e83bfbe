#pragma once
// Where the player's crafting meets the features built around it: the
// crafting stations and the player's HUD. Each feature sets its hooks once,
// when it starts; a hook left unset means the feature is absent: no station
// is ever near, and there is no HUD to follow.

#include <functional>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
class Object;
}  // namespace engine

namespace Kestrin {

class GroupData;
class PlayerCharacter;

struct CraftHooks {
  // ---- crafting stations: set by CraftStation ----
  // The character stands near a station of that group (besides any
  // selectable of the group within its use range).
  static inline std::function<bool(const PlayerCharacter* character, const GroupData* group)> is_near_station;
  // The nearest station in range of pos that is not being placed, or none.
  static inline std::function<engine::GameObject*(const engine::Vec3& pos)> nearest_station;
  // The recipe groups a station offers.
  static inline std::function<std::vector<GroupData*>(engine::GameObject* station)> station_craft_groups;

  // ---- the player's HUD: set by PlayerUI ----
  // Calls fn whenever this player's HUD cancels its selection, until owner
  // goes; false when the player has no HUD.
  static inline std::function<bool(int player_id, const engine::Object* owner, std::function<void()> fn)>
      subscribe_cancel_selection;

  static bool IsNearStation(const PlayerCharacter* character, const GroupData* group) {
    return is_near_station && is_near_station(character, group);
  }

  static void Reset();  // every hook unset (tests)
};

}  // namespace Kestrin
