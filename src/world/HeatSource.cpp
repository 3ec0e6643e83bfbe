#include "world/HeatSource.h"

#include "engine/content/Serialize.h"

#include <algorithm>

namespace Kestrin {

KESTRIN_REFLECT_IMPL(HeatSource)

void HeatSource::Awake() { heat_list.push_back(this); }

void HeatSource::OnDestroy() { std::erase(heat_list, this); }

HeatSource* HeatSource::GetNearest(const engine::Vec3& pos, float range) {
  HeatSource* best = nullptr;
  float best_d = range;
  for (HeatSource* h : heat_list) {
    const float d = engine::Distance(h->transform()->position(), pos);
    if (d < best_d) {
      best = h;
      best_d = d;
    }
  }
  return best;
}

}  // namespace Kestrin
