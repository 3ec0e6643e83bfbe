#pragma once
// A place that can be dug up: digging kills its Destructible, which drops
// the buried loot.

#include <vector>

#include "engine/content/Reflect.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace Kestrin {

class Destructible;

class DigSpot : public engine::Component {
  KESTRIN_REFLECT(DigSpot)

 public:
  template <class V>
  void Fields(V&) {}

  Destructible* destruct = nullptr;  // found at creation

  ~DigSpot() override;

  void Dig();

  static inline std::vector<DigSpot*> dig_list;
  // Ties keep the one met first; a candidate must be strictly nearer than range.
  static DigSpot* GetNearest(const engine::Vec3& pos, float range = 999.f);
  static const std::vector<DigSpot*>& GetAll() { return dig_list; }

  void Awake() override;
  void OnDestroy() override;

 private:
  void LeaveList();
  bool in_list_ = false;
};

}  // namespace Kestrin
