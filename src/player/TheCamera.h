#pragma once
// The game camera that follows the first player.

#include "engine/content/Reflect.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace Kestrin {

class TheCamera : public engine::Component {
  KESTRIN_REFLECT(TheCamera)

 public:
  engine::Vec3 current_offset{0.f};  // camera position minus the point it looks after

  template <class V>
  void Fields(V&) {}

  static TheCamera* Get() { return instance_; }

  // The camera focus: used for distance-based optimisation and effects.
  engine::Vec3 GetTargetPos() const { return transform()->position() - current_offset; }
  // The camera's forward direction on the horizontal plane.
  engine::Vec3 GetFacingFront() const;
  engine::Vec3 GetTargetPosOffsetFace(float dist) const { return GetTargetPos() + GetFacingFront() * dist; }

  void Awake() override { instance_ = this; }
  void OnDestroy() override {
    if (instance_ == this) instance_ = nullptr;
  }

 private:
  static inline TheCamera* instance_ = nullptr;
};

}  // namespace Kestrin
