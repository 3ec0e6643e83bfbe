#pragma once
// Fades, disables or lets clicks through a whole UI subtree. Groups nest:
// alphas multiply, and interactable and blocks_raycasts must hold in every
// group above an element (up to one that ignores its parents).

#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"

namespace engine {

class CanvasGroup : public Component {
  KESTRIN_REFLECT(CanvasGroup)

 public:
  bool interactable = true;
  bool blocks_raycasts = true;
  bool ignore_parent_groups = false;

  template <class V>
  void Fields(V& v) {
    v("alpha", alpha_);
    v("interactable", interactable);
    v("blocks_raycasts", blocks_raycasts);
    v("ignore_parent_groups", ignore_parent_groups);
  }

  float alpha() const;
  void SetAlpha(float alpha);  // kept within 0..1

  struct State {
    float alpha = 1.f;
    bool interactable = true;
    bool blocks_raycasts = true;
  };
  // Combines this group into the state of the groups above it.
  State Combine(const State& above) const;
  // The state every group from `obj` up to its canvas gives it.
  static State Resolve(const GameObject* obj);

 private:
  float alpha_ = 1.f;
};

}  // namespace engine
