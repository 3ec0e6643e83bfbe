#pragma once
// Pointer and touch controls (one per scene).

#include <unordered_set>

#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"

namespace Kestrin {

class Selectable;

class PlayerControlsMouse : public engine::Component {
  KESTRIN_REFLECT(PlayerControlsMouse)

 public:
  std::unordered_set<Selectable*> raycast_list;  // selectables under the pointer ray

  template <class V>
  void Fields(V&) {}

  static PlayerControlsMouse* Get() { return instance_; }
  // Selectables show their hover highlight from this.
  bool IsInRaycast(const Selectable* s) const { return raycast_list.count(const_cast<Selectable*>(s)) > 0; }

  void Awake() override { instance_ = this; }
  void OnDestroy() override {
    if (instance_ == this) instance_ = nullptr;
  }

 private:
  static inline PlayerControlsMouse* instance_ = nullptr;
};

}  // namespace Kestrin
