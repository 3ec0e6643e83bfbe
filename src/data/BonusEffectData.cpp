/*
 * Maps a vital attribute to the bonus type that acts on its rate.
 */
#include "data/BonusEffectData.h"

#include "engine/content/Serialize.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(BonusEffectData)

BonusType BonusEffectData::GetAttributeBonusType(AttributeType type) {
  switch (type) {
    case AttributeType::Health: return BonusType::HealthUp;
    case AttributeType::Energy: return BonusType::EnergyUp;
    case AttributeType::Happiness: return BonusType::HappyUp;
    case AttributeType::Hunger: return BonusType::HungerUp;
    case AttributeType::Thirst: return BonusType::ThirstUp;
    // Heat pairs with ColdResist; the other cases pair with an Up bonus.
    case AttributeType::Heat: return BonusType::ColdResist;
    // None itself and Attribute5 to Attribute9 end here.
    default: return BonusType::None;
  }
}

}  // namespace Kestrin
