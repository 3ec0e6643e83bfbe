/*
 * Plays the take animation towards the water and changes four attributes when the held action
 * ends. The work sits in the static Drink, which takes the amounts as arguments and so serves
 * ActionDrinkAuto too.
 */
#include "world/actions/ActionDrinkPond.h"

#include "data/DataEnums.h"
#include "engine/content/Serialize.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterAnim.h"
#include "player/PlayerLinks.h"
#include "render/EatFX.h"
#include "world/Selectable.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(ActionDrinkPond)

void ActionDrinkPond::DoAction(PlayerCharacter* character, Selectable* select) const {
  Drink(character, select, drink_hp, drink_hunger, drink_thirst, drink_happiness);
}

// The callback captures the amounts by value and leaves select out, so neither the calling action
// nor the water object is needed once the wait has begun.
void ActionDrinkPond::Drink(PlayerCharacter* character, Selectable* select, float hp, float hunger, float thirst,
                            float happy) {
  if (!character || !select) return;
  character->TriggerAnim(PlayerCharacterAnim::NameOf(character, &PlayerCharacterAnim::take_anim),
                         select->transform()->position());
  // The callback runs from the character's own action, so the character outlives it.
  character->TriggerAction(kDuration, [character, hp, hunger, thirst, happy] {
    EatFX::Play(character);
    PlayerAttributeLink* attr = character->Attributes();
    // A character without attributes still shows the effect above, but nothing else changes.
    if (!attr) return;
    attr->AddAttribute(AttributeType::Health, hp);
    attr->AddAttribute(AttributeType::Hunger, hunger);
    attr->AddAttribute(AttributeType::Thirst, thirst);
    attr->AddAttribute(AttributeType::Happiness, happy);
  });
}

}  // namespace Kestrin
