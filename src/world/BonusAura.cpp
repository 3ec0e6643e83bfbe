#include "world/BonusAura.h"

#include <algorithm>

#include "data/BonusEffectData.h"
#include "engine/content/Serialize.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(BonusAura)

void BonusAura::Awake() { aura_list.push_back(this); }

void BonusAura::OnDestroy() { std::erase(aura_list, this); }

}  // namespace Kestrin
