/*
 * Registers each source from Awake to OnDestroy for GetAll and GetNearest; the latter does not
 * consult heat_range.
 */
#include "world/HeatSource.h"

#include "engine/content/Serialize.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(HeatSource)

void HeatSource::Awake() { heat_list_.Join(this); }

void HeatSource::OnDestroy() { heat_list_.Leave(); }

HeatSource* HeatSource::GetNearest(const engine::Vec3& pos, float range) {
  return engine::Registry<HeatSource>::Nearest(pos, range);
}

}  // namespace Kestrin
