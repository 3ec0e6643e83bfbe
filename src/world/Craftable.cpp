#include "world/Craftable.h"

#include <algorithm>

#include "world/Selectable.h"

namespace Kestrin {

Craftable::~Craftable() { Unregister(); }

void Craftable::Awake() {
  cselect = GetComponent<Selectable>();
  if (!registered_) craftable_list.push_back(this);
  registered_ = true;
}

void Craftable::OnDestroy() { Unregister(); }

void Craftable::Unregister() {
  if (!registered_) return;
  std::erase(craftable_list, this);
  registered_ = false;
}

Craftable* Craftable::GetNearest(const engine::Vec3& pos, float range) {
  Craftable* best = nullptr;
  float best_dist = range;
  for (Craftable* c : craftable_list) {
    const float d = engine::Distance(c->transform()->position(), pos);
    if (d < best_dist) {
      best = c;
      best_dist = d;
    }
  }
  return best;
}

}  // namespace Kestrin
