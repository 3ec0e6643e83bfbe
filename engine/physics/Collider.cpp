/*
 * Ties a collider's registration to its scene's PhysicsWorld and turns the subclasses' local
 * geometry into world-space answers. Shape changes and removal reach the world only while world_
 * is set.
 */
#include "engine/physics/Collider.h"

#include <btBulletCollisionCommon.h>

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"

namespace engine {

Collider::Collider() = default;

Collider::~Collider() {
  if (world_) world_->RemoveCollider(this);
}

void Collider::SetTrigger(bool trigger) {
  if (is_trigger_ == trigger) return;
  is_trigger_ = trigger;
  ShapeChanged();
}

void Collider::OnEnable() { scene()->GetOrAddSystem<PhysicsWorld>()->AddCollider(this); }

void Collider::OnDisable() {
  if (world_) world_->RemoveCollider(this);
}

void Collider::ShapeChanged() {
  // Counted even while unregistered, since the shape has changed either way.
  ++shape_change_count_;
  if (world_) world_->RebuildCollider(this);
}

const btBroadphaseProxy* Collider::QueryProxy() const {
  return query_object_ ? query_object_->getBroadphaseHandle() : nullptr;
}

Collider::Pose Collider::ShapePose() const {
  const Transform* t = transform();
  Pose p;
  p.rotation = t->rotation();
  p.scale = t->lossy_scale();
  // Scale comes before rotation: a centre of (1, 0, 0) at scale 2, turned 90 degrees about z, is
  // offset by (0, 2, 0).
  p.position = t->position() + p.rotation * (p.scale * LocalCenter());
  return p;
}

Bounds Collider::bounds() const {
  Pose p = ShapePose();
  Bounds b = LocalBounds(p.rotation, p.scale);
  b.center += p.position;
  return b;
}

Vec3 Collider::ClosestPoint(const Vec3& point) const {
  Pose p = ShapePose();
  // Only position and rotation are undone; the subclass applies the scale to its own dimensions,
  // so distances stay in world units.
  Vec3 local = glm::inverse(p.rotation) * (point - p.position);
  Vec3 closest = ClosestPointLocal(local, p.scale);
  // Inside: the point itself, exactly.
  if (closest == local) return point;
  return p.position + p.rotation * closest;
}

}  // namespace engine
