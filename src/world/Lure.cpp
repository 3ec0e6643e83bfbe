/*
 * Keeps lures in a shared registry from Awake to OnDestroy and answers nearest-lure searches from
 * it.
 */
#include "world/Lure.h"

#include "engine/content/Serialize.h"
#include "engine/scene/Scene.h"
#include "world/Selectable.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(Lure)

void Lure::Awake() {
  lure_list_.Join(this);
  selectable = GetComponent<Selectable>();
}

void Lure::OnDestroy() { lure_list_.Leave(); }

void Lure::Kill() {
  if (selectable)
    selectable->Destroy();
  else
    engine::Destroy(gameObject());
}

Lure* Lure::GetNearest(const engine::Vec3& pos, float range) { return engine::Registry<Lure>::Nearest(pos, range); }

Lure* Lure::GetNearestInRange(const engine::Vec3& pos) {
  // The range tested is the lure's own: one 12 away with range 10 is passed over for one 15 away
  // with range 20.
  return engine::Registry<Lure>::Nearest(
      pos, 999.f, [&pos](const Lure* l) { return engine::Distance(l->transform()->position(), pos) < l->range; });
}

}  // namespace Kestrin
