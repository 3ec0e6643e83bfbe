#pragma once
// Warms the player characters near it (a fire pit switches it on and off
// with its fire). The player's heat blends every enabled source in range.

#include <vector>

#include "engine/content/Reflect.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Registry.h"

namespace Kestrin {

class HeatSource : public engine::Component {
  KESTRIN_REFLECT(HeatSource)

 public:
  float heat = 50.f;
  float heat_weight = 1.f;  // of this source in the blend with the ambient heat
  float heat_range = 5.f;

  template <class V>
  void Fields(V& v) {
    v("heat", heat);
    v("heat_weight", heat_weight);
    v("heat_range", heat_range);
  }

  static const std::vector<HeatSource*>& GetAll() { return engine::Registry<HeatSource>::All(); }
  // The registered source strictly nearest to pos and strictly within range; ties keep the first.
  static HeatSource* GetNearest(const engine::Vec3& pos, float range = 999.f);

  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Registry<HeatSource>::Link heat_list_;  // joined from Awake to OnDestroy
};

}  // namespace Kestrin
