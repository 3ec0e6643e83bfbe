#pragma once
// The physics of one scene, on Bullet. Two Bullet worlds share the shapes:
// the simulation world holds static solids and rigid bodies (one compound
// shape per body), the query world holds every collider on its own, for ray
// casts, overlaps and trigger contacts. After each fixed step of the scene,
// FixedStep pushes moved transforms in, steps the simulation, writes dynamic
// bodies back to their transforms, and delivers trigger enter/exit and
// collision enter to the components of both objects.

#include <memory>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/scene/Scene.h"

class btCollisionObject;
class btCompoundShape;

namespace engine {

class Collider;
class Rigidbody;

// Static solids are simulated in groups, one compound shape per area and
// layer, so that Bullet's per-object passes of each step stay short.
struct StaticCell {
  uint64_t key = 0;
  int layer = 0;
  btCollisionObject* object = nullptr;
  btCompoundShape* compound = nullptr;
  std::vector<Collider*> children;  // in compound child order
};

class PhysicsWorld : public SceneSystem {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  // The world of the current scene, or null when it has none.
  static PhysicsWorld* Current();

  void FixedStep(float dt) override;
  // Also rebalances the query tree after many colliders came in.
  void SyncTransforms();

  bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float max_distance, int layer_mask,
               QueryTriggers triggers);
  std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float max_distance,
                                     int layer_mask, QueryTriggers triggers);
  bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit, float max_distance,
                  int layer_mask, QueryTriggers triggers);
  std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, int layer_mask, QueryTriggers triggers);
  std::vector<Collider*> OverlapBox(const Vec3& center, const Vec3& half_extents, const Quat& rotation,
                                    int layer_mask, QueryTriggers triggers);

  const std::vector<Collider*>& colliders() const { return colliders_; }
  const std::vector<Rigidbody*>& bodies() const { return bodies_; }
  void SetGravity(const Vec3& g);

 private:
  friend class Collider;
  friend class Rigidbody;
  struct Impl;

  void AddCollider(Collider* c);
  void RemoveCollider(Collider* c);
  void RebuildCollider(Collider* c);  // its shape or trigger flag changed
  void AddBody(Rigidbody* b);
  void RemoveBody(Rigidbody* b);
  void BodySettingsChanged(Rigidbody* b);

  Rigidbody* FindBodyFor(Collider* c) const;
  void Attach(Collider* c);  // to its body's compound or as a static solid
  void Detach(Collider* c);
  void RebuildCompound(Rigidbody* b);
  void PlaceCollider(Collider* c);  // query (and static) object to the transform
  void PlaceBody(Rigidbody* b, bool teleport);
  void UpdateQueryFilter(Collider* c);
  void AddStatic(Collider* c);
  void RemoveStatic(Collider* c);
  void WakeBodies();
  void DeliverContacts();
  Vec3 ClampRay(const Vec3& origin, const Vec3& dir, float& max_distance) const;

  std::unique_ptr<Impl> impl_;
  std::vector<Collider*> colliders_;
  std::vector<Rigidbody*> bodies_;
  // Transforms report their moves here; queries and steps catch up on them.
  static void OnTransformChanged(Transform* t);
  void QueueMoved(Collider* c);
  void QueueMoved(Rigidbody* b);
  std::vector<Collider*> moved_colliders_;
  std::vector<Rigidbody*> moved_bodies_;
  uint64_t synced_layers_ = 0;  // layer changes seen
  // Rays walk a packed tree of the colliders that stay put, plus the short
  // list of the others (bodies' colliders, and anything added or moved since
  // the tree was built).
  void MakeLoose(Collider* c);
  void DropLoose(Collider* c);
  void RebuildRayTree();
  std::vector<Collider*> loose_;
  int tree_dead_ = 0;        // slots of the tree whose collider left or moved
  int loose_at_rebuild_ = 0;  // colliders left outside by the last rebuild
  bool delivering_ = false;
};

}  // namespace engine
