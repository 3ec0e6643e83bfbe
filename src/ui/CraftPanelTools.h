#pragma once
// What the three columns of the craft menu share: finding their player, the
// recipes a player may see in a group, and the slot chores of a column.

#include <vector>

#include "engine/scene/Object.h"
#include "player/PlayerCharacter.h"

namespace Kestrin {

class CraftData;
class GroupData;
class PlayerCharacterCraft;
class PlayerUI;
class UISlot;
class UISlotPanel;

namespace craft_panel {

// The HUD's player, or the first player without a HUD.
PlayerCharacter* PlayerOf(const engine::Ref<PlayerUI>& ui);
inline int IdOf(const PlayerCharacter* player) { return player ? player->player_id : 0; }
// The crafting component of a player, or none.
PlayerCharacterCraft* CraftOf(const PlayerCharacter* player);
bool InBuildMode(const PlayerCharacter* player);
// The craftable recipes of the group, the player's learnt ones included.
std::vector<CraftData*> Craftable(const PlayerCharacter* player, const GroupData* group);

void UnselectAll(const UISlotPanel* panel);
void HideAll(const UISlotPanel* panel);
// The slot with the clamped keyboard cursor, or none when no slot shows.
UISlot* CursorSlot(UISlotPanel* panel);

}  // namespace craft_panel
}  // namespace Kestrin
