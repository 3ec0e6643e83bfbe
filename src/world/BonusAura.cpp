/*
 * Keeps the aura in the registry behind GetAll from Awake until OnDestroy.
 */
#include "world/BonusAura.h"

#include "data/BonusEffectData.h"
#include "engine/content/Serialize.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(BonusAura)

void BonusAura::Awake() { aura_list_.Join(this); }

void BonusAura::OnDestroy() { aura_list_.Leave(); }

}  // namespace Kestrin
