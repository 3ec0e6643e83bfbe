/*
 * Clears the four static hooks, after which IsNearStation answers false until its hook is set
 * again.
 */
#include "player/CraftHooks.h"

namespace Kestrin {

void CraftHooks::Reset() {
  is_near_station = nullptr;
  nearest_station = nullptr;
  station_craft_groups = nullptr;
  subscribe_cancel_selection = nullptr;
}

}  // namespace Kestrin
