/*
 * Stores a box's unscaled centre and size and supplies the shape, bounds and closest point that
 * Collider's world-space queries build on.
 */
#pragma once
// A box of `size` centred at `center`, both in the object's local units.

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
  KESTRIN_REFLECT(BoxCollider)
 public:
  const Vec3& center() const { return center_; }
  const Vec3& size() const { return size_; }
  void SetCenter(const Vec3& c);
  void SetSize(const Vec3& s);

  template <class V>
  void Fields(V& v) {
    Collider::Fields(v);
    v("center", center_);
    v("size", size_);
  }

 protected:
  btCollisionShape* CreateShape(const Vec3& scale) const override;
  Vec3 LocalCenter() const override { return center_; }
  Bounds LocalBounds(const Quat& rotation, const Vec3& scale) const override;
  Vec3 ClosestPointLocal(const Vec3& p, const Vec3& scale) const override;

 private:
  Vec3 center_{0.f};
  // The sign is dropped when the scale is applied: a size of -2 at scale 3 gives a half size of 3.
  Vec3 size_{1.f};
};

}  // namespace engine
