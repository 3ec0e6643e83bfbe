/*
 * Small helpers shared by the craft panels: finding the player and their crafting component,
 * listing recipes, and handling a panel's slots. The player lookups pass null along, so callers
 * can chain them and test only the final result.
 */
#include "ui/CraftPanelTools.h"

#include "core/PlayerCharacterData.h"
#include "data/CraftData.h"
#include "player/PlayerCharacterCraft.h"
#include "ui/PlayerUI.h"
#include "ui/UISlot.h"
#include "ui/UISlotPanel.h"

namespace Kestrin::craft_panel {

PlayerCharacter* PlayerOf(const engine::Ref<PlayerUI>& ui) {
  // The first player stands in only when there is no HUD at all; a HUD without a player yields
  // null.
  if (const PlayerUI* p = ui.get()) return p->GetPlayer();
  return PlayerCharacter::player_first;
}

PlayerCharacterCraft* CraftOf(const PlayerCharacter* player) {
  return player ? dynamic_cast<PlayerCharacterCraft*>(player->Crafting()) : nullptr;
}

bool InBuildMode(const PlayerCharacter* player) {
  const PlayerCharacterCraft* craft = CraftOf(player);
  return craft && craft->IsBuildMode();
}

std::vector<CraftData*> Craftable(const PlayerCharacter* player, const GroupData* group) {
  const PlayerCharacterData* pdata = player ? player->Data() : nullptr;
  // Without player data, no recipe counts as learnt.
  const auto learnt = [pdata](const std::string& id) { return pdata && pdata->IsIDUnlocked(id); };
  return CraftData::GetAllCraftableInGroup(learnt, group);
}

void UnselectAll(const UISlotPanel* panel) {
  for (const auto& ref : panel->slots)
    if (UISlot* s = ref.get()) s->UnselectSlot();
}

void HideAll(const UISlotPanel* panel) {
  for (const auto& ref : panel->slots)
    if (UISlot* s = ref.get()) s->Hide();
}

UISlot* CursorSlot(UISlotPanel* panel) {
  const int active = panel->CountActiveSlots();
  if (active <= 0) return nullptr;
  // The list may have shrunk since the cursor last moved: index 7 with 3 active slots becomes 2.
  // The clamped index is written back to the panel. The early return above matters, as clamp needs
  // an upper bound not below 0.
  panel->selection_index = std::clamp(panel->selection_index, 0, active - 1);
  return panel->GetSlot(panel->selection_index);
}

}  // namespace Kestrin::craft_panel
