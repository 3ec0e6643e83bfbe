#include "world/actions/ActionDrinkPond.h"

#include "data/DataEnums.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerLinks.h"
#include "world/Selectable.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(ActionDrinkPond)

void ActionDrinkPond::DoAction(PlayerCharacter* character, Selectable* select) const {
  if (!character || !select) return;
  character->TriggerAnim("", select->transform()->position());
  // The action's values are copied: the callback outlives nothing but the character.
  const float hp = drink_hp, hunger = drink_hunger, thirst = drink_thirst, happy = drink_happiness;
  character->TriggerAction(kDuration, [character, hp, hunger, thirst, happy] {
    PlayerAttributeLink* attr = character->Attributes();
    if (!attr) return;
    attr->AddAttribute(AttributeType::Health, hp);
    attr->AddAttribute(AttributeType::Hunger, hunger);
    attr->AddAttribute(AttributeType::Thirst, thirst);
    attr->AddAttribute(AttributeType::Happiness, happy);
  });
}

}  // namespace Kestrin
