/*
 * Teaches a list of recipes to the character's craft component. CanDoAction looks for something
 * still unknown, and DoAction repeats that test before it teaches, plays the sound, uses up the
 * item and refreshes the open list.
 */
#include "world/actions/ActionLearn.h"

#include "data/CraftData.h"
#include "engine/audio/AudioClip.h"
#include "engine/content/Serialize.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterCraft.h"
#include "ui/CraftSubPanel.h"
#include "world/actions/ActionTools.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(ActionLearn)

namespace {
PlayerCharacterCraft* CraftOf(PlayerCharacter* character) {
  return character ? character->GetComponent<PlayerCharacterCraft>() : nullptr;
}
}  // namespace

bool ActionLearn::CanDoAction(PlayerCharacter* character, ItemSlot*) const {
  const PlayerCharacterCraft* craft = CraftOf(character);
  if (!craft) return false;
  // One unknown recipe is enough. An empty list, or one with only null entries or known recipes,
  // gives false, so the item can't be spent for nothing.
  for (const CraftData* recipe : learn_list)
    if (recipe && !craft->HasLearnt(recipe->id)) return true;
  return false;
}

void ActionLearn::DoAction(PlayerCharacter* character, ItemSlot* slot) const {
  PlayerCharacterCraft* craft = CraftOf(character);
  if (!craft || !CanDoAction(character, slot)) return;
  // Goes through the whole list, recipes already known included; null entries are skipped.
  for (const CraftData* recipe : learn_list)
    if (recipe) craft->LearnCraft(recipe->id);
  ActionTools::PlaySFX("learn", learn_audio);
  if (destroy_on_learn) SlotRef::Of(slot).RemoveOne();
  // The new recipes show at once in an open recipe list.
  if (CraftSubPanel* recipes = CraftSubPanel::Get(character->player_id)) recipes->RefreshCraftPanel();
}

}  // namespace Kestrin
