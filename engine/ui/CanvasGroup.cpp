/*
 * Merges group settings in two directions: Combine folds one group into the state from above
 * during a walk down, and Resolve climbs from an object through its parents.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/content/Serialize.h"

#include <algorithm>

namespace engine {

KESTRIN_REFLECT_IMPL(CanvasGroup)

namespace {
float Unit(float v) { return v > 0.f ? std::min(v, 1.f) : 0.f; }  // NaN reads as 0
}  // namespace

// Clamped on reading too, because Fields exposes alpha_ directly, without going through SetAlpha.
float CanvasGroup::alpha() const { return Unit(alpha_); }

void CanvasGroup::SetAlpha(float alpha) { alpha_ = Unit(alpha); }

CanvasGroup::State CanvasGroup::Combine(const State& above) const {
  // With 0.5 above and 0.5 here the result is 0.25, or 0.5 when parents are ignored.
  State s = ignore_parent_groups ? State{} : above;
  s.alpha *= alpha();
  s.interactable = s.interactable && interactable;
  s.blocks_raycasts = s.blocks_raycasts && blocks_raycasts;
  return s;
}

CanvasGroup::State CanvasGroup::Resolve(const GameObject* obj) {
  State s;
  for (const GameObject* go = obj; go; go = go->parent()) {
    bool stop = false;
    for (const CanvasGroup* g : go->GetComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      s.alpha *= g->alpha();
      s.interactable = s.interactable && g->interactable;
      s.blocks_raycasts = s.blocks_raycasts && g->blocks_raycasts;
      stop = stop || g->ignore_parent_groups;
    }
    // Stops only after all groups on this object have counted.
    if (stop) break;
  }
  return s;
}

}  // namespace engine
