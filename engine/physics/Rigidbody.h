#pragma once
// A simulated body. The colliders on its object and on the children below it
// (down to another Rigidbody) form its shape. A dynamic body is moved by the
// simulation and writes its pose back to the Transform after each fixed
// step; a kinematic one follows its Transform (or MovePosition/MoveRotation)
// and pushes dynamic bodies out of its way. Moving the Transform of a dynamic
// body teleports it.

#include <vector>

#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"

class btRigidBody;
class btCompoundShape;

namespace engine {

class Collider;
class PhysicsWorld;

enum class ForceMode { Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 3 };

// Bits of Rigidbody::constraints.
enum RigidbodyConstraints : int {
  kFreezePositionX = 1 << 1,
  kFreezePositionY = 1 << 2,
  kFreezePositionZ = 1 << 3,
  kFreezeRotationX = 1 << 4,
  kFreezeRotationY = 1 << 5,
  kFreezeRotationZ = 1 << 6,
  kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
  kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
};

class Rigidbody : public Component {
  KESTRIN_REFLECT(Rigidbody)
 public:
  Rigidbody();
  ~Rigidbody() override;

  float mass() const { return mass_; }
  void SetMass(float mass);
  float drag() const { return drag_; }
  void SetDrag(float drag);
  float angular_drag() const { return angular_drag_; }
  void SetAngularDrag(float drag);
  bool use_gravity() const { return use_gravity_; }
  void SetUseGravity(bool use);
  bool is_kinematic() const { return is_kinematic_; }
  void SetKinematic(bool kinematic);
  // All three rotation axes frozen (the body never turns from contacts).
  bool freeze_rotation() const { return (constraints_ & kFreezeRotation) == kFreezeRotation; }
  void SetFreezeRotation(bool freeze);
  int constraints() const { return constraints_; }
  void SetConstraints(int bits);

  Vec3 velocity() const;
  void SetVelocity(const Vec3& v);
  Vec3 angular_velocity() const;  // degrees per second
  void SetAngularVelocity(const Vec3& degrees_per_second);
  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);

  // World pose of the body (its Transform's between steps).
  Vec3 position() const;
  Quat rotation() const;
  // Applied at the next fixed step: a kinematic body sweeps there (pushing
  // what is in the way); a dynamic one is placed there, keeping its velocity.
  void MovePosition(const Vec3& p);
  void MoveRotation(const Quat& q);

  // The colliders that make up its shape (triggers excluded).
  const std::vector<Collider*>& colliders() const { return colliders_; }

  bool IsSleeping() const;
  void WakeUp();

  template <class V>
  void Fields(V& v) {
    v("mass", mass_);
    v("drag", drag_);
    v("angular_drag", angular_drag_);
    v("use_gravity", use_gravity_);
    v("is_kinematic", is_kinematic_);
    v("constraints", constraints_);
  }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  void ApplySettings();  // mass, damping, factors, flags to the Bullet body

  float mass_ = 1.f;
  float drag_ = 0.f;
  float angular_drag_ = 0.05f;
  bool use_gravity_ = true;
  bool is_kinematic_ = false;
  int constraints_ = 0;

  PhysicsWorld* world_ = nullptr;  // set while registered
  btRigidBody* body_ = nullptr;
  btCompoundShape* compound_ = nullptr;
  std::vector<Collider*> colliders_;  // in compound child order
  bool in_world_ = false;
  bool has_move_position_ = false;
  bool has_move_rotation_ = false;
  Vec3 move_position_{0.f};
  Quat move_rotation_ = QuatIdentity();
  uint32_t synced_change_ = 0;
  int index_ = -1;
  bool queued_ = false;   // in the world's list of moved ones
};

}  // namespace engine
