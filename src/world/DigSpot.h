#pragma once
// A place that can be dug up: digging kills its Destructible, which drops
// the buried loot.

#include <vector>

#include "engine/content/Reflect.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Registry.h"

namespace Kestrin {

class Destructible;

class DigSpot : public engine::Component {
  KESTRIN_REFLECT(DigSpot)

 public:
  template <class V>
  void Fields(V&) {}

  Destructible* destruct = nullptr;  // found at creation

  void Dig();

  // Ties keep the one met first; a candidate must be strictly nearer than range.
  static DigSpot* GetNearest(const engine::Vec3& pos, float range = 999.f);
  static const std::vector<DigSpot*>& GetAll() { return engine::Registry<DigSpot>::All(); }

  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Registry<DigSpot>::Link dig_list_;  // joined from Awake to OnDestroy
};

}  // namespace Kestrin
