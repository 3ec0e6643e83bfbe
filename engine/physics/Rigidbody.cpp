/*
 * Holds the settings of a simulated body and passes velocities and forces to its Bullet body.
 * Setters store the value, then ApplySettings has the PhysicsWorld act on it; outside a world the
 * value is just kept. Velocities and forces are not stored here: they are dropped for a kinematic
 * body or when body_ is null.
 */
#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include "engine/content/Serialize.h"
#include "engine/physics/BulletUtil.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"

namespace engine {

KESTRIN_REFLECT_IMPL(Rigidbody)


Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
  if (world_) world_->RemoveBody(this);
}

void Rigidbody::OnEnable() { scene()->GetOrAddSystem<PhysicsWorld>()->AddBody(this); }

void Rigidbody::OnDisable() {
  if (world_) world_->RemoveBody(this);
}

void Rigidbody::SetMass(float mass) {
  mass_ = mass;
  ApplySettings();
}
void Rigidbody::SetDrag(float drag) {
  drag_ = drag;
  ApplySettings();
}
void Rigidbody::SetAngularDrag(float drag) {
  angular_drag_ = drag;
  ApplySettings();
}
void Rigidbody::SetUseGravity(bool use) {
  use_gravity_ = use;
  ApplySettings();
}
void Rigidbody::SetKinematic(bool kinematic) {
  if (is_kinematic_ == kinematic) return;
  is_kinematic_ = kinematic;
  ApplySettings();
}
void Rigidbody::SetFreezeRotation(bool freeze) {
  // Touches the three rotation bits (112 together) and keeps the position bits: 2 becomes 114 when
  // frozen and 2 again when released.
  SetConstraints(freeze ? (constraints_ | kFreezeRotation) : (constraints_ & ~kFreezeRotation));
}
void Rigidbody::SetConstraints(int bits) {
  constraints_ = bits;
  ApplySettings();
}

void Rigidbody::ApplySettings() {
  if (world_) world_->BodySettingsChanged(this);
}

Vec3 Rigidbody::velocity() const { return body_ ? bt::FromBt(body_->getLinearVelocity()) : Vec3(0.f); }

void Rigidbody::SetVelocity(const Vec3& v) {
  if (!body_ || is_kinematic_) return;
  body_->setLinearVelocity(bt::ToBt(v));
  // A sleeping body would not move despite its new velocity; a zero velocity lets it sleep on.
  if (SqrMagnitude(v) > 0.f) body_->activate();
}

Vec3 Rigidbody::angular_velocity() const {
  // Bullet works in radians per second, this interface in degrees.
  return body_ ? bt::FromBt(body_->getAngularVelocity()) * kRad2Deg : Vec3(0.f);
}

void Rigidbody::SetAngularVelocity(const Vec3& degrees_per_second) {
  if (!body_ || is_kinematic_) return;
  body_->setAngularVelocity(bt::ToBt(degrees_per_second * kDeg2Rad));
  if (SqrMagnitude(degrees_per_second) > 0.f) body_->activate();
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  if (!body_ || is_kinematic_) return;
  btVector3 f = bt::ToBt(force);
  switch (mode) {
    case ForceMode::Force:
      body_->applyCentralForce(f);
      break;
    case ForceMode::Acceleration:
      // Multiplying by the mass cancels Bullet's division by it, so bodies of different mass speed
      // up alike.
      body_->applyCentralForce(f * mass_);
      break;
    case ForceMode::Impulse:
      body_->applyCentralImpulse(f);
      break;
    case ForceMode::VelocityChange:
      // Setting the velocity bypasses the linear factor that Bullet applies to impulses, so it is
      // applied here: an axis with factor 0 keeps its velocity.
      body_->setLinearVelocity(body_->getLinearVelocity() + f * body_->getLinearFactor());
      break;
  }
  body_->activate();
}

Vec3 Rigidbody::position() const { return transform()->position(); }
Quat Rigidbody::rotation() const { return transform()->rotation(); }

void Rigidbody::MovePosition(const Vec3& p) {
  // Just a stored request; a later call before it is used replaces it.
  move_position_ = p;
  has_move_position_ = true;
}

void Rigidbody::MoveRotation(const Quat& q) {
  move_rotation_ = glm::normalize(q);
  has_move_rotation_ = true;
}

bool Rigidbody::IsSleeping() const { return body_ && !is_kinematic_ && !body_->isActive(); }

void Rigidbody::WakeUp() {
  // Forced, because Bullet otherwise ignores the call for static and kinematic bodies.
  if (body_) body_->activate(true);
}

}  // namespace engine
