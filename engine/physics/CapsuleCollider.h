#pragma once
// A capsule around `center`: `height` is the whole length including both
// caps, along the local axis `direction` (0 = x, 1 = y, 2 = z). The scale of
// that axis stretches the height; the larger of the other two the radius.

#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
  KESTRIN_REFLECT(CapsuleCollider)
 public:
  const Vec3& center() const { return center_; }
  float radius() const { return radius_; }
  float height() const { return height_; }
  int direction() const { return direction_; }
  void SetCenter(const Vec3& c);
  void SetRadius(float r);
  void SetHeight(float h);
  void SetDirection(int axis);

  template <class V>
  void Fields(V& v) {
    Collider::Fields(v);
    v("center", center_);
    v("radius", radius_);
    v("height", height_);
    v("direction", direction_);
  }

  // Scaled radius and half length of the inner segment.
  float ScaledRadius(const Vec3& scale) const;
  float ScaledHalfSegment(const Vec3& scale) const;

 protected:
  btCollisionShape* CreateShape(const Vec3& scale) const override;
  Vec3 LocalCenter() const override { return center_; }
  Bounds LocalBounds(const Quat& rotation, const Vec3& scale) const override;
  Vec3 ClosestPointLocal(const Vec3& p, const Vec3& scale) const override;

 private:
  Vec3 Axis() const;
  Vec3 center_{0.f};
  float radius_ = 0.5f;
  float height_ = 2.f;
  int direction_ = 1;
};

}  // namespace engine
