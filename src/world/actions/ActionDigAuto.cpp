/*
 * Digs up the clicked spot in a timed action, then wears the tool and calls the AfterDig hook for
 * derived actions. The callback uses this action and the character, so both must still exist when
 * it runs.
 */
#include "world/actions/ActionDigAuto.h"

#include "data/GroupData.h"
#include "engine/content/Serialize.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterAnim.h"
#include "world/DigSpot.h"
#include "world/Selectable.h"
#include "world/actions/ActionTools.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(ActionDigAuto)

bool ActionDigAuto::CanDoAction(PlayerCharacter* character, Selectable*) const {
  return HasTool(character);
}

void ActionDigAuto::DoAction(PlayerCharacter* character, Selectable* select) const {
  DigSpot* spot = select ? select->GetComponent<DigSpot>() : nullptr;
  if (!character || !spot || !CanDoAction(character, select)) return;
  character->TriggerAnim(ActionTools::Anim(character, &PlayerCharacterAnim::dig_anim), select->GetPosition());
  engine::Ref<DigSpot> target(spot);
  character->TriggerProgressAction(kDuration, [this, character, target] {
    DigSpot* dug = target.get();
    // A spot that went away during the wait costs no wear and skips AfterDig.
    if (!dug) return;
    dug->Dig();
    // The tool is looked up again because the equipment may have changed since the start.
    ActionTools::WearEquipped(character, FindTool(character));
    AfterDig();
  });
}

}  // namespace Kestrin
