#include "world/DigSpot.h"

#include <algorithm>

#include "engine/content/Serialize.h"
#include "world/Destructible.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(DigSpot)

DigSpot::~DigSpot() { LeaveList(); }

void DigSpot::Awake() {
  destruct = GetComponent<Destructible>();
  if (!in_list_) dig_list.push_back(this);
  in_list_ = true;
}

void DigSpot::OnDestroy() { LeaveList(); }

void DigSpot::LeaveList() {
  if (!in_list_) return;
  std::erase(dig_list, this);
  in_list_ = false;
}

void DigSpot::Dig() {
  if (destruct) destruct->Kill();
}

DigSpot* DigSpot::GetNearest(const engine::Vec3& pos, float range) {
  DigSpot* best = nullptr;
  float best_dist = range;
  for (DigSpot* spot : dig_list) {
    if (spot->destruct && spot->destruct->IsDead()) continue;  // already dug, on its way out
    const float d = engine::Distance(spot->transform()->position(), pos);
    if (d < best_dist) {
      best = spot;
      best_dist = d;
    }
  }
  return best;
}

}  // namespace Kestrin
