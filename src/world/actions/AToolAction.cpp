/*
 * Answers whether, and in which slot, the character has required_item equipped; both searches are
 * left to ActionTools.
 */
#include "world/actions/AToolAction.h"

#include "world/actions/ActionTools.h"

namespace Kestrin {

bool AToolAction::HasTool(const PlayerCharacter* character) const {
  return ActionTools::HasEquipped(character, required_item);
}

int AToolAction::FindTool(const PlayerCharacter* character) const {
  return ActionTools::FindEquippedSlot(character, required_item);
}

}  // namespace Kestrin
