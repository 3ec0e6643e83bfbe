#pragma once
// Bait that draws wild animals within its range.

#include <vector>

#include "engine/content/Reflect.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Registry.h"

namespace Kestrin {

class Selectable;

class Lure : public engine::Component {
  KESTRIN_REFLECT(Lure)

 public:
  float range = 10.f;

  template <class V>
  void Fields(V& v) {
    v("range", range);
  }

  // Runtime.
  Selectable* selectable = nullptr;

  void Kill();  // eaten or spent

  static const std::vector<Lure*>& GetAll() { return engine::Registry<Lure>::All(); }
  static Lure* GetNearest(const engine::Vec3& pos, float range = 999.f);
  // The nearest lure whose distance to pos is strictly below its own range.
  static Lure* GetNearestInRange(const engine::Vec3& pos);

  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Registry<Lure>::Link lure_list_;  // joined from Awake to OnDestroy
};

}  // namespace Kestrin
