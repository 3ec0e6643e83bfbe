#pragma once
// A bonus given by equipment, food or an aura.

#include <string>

#include "data/DataEnums.h"
#include "engine/content/Asset.h"

namespace Kestrin {

class BonusEffectData : public engine::Asset {
  KESTRIN_REFLECT(BonusEffectData)

 public:
  std::string effect_id;
  BonusType type = BonusType::None;
  float value = 0.f;

  template <class V>
  void Fields(V& v) {
    engine::Asset::Fields(v);
    v("effect_id", effect_id);
    v("type", type);
    v("value", value);
  }

  // The bonus that raises an attribute's rate; None for attributes no bonus raises.
  static BonusType GetAttributeBonusType(AttributeType type);
};

}  // namespace Kestrin
