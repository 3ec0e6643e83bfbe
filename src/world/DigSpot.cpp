/*
 * Awake caches the Destructible, Dig kills it, and GetNearest leaves out spots whose Destructible
 * is already dead.
 */
#include "world/DigSpot.h"

#include "engine/content/Serialize.h"
#include "world/Destructible.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(DigSpot)

void DigSpot::Awake() {
  destruct = GetComponent<Destructible>();
  dig_list_.Join(this);
}

void DigSpot::OnDestroy() { dig_list_.Leave(); }

void DigSpot::Dig() {
  if (destruct) destruct->Kill();
}

// A spot with no Destructible still passes the filter, though Dig does nothing on it.
DigSpot* DigSpot::GetNearest(const engine::Vec3& pos, float range) {
  // Already dug, on its way out.
  return engine::Registry<DigSpot>::Nearest(pos, range,
                                            [](const DigSpot* s) { return !(s->destruct && s->destruct->IsDead()); });
}

}  // namespace Kestrin
