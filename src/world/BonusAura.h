#pragma once
// Gives its bonus effect to the player characters within its range.

#include <vector>

#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"
#include "engine/scene/Registry.h"

namespace Kestrin {

class BonusEffectData;

class BonusAura : public engine::Component {
  KESTRIN_REFLECT(BonusAura)

 public:
  BonusEffectData* effect = nullptr;
  float range = 5.f;

  template <class V>
  void Fields(V& v) {
    v("effect", effect);
    v("range", range);
  }

  static const std::vector<BonusAura*>& GetAll() { return engine::Registry<BonusAura>::All(); }

  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Registry<BonusAura>::Link aura_list_;  // joined from Awake to OnDestroy
};

}  // namespace Kestrin
