#pragma once
// Base of the collider kinds. A collider takes part in physics while it is
// enabled on an active object: it registers with its scene's PhysicsWorld in
// OnEnable and leaves it in OnDisable, so disabled colliders and inactive
// objects are out of every query. Its collision layer is its object's layer.
// A collider under a Rigidbody (on the body's object or a child of it) moves
// with that body; any other collider is static.

#include <algorithm>
#include <cstdint>
#include <memory>

#include "engine/content/Reflect.h"
#include "engine/core/Bounds.h"
#include "engine/scene/Component.h"

class btCollisionShape;
class btCollisionObject;
struct btBroadphaseProxy;

namespace engine {

class PhysicsWorld;
struct StaticCell;
class Rigidbody;

class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  bool is_trigger() const { return is_trigger_; }
  void SetTrigger(bool trigger);
  // Of two touching colliders the smaller friction applies (0: slides freely,
  // as a character's capsule should along walls).
  float friction() const { return friction_; }
  void SetFriction(float friction) { friction_ = std::max(friction, 0.f); }

  // The body this collider moves with, or null for a static collider.
  Rigidbody* attached_rigidbody() const { return body_; }
  int layer() const { return gameObject()->layer(); }

  // World-space axis-aligned bounds of the shape, from the current transform.
  Bounds bounds() const;
  // The point of the collider closest to p; p itself when p is inside.
  Vec3 ClosestPoint(const Vec3& p) const;
  // The point of the bounds closest to p; p itself when p is inside them.
  Vec3 ClosestPointOnBounds(const Vec3& p) const { return bounds().ClosestPoint(p); }

  template <class V>
  void Fields(V& v) {
    v("is_trigger", is_trigger_);
    v("friction", friction_);
  }

  void OnEnable() override;
  void OnDisable() override;

  // Shape geometry, world-space pose of the shape (object pose plus the
  // scaled centre offset) and the scale the shape was built for.
  struct Pose {
    Vec3 position{0.f};
    Quat rotation = QuatIdentity();
    Vec3 scale{1.f};
  };
  Pose ShapePose() const;

  // Its entry in the query world's broadphase (null while not registered).
  const btBroadphaseProxy* QueryProxy() const;

  // Bumped whenever any collider's shape changes (its size, centre...), so
  // that copies of bounds can tell they may be out of date.
  static uint64_t shape_change_count() { return shape_change_count_; }

 protected:
  // A new Bullet shape for this collider at the given world scale (the
  // absolute lossy scale); the caller owns it.
  virtual btCollisionShape* CreateShape(const Vec3& scale) const = 0;
  // Centre of the shape in the object's local space.
  virtual Vec3 LocalCenter() const { return vec3::zero; }
  // Bounds and closest point in the shape's own frame (centred at the
  // shape pose, unrotated), at the given scale.
  virtual Bounds LocalBounds(const Quat& rotation, const Vec3& scale) const = 0;
  virtual Vec3 ClosestPointLocal(const Vec3& p, const Vec3& scale) const = 0;
  // Called by subclasses after a field that shapes the collider changed.
  void ShapeChanged();
  // The shape in the physics world, null while not registered.
  const btCollisionShape* shape() const { return shape_; }
  Vec3 shape_scale() const { return shape_scale_; }

  bool is_trigger_ = false;
  float friction_ = 0.6f;

 private:
  friend class PhysicsWorld;
  friend class Rigidbody;

  PhysicsWorld* world_ = nullptr;  // set while registered
  Rigidbody* body_ = nullptr;
  btCollisionShape* shape_ = nullptr;
  btCollisionObject* query_object_ = nullptr;  // in the query world
  StaticCell* static_cell_ = nullptr;   // static solids: the group it simulates in
  int static_child_ = -1;                       // its child of that group's compound shape
  Vec3 shape_scale_{1.f};
  uint32_t synced_change_ = 0;
  int index_ = -1;        // in the world's list
  int tree_slot_ = -1;    // in the world's ray tree, -1 when not in it
  int loose_index_ = -1;  // in the world's list of colliders outside the tree
  bool queued_ = false;   // in the world's list of moved ones
  int body_child_ = -1;   // child of the body's compound shape, -1 when none
  static inline uint64_t shape_change_count_ = 0;
};

}  // namespace engine
