#include "world/Lure.h"

#include <algorithm>

#include "engine/content/Serialize.h"
#include "engine/scene/Scene.h"
#include "world/Selectable.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(Lure)

Lure::~Lure() { LeaveList(); }

void Lure::Awake() {
  if (!in_list_) lure_list.push_back(this);
  in_list_ = true;
  selectable = GetComponent<Selectable>();
}

void Lure::OnDestroy() { LeaveList(); }

void Lure::LeaveList() {
  if (!in_list_) return;
  std::erase(lure_list, this);
  in_list_ = false;
}

void Lure::Kill() {
  if (selectable)
    selectable->Destroy();
  else
    engine::Destroy(gameObject());
}

Lure* Lure::GetNearest(const engine::Vec3& pos, float range) {
  Lure* best = nullptr;
  float best_d = range;
  for (Lure* l : lure_list) {
    const float d = engine::Distance(l->transform()->position(), pos);
    if (d < best_d) {
      best = l;
      best_d = d;
    }
  }
  return best;
}

Lure* Lure::GetNearestInRange(const engine::Vec3& pos) {
  Lure* best = nullptr;
  float best_d = 999.f;
  for (Lure* l : lure_list) {
    const float d = engine::Distance(l->transform()->position(), pos);
    if (d < l->range && d < best_d) {
      best = l;
      best_d = d;
    }
  }
  return best;
}

}  // namespace Kestrin
