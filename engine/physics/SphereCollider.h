#pragma once
// A sphere of `radius` around `center` (local units; the largest axis of the
// object's scale applies to the radius).

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
  KESTRIN_REFLECT(SphereCollider)
 public:
  const Vec3& center() const { return center_; }
  float radius() const { return radius_; }
  void SetCenter(const Vec3& c);
  void SetRadius(float r);

  template <class V>
  void Fields(V& v) {
    Collider::Fields(v);
    v("center", center_);
    v("radius", radius_);
  }

 protected:
  btCollisionShape* CreateShape(const Vec3& scale) const override;
  Vec3 LocalCenter() const override { return center_; }
  Bounds LocalBounds(const Quat& rotation, const Vec3& scale) const override;
  Vec3 ClosestPointLocal(const Vec3& p, const Vec3& scale) const override;

 private:
  Vec3 center_{0.f};
  float radius_ = 0.5f;
};

}  // namespace engine
