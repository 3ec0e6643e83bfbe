/*
 * Keeps two Bullet worlds: one simulates rigid bodies and static colliders grouped into cells, the
 * other holds one object per collider for triggers, sweeps and overlaps, while rays use a separate
 * tree plus a loose list. FixedStep syncs moved transforms, applies requested moves, steps, copies
 * poses back, syncs again and reports the contacts that changed. Queries sync first, so they see
 * transforms moved since the last step. Colliders and bodies carry their own positions in these
 * lists, which every add, remove and rebuild must keep right.
 */
#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "engine/physics/BulletUtil.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RayTree.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneManager.h"

namespace engine {

using bt::FromBt;
using bt::ToBt;
using rays::ColliderOf;
using rays::QueryFilter;
using rays::RayCaster;
using rays::RayHitRecord;
using rays::RayTree;
using rays::WalkRay;

namespace {

struct ClosestSweep : btCollisionWorld::ClosestConvexResultCallback {
  QueryFilter filter;
  ClosestSweep(const btVector3& from, const btVector3& to, QueryFilter f)
      : ClosestConvexResultCallback(from, to), filter(f) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Accept(proxy); }
  // Returning the current closest fraction leaves the sweep's limit as it was, so the search goes
  // on past a skipped collider.
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normal_in_world) override {
    // Colliders the sphere already overlaps at the start are not hits.
    if (r.m_hitFraction <= 0.f) return m_closestHitFraction;
    return ClosestConvexResultCallback::addSingleResult(r, normal_in_world);
  }
};

struct Overlaps : btCollisionWorld::ContactResultCallback {
  QueryFilter filter;
  // The probe shape's object, needed to tell which side of a contact is the collider found.
  const btCollisionObject* self;
  std::vector<Collider*> found;
  Overlaps(const btCollisionObject* s, QueryFilter f) : filter(f), self(s) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Accept(proxy); }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper* b, int, int) override {
    // The small tolerance lets shapes that merely touch count as overlapping.
    if (cp.getDistance() > 1e-4f) return 0.f;
    // The probe may come as either side of the contact.
    const btCollisionObject* other = a->getCollisionObject() == self ? b->getCollisionObject() : a->getCollisionObject();
    Collider* c = ColliderOf(other);
    // One collider can give several contact points but is listed once.
    if (c && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
    return 0.f;
  }
};

// Trigger pairs in the query world: a trigger against anything, when at
// least one side moves with a body (two static colliders never meet), and
// never two colliders of the same body.
struct TriggerPairFilter : btOverlapFilterCallback {
  // Bullet asks this when a pair is formed, not at each step. After a collider changes body, its
  // query object is therefore taken out and added again, as AddBody and RemoveBody do.
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const Collider* a = ColliderOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const Collider* b = ColliderOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (!a || !b || a == b) return false;
    if (!a->is_trigger() && !b->is_trigger()) return false;
    if (!a->attached_rigidbody() && !b->attached_rigidbody()) return false;
    // At least one side has a body by now, so a body against a static collider passes as well as
    // two different bodies.
    return a->attached_rigidbody() != b->attached_rigidbody();
  }
};

// In the query world nothing sleeps; pairs are already filtered.
struct QueryDispatcher : btCollisionDispatcher {
  using btCollisionDispatcher::btCollisionDispatcher;
  // Query objects are marked as sleeping when added, and Bullet's own test turns down a pair in
  // which both sides sleep.
  bool needsCollision(const btCollisionObject*, const btCollisionObject*) override { return true; }
};

void ClearPair(btBroadphasePair& pair) {
  // A pair that was never processed has no algorithm, and so no contacts to clear.
  if (!pair.m_algorithm) return;
  btManifoldArray manifolds;
  pair.m_algorithm->getAllContactManifolds(manifolds);
  for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
}

// A body collides with a layer when any collider of its shape does.
bool BodyLayerCollides(const Rigidbody* body, int other_layer) {
  // A body without solid colliders collides with no layer.
  for (const Collider* c : body->colliders())
    if (Physics::LayersCollide(c->layer(), other_layer)) return true;
  return false;
}

// The user index says what the user pointer points to, so the two must be set together. Whatever
// is neither a collider nor a cell is taken to be a body.
int LayerOf(const btCollisionObject* o) {
  if (o->getUserIndex() == bt::kCollider) return static_cast<Collider*>(o->getUserPointer())->layer();
  if (o->getUserIndex() == bt::kStaticCell) return static_cast<StaticCell*>(o->getUserPointer())->layer;
  return static_cast<Rigidbody*>(o->getUserPointer())->gameObject()->layer();
}

// Whether two objects may touch at all: the layer collision matrix.
bool LayersAllow(const btCollisionObject* a, const btCollisionObject* b) {
  // The query world holds only single colliders and takes the first branch. The simulation holds
  // bodies and cells: a body against a cell is judged by the body's colliders, two bodies by the
  // layers of their own objects.
  bool a_body = a->getUserIndex() == bt::kBody, b_body = b->getUserIndex() == bt::kBody;
  if (!a_body && !b_body) return Physics::LayersCollide(LayerOf(a), LayerOf(b));
  if (a_body && !b_body) return BodyLayerCollides(static_cast<Rigidbody*>(a->getUserPointer()), LayerOf(b));
  if (!a_body && b_body) return BodyLayerCollides(static_cast<Rigidbody*>(b->getUserPointer()), LayerOf(a));
  return Physics::LayersCollide(LayerOf(a), LayerOf(b));
}

void LayerNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  // The matrix is read at each dispatch, so a change takes effect without adding objects again.
  // Contacts left from before the change must be cleared, or they would still be solved and
  // reported.
  if (!LayersAllow(a, b)) {
    ClearPair(pair);
    return;
  }
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// The collider of a simulation object's contact: a body's or a static
// group's child by index, or the object's own collider.
Collider* ColliderAt(const btCollisionObject* o, int index) {
  switch (o->getUserIndex()) {
    case bt::kCollider:
      return static_cast<Collider*>(o->getUserPointer());
    case bt::kStaticCell: {
      auto* cell = static_cast<StaticCell*>(o->getUserPointer());
      return index >= 0 && index < static_cast<int>(cell->children.size()) ? cell->children[index] : nullptr;
    }
    case bt::kBody: {
      const auto& cs = static_cast<Rigidbody*>(o->getUserPointer())->colliders();
      if (cs.empty()) return nullptr;
      // An index outside the list, such as -1, falls back to the body's first collider, whereas a
      // static cell gives null.
      return index >= 0 && index < static_cast<int>(cs.size()) ? cs[index] : cs.front();
    }
    default:
      return nullptr;
  }
}

// New contact points take the smaller friction of the two colliders.
bool OnContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int index_a,
                    const btCollisionObjectWrapper* b, int, int index_b) {
  const Collider* ca = ColliderAt(a->getCollisionObject(), index_a);
  const Collider* cb = ColliderAt(b->getCollisionObject(), index_b);
  // Frictions of 0.2 and 0.9 give 0.2. A side whose collider is not found counts as 0.6.
  cp.m_combinedFriction = std::min(ca ? ca->friction() : 0.6f, cb ? cb->friction() : 0.6f);
  return true;
}

using ContactPair = std::pair<Collider*, Collider*>;
// One fixed order gives each pair a single spelling, which sorting, removing duplicates and
// comparing steps rely on.
ContactPair Ordered(Collider* a, Collider* b) { return a < b ? ContactPair{a, b} : ContactPair{b, a}; }

// Every enabled component of the collider's object, and of its body's object
// when that is another one.
template <class F>
void ForReceivers(Collider* self, F&& call) {
  auto send = [&](GameObject* go) {
    // The loop goes by index and asks for the size each time, so a handler may add components
    // while it runs.
    const auto& comps = go->components();
    for (size_t i = 0; i < comps.size(); ++i) {
      Component* c = comps[i].get();
      if (c->IsActiveAndEnabled()) call(c);
    }
  };
  GameObject* go = self->gameObject();
  send(go);
  Rigidbody* body = self->attached_rigidbody();
  // When the body sits on the collider's own object, its components have already been called and
  // are not called twice.
  if (body && body->gameObject() != go) send(body->gameObject());
}

}  // namespace

// Members are destroyed in reverse order, so the dispatchers, broadphases and solver must stand
// before the worlds that use them.
struct PhysicsWorld::Impl {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher sim_dispatcher{&config};
  btDbvtBroadphase sim_broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld sim{&sim_dispatcher, &sim_broadphase, &solver, &config};
  QueryDispatcher query_dispatcher{&config};
  btDbvtBroadphase query_broadphase;
  btCollisionWorld query{&query_dispatcher, &query_broadphase, &config};
  TriggerPairFilter trigger_filter;
  // Shared by the bodies that have no solid collider.
  btEmptyShape empty_shape;
  RayTree ray_tree;
  // Keyed by CellKey; a cell goes when its last collider leaves.
  std::unordered_map<uint64_t, std::unique_ptr<StaticCell>> cells;
  std::vector<ContactPair> triggers;    // overlapping after the last step, sorted
  std::vector<ContactPair> collisions;  // touching after the last step, sorted

  Impl() {
    // Bullet then refreshes the bounds of active objects only. Static cells and query objects need
    // updateSingleAabb after each change.
    sim.setForceUpdateAllAabbs(false);
    query.setForceUpdateAllAabbs(false);
    sim_dispatcher.setNearCallback(&LayerNearCallback);
    query_dispatcher.setNearCallback(&LayerNearCallback);
    query.getPairCache()->setOverlapFilterCallback(&trigger_filter);
  }
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
  // Picks up a gravity set before this world existed.
  SetGravity(Physics::gravity());
  synced_layers_ = GameObject::layer_change_count();
  // This hook and the next are process-wide. Each world installs the same functions, and
  // OnTransformChanged finds the right world through the component itself.
  gContactAddedCallback = &OnContactAdded;
  Transform::on_watched_change = &PhysicsWorld::OnTransformChanged;
}

// Only notes what moved; the work waits for SyncTransforms, so ten moves between two syncs cost
// one update.
void PhysicsWorld::OnTransformChanged(Transform* t) {
  for (const auto& comp : t->gameObject()->components()) {
    if (auto* c = dynamic_cast<Collider*>(comp.get())) {
      if (c->world_) c->world_->QueueMoved(c);
    } else if (auto* b = dynamic_cast<Rigidbody*>(comp.get())) {
      if (b->world_) b->world_->QueueMoved(b);
    }
  }
}

void PhysicsWorld::QueueMoved(Collider* c) {
  // The flag keeps an item from being queued twice without searching the list.
  if (c->queued_) return;
  c->queued_ = true;
  moved_colliders_.push_back(c);
}

void PhysicsWorld::QueueMoved(Rigidbody* b) {
  if (b->queued_) return;
  b->queued_ = true;
  moved_bodies_.push_back(b);
}

// Colliders go first, since removing a body puts its remaining colliders back as static ones. Each
// call shortens its list by one, which ends the loops.
PhysicsWorld::~PhysicsWorld() {
  // Colliders and bodies normally leave in OnDisable; anything left is cut loose.
  while (!colliders_.empty()) RemoveCollider(colliders_.back());
  while (!bodies_.empty()) RemoveBody(bodies_.back());
}

PhysicsWorld* PhysicsWorld::Current() {
  Scene* s = SceneManager::GetCurrentScene();
  return s ? s->GetSystem<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::SetGravity(const Vec3& g) {
  impl_->sim.setGravity(ToBt(g));
  // Bullet's own setter passes the new gravity to awake bodies only; this loop reaches sleeping
  // ones too.
  for (Rigidbody* b : bodies_)
    if (b->use_gravity_ && b->body_) b->body_->setGravity(ToBt(g));
}

// ---- registration -------------------------------------------------------------

Rigidbody* PhysicsWorld::FindBodyFor(Collider* c) const {
  // The nearest body wins, starting at the collider's own object. Bodies not registered with this
  // world are passed over, which is why AddBody and RemoveBody set world_ before they ask.
  for (Transform* t = c->transform(); t; t = t->parent())
    for (const auto& comp : t->gameObject()->components())
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->world_ == this) return rb;
  return nullptr;
}

void PhysicsWorld::AddCollider(Collider* c) {
  if (c->world_) return;
  c->world_ = this;
  c->index_ = static_cast<int>(colliders_.size());
  colliders_.push_back(c);
  Collider::Pose pose = c->ShapePose();
  // The signed scale is remembered for spotting changes, while the shape is made with its absolute
  // value.
  c->shape_scale_ = pose.scale;
  c->shape_ = c->CreateShape(glm::abs(pose.scale));
  auto* q = new btCollisionObject();
  q->setCollisionShape(c->shape_);
  q->setUserPointer(c);
  q->setUserIndex(bt::kCollider);
  q->setWorldTransform(ToBt(pose.position, pose.rotation));
  q->setActivationState(ISLAND_SLEEPING);  // its bounds are kept up to date here, not by Bullet
  c->query_object_ = q;
  // Must be known before Attach, which uses it to choose between the body's compound and a static
  // cell.
  c->body_ = FindBodyFor(c);
  impl_->query.addCollisionObject(q, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  // New colliders start in the loose list, where rays find them until the next rebuild of the
  // tree.
  MakeLoose(c);
  Attach(c);
  // SyncTransforms skips a collider whose change count still equals this one.
  c->synced_change_ = c->transform()->change_count();
  c->transform()->AddWatch();
}

void PhysicsWorld::RemoveCollider(Collider* c) {
  if (c->world_ != this) return;
  c->transform()->RemoveWatch();
  if (c->queued_) {
    // Left in the queue, the pointer would be used by the next sync after the collider is gone.
    std::erase(moved_colliders_, c);
    c->queued_ = false;
  }
  DropLoose(c);
  // Detaching comes before the shape is deleted, because a compound or cell still points to it; so
  // does the query object, which goes first as well.
  Detach(c);
  impl_->query.removeCollisionObject(c->query_object_);
  delete c->query_object_;
  c->query_object_ = nullptr;
  delete c->shape_;
  c->shape_ = nullptr;
  c->body_ = nullptr;
  // Contacts with it end silently, as they do for a destroyed object.
  auto involves = [c](const ContactPair& p) { return p.first == c || p.second == c; };
  std::erase_if(impl_->triggers, involves);
  std::erase_if(impl_->collisions, involves);
  // The last collider fills the gap: taking index 1 out of 4 moves index 3 to 1. Clearing
  // c->index_ comes afterwards, so this also works when c is the last one.
  int i = c->index_;
  colliders_[i] = colliders_.back();
  colliders_[i]->index_ = i;
  colliders_.pop_back();
  c->index_ = -1;
  c->world_ = nullptr;
}

// Replaces the shape but keeps the query object. Taking that object out and adding it again makes
// Bullet work out its bounds and pairs anew, and MakeLoose retires the tree entry with the old
// bounds.
void PhysicsWorld::RebuildCollider(Collider* c) {
  if (c->world_ != this) return;
  Detach(c);
  impl_->query.removeCollisionObject(c->query_object_);
  delete c->shape_;
  Collider::Pose pose = c->ShapePose();
  c->shape_scale_ = pose.scale;
  c->shape_ = c->CreateShape(glm::abs(pose.scale));
  c->query_object_->setCollisionShape(c->shape_);
  c->query_object_->setWorldTransform(ToBt(pose.position, pose.rotation));
  c->body_ = FindBodyFor(c);
  impl_->query.addCollisionObject(c->query_object_, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  MakeLoose(c);
  Attach(c);
  c->synced_change_ = c->transform()->change_count();
}

void PhysicsWorld::Attach(Collider* c) {
  Rigidbody* b = c->body_;
  if (c->is_trigger_) return;  // triggers live in the query world only
  if (b) {
    // A collider's place in this list is also its child index in the compound, which ColliderAt
    // depends on.
    b->colliders_.push_back(c);
    RebuildCompound(b);
    return;
  }
  AddStatic(c);
}

void PhysicsWorld::Detach(Collider* c) {
  if (c->static_cell_) {
    RemoveStatic(c);
    WakeBodies();  // whatever rested on it falls
  }
  if (Rigidbody* b = c->body_) {
    auto it = std::find(b->colliders_.begin(), b->colliders_.end(), c);
    // A trigger has a body but is not in the body's list, so there may be nothing to remove. After
    // a removal, the rebuild renumbers the remaining children.
    if (it != b->colliders_.end()) {
      b->colliders_.erase(it);
      RebuildCompound(b);
    }
  }
  c->body_child_ = -1;
}

void PhysicsWorld::AddBody(Rigidbody* b) {
  if (b->world_) return;
  b->world_ = this;
  b->index_ = static_cast<int>(bodies_.size());
  bodies_.push_back(b);
  // No motion state is given, as FixedStep copies the poses back itself.
  btRigidBody::btRigidBodyConstructionInfo info(b->mass_, nullptr, &impl_->empty_shape);
  b->body_ = new btRigidBody(info);
  b->body_->setUserPointer(b);
  b->body_->setUserIndex(bt::kBody);
  btTransform t = ToBt(b->transform()->position(), b->transform()->rotation());
  b->body_->setWorldTransform(t);
  // Both poses start equal, so that Bullet does not see a jump from the origin as movement.
  b->body_->setInterpolationWorldTransform(t);
  b->synced_change_ = b->transform()->change_count();
  b->transform()->AddWatch();
  b->has_move_position_ = b->has_move_rotation_ = false;
  // Colliders below it that were static (or another body's) now move with it.
  for (Collider* c : b->GetComponentsInChildren<Collider>(true)) {
    // Colliders that have a nearer body of their own stay with it.
    if (c->world_ != this || FindBodyFor(c) != b) continue;
    // Must run while body_ still names the previous owner, since that is where it is removed from.
    Detach(c);
    c->body_ = b;
    Attach(c);
    MakeLoose(c);
    // Adding the object again drops the pairs formed under the old body and filters new ones under
    // this one.
    impl_->query.removeCollisionObject(c->query_object_);
    impl_->query.addCollisionObject(c->query_object_, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  }
  // Also needed when no collider was found, because this is what puts the body into the
  // simulation.
  RebuildCompound(b);
}

void PhysicsWorld::RemoveBody(Rigidbody* b) {
  if (b->world_ != this) return;
  // Cleared first, so that FindBodyFor no longer finds this body and its colliders go to one
  // further up or become static.
  b->world_ = nullptr;
  b->transform()->RemoveWatch();
  if (b->queued_) {
    std::erase(moved_bodies_, b);
    b->queued_ = false;
  }
  std::vector<Collider*> mine;
  // Gathered from the whole list because triggers are missing from the body's own. Collecting them
  // first also keeps the loop below independent of the changes it makes.
  for (Collider* c : colliders_)
    if (c->body_ == b) mine.push_back(c);
  for (Collider* c : mine) {
    // May rebuild this body's compound, so the Bullet body must not be deleted until after this
    // loop.
    Detach(c);
    c->body_ = FindBodyFor(c);
    Attach(c);
    impl_->query.removeCollisionObject(c->query_object_);
    impl_->query.addCollisionObject(c->query_object_, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  }
  if (b->in_world_) impl_->sim.removeRigidBody(b->body_);
  b->in_world_ = false;
  delete b->body_;
  b->body_ = nullptr;
  delete b->compound_;
  b->compound_ = nullptr;
  b->colliders_.clear();
  int i = b->index_;
  bodies_[i] = bodies_.back();
  bodies_[i]->index_ = i;
  bodies_.pop_back();
  b->index_ = -1;
}

namespace {
// Gives the collider's pose as seen from the body. A body at (10, 0, 0) turned 90 degrees about y
// has a collider at (12, 0, 0) placed at (0, 0, 2). Scale plays no part, as it is already in the
// shape.
btTransform RelativeTo(const Rigidbody* b, const Collider* c) {
  Collider::Pose pose = c->ShapePose();
  Quat inv = glm::inverse(b->transform()->rotation());
  Vec3 rel_pos = inv * (pose.position - b->transform()->position());
  Quat rel_rot = glm::normalize(inv * pose.rotation);
  return ToBt(rel_pos, rel_rot);
}
}  // namespace

void PhysicsWorld::RebuildCompound(Rigidbody* b) {
  if (!b->body_) return;
  // The body leaves the simulation before its shape changes, which also drops contacts that refer
  // to the old children.
  if (b->in_world_) impl_->sim.removeRigidBody(b->body_);
  btCompoundShape* old = b->compound_;
  b->compound_ = nullptr;
  if (!b->colliders_.empty()) {
    // Above 8 children the compound gets its own tree for finding the ones that overlap.
    b->compound_ = new btCompoundShape(b->colliders_.size() > 8);
    for (size_t i = 0; i < b->colliders_.size(); ++i) {
      Collider* c = b->colliders_[i];
      b->compound_->addChildShape(RelativeTo(b, c), c->shape_);
      c->body_child_ = static_cast<int>(i);
    }
    b->body_->setCollisionShape(b->compound_);
  } else {
    b->body_->setCollisionShape(&impl_->empty_shape);
  }
  // Freed only now that the body points to another shape. The child shapes are not freed with it;
  // they belong to the colliders.
  delete old;
  // The body is already out, so BodySettingsChanged must not remove it a second time.
  b->in_world_ = false;
  BodySettingsChanged(b);
}

void PhysicsWorld::BodySettingsChanged(Rigidbody* b) {
  btRigidBody* body = b->body_;
  if (!body) return;
  // Bullet picks the collision group and applies world gravity when a body is added, so changed
  // settings need a removal and a new add.
  if (b->in_world_) impl_->sim.removeRigidBody(body);
  int flags = (body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT) |
              btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  if (b->is_kinematic_) {
    body->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    body->setMassProps(0.f, btVector3(0, 0, 0));
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    // Keeps a kinematic body from falling asleep.
    body->setActivationState(DISABLE_DEACTIVATION);
  } else {
    body->setCollisionFlags(flags);
    // A mass of zero would make Bullet treat the body as static, hence the lower limit.
    float mass = std::max(b->mass_, 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (b->compound_) b->compound_->calculateLocalInertia(mass, inertia);
    body->setMassProps(mass, inertia);
    // The normal setter refuses to leave DISABLE_DEACTIVATION, so a body that was kinematic needs
    // the forced one.
    if (body->getActivationState() == DISABLE_DEACTIVATION) body->forceActivationState(ACTIVE_TAG);
    body->activate(true);
  }
  body->setDamping(std::clamp(b->drag_, 0.f, 1.f), std::clamp(b->angular_drag_, 0.f, 1.f));
  int c = b->constraints_;
  // A factor of 0 blocks movement along that axis, and 1 leaves it free.
  body->setLinearFactor(btVector3((c & kFreezePositionX) ? 0.f : 1.f, (c & kFreezePositionY) ? 0.f : 1.f,
                                  (c & kFreezePositionZ) ? 0.f : 1.f));
  body->setAngularFactor(btVector3((c & kFreezeRotationX) ? 0.f : 1.f, (c & kFreezeRotationY) ? 0.f : 1.f,
                                   (c & kFreezeRotationZ) ? 0.f : 1.f));
  if (b->use_gravity_) {
    body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
  } else {
    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // The flag only stops Bullet from assigning the world's gravity later; the value already on
    // the body has to be zeroed too.
    body->setGravity(btVector3(0, 0, 0));
  }
  body->updateInertiaTensor();
  if (b->colliders_.empty()) {
    // No shape: still simulated (it falls), never in contact.
    impl_->sim.addRigidBody(body, btBroadphaseProxy::DefaultFilter, 0);
  } else {
    impl_->sim.addRigidBody(body);
  }
  b->in_world_ = true;
}

namespace {
constexpr float kCellSize = 32.f;
// Packs the x cell into the top 24 bits, the z cell into the next 24 and the layer into the low
// end; height is left out. At x = 70 and z = -1 the cells are 2 and -1, the latter stored as
// 0xffffff. The clamp keeps cells within a signed 24-bit range, and a coordinate that is not
// finite goes to cell 0.
uint64_t CellKey(const Vec3& p, int layer) {
  auto cell = [](float v) {
    float f = std::isfinite(v) ? std::clamp(std::floor(v / kCellSize), -8e6f, 8e6f) : 0.f;
    return static_cast<uint64_t>(static_cast<int64_t>(f) & 0xffffff);
  };
  return (cell(p.x) << 40) | (cell(p.z) << 16) | static_cast<uint64_t>(layer & 31);
}
}  // namespace

void PhysicsWorld::AddStatic(Collider* c) {
  Collider::Pose pose = c->ShapePose();
  const int layer = c->layer();
  const uint64_t key = CellKey(pose.position, layer);
  auto& slot = impl_->cells[key];
  bool fresh = !slot;
  // The cell's object stays at the origin and its children take world poses, so joining colliders
  // need no conversion.
  if (fresh) {
    slot = std::make_unique<StaticCell>();
    slot->key = key;
    slot->layer = layer;
    slot->compound = new btCompoundShape(true);
    slot->object = new btCollisionObject();
    slot->object->setCollisionShape(slot->compound);
    slot->object->setUserPointer(slot.get());
    slot->object->setUserIndex(bt::kStaticCell);
    slot->object->setCollisionFlags(slot->object->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT |
                                    btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
  }
  StaticCell* cell = slot.get();
  // Bullet notices the compound's new revision and refreshes what it cached.
  cell->compound->addChildShape(ToBt(pose.position, pose.rotation), c->shape_);
  c->static_cell_ = cell;
  // Taken before the push, so it equals the index that the compound has just given the child.
  c->static_child_ = static_cast<int>(cell->children.size());
  cell->children.push_back(c);
  // A new cell joins the simulation only once it has a child, so its first bounds are real. The
  // filter leaves out other static objects, so cells are not paired with each other.
  if (fresh) {
    impl_->sim.addCollisionObject(cell->object, btBroadphaseProxy::StaticFilter,
                                  btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    cell->object->setActivationState(ISLAND_SLEEPING);  // its bounds are kept up to date here
  } else {
    impl_->sim.updateSingleAabb(cell->object);
  }
}

void PhysicsWorld::RemoveStatic(Collider* c) {
  StaticCell* cell = c->static_cell_;
  if (!cell) return;
  int i = c->static_child_;
  cell->compound->removeChildShapeByIndex(i);  // the last child takes its place
  // The list must repeat the compound's swap exactly, or contacts would name the wrong collider.
  // Removing child 0 of 3 moves child 2 to 0.
  cell->children[static_cast<size_t>(i)] = cell->children.back();
  cell->children[static_cast<size_t>(i)]->static_child_ = i;
  cell->children.pop_back();
  c->static_cell_ = nullptr;
  c->static_child_ = -1;
  if (cell->children.empty()) {
    impl_->sim.removeCollisionObject(cell->object);
    delete cell->object;
    delete cell->compound;
    impl_->cells.erase(cell->key);
    return;
  }
  // Removing a child does not shrink the compound's bounds by itself.
  cell->compound->recalculateLocalAabb();
  impl_->sim.updateSingleAabb(cell->object);
}

void PhysicsWorld::WakeBodies() {
  for (Rigidbody* b : bodies_)
    if (b->body_ && !b->is_kinematic_) b->body_->activate(true);
}

void PhysicsWorld::MakeLoose(Collider* c) {
  if (c->tree_slot_ >= 0) {
    // The slot is emptied in place, because the other colliders hold positions in the same array.
    // The dead slots are counted, so that SyncTransforms knows when a rebuild pays off.
    impl_->ray_tree.items[static_cast<size_t>(c->tree_slot_)].object = nullptr;
    c->tree_slot_ = -1;
    ++tree_dead_;
  }
  // Already in the list, so calling this again changes nothing.
  if (c->loose_index_ >= 0) return;
  c->loose_index_ = static_cast<int>(loose_.size());
  loose_.push_back(c);
}

void PhysicsWorld::DropLoose(Collider* c) {
  if (c->tree_slot_ >= 0) {
    impl_->ray_tree.items[static_cast<size_t>(c->tree_slot_)].object = nullptr;
    c->tree_slot_ = -1;
    ++tree_dead_;
  }
  if (c->loose_index_ < 0) return;
  int i = c->loose_index_;
  // The last entry fills the gap and learns its new index; c's own index is cleared afterwards, in
  // case it was the last.
  loose_[static_cast<size_t>(i)] = loose_.back();
  loose_[static_cast<size_t>(i)]->loose_index_ = i;
  loose_.pop_back();
  c->loose_index_ = -1;
}

void PhysicsWorld::RebuildRayTree() {
  // Static colliders go in the tree; bodies' colliders stay in the list.
  std::vector<RayTree::Item> items;
  items.reserve(colliders_.size());
  std::vector<Collider*> loose;
  for (Collider* c : colliders_) {
    // Old slots and list positions are reset here because both containers are replaced below.
    c->tree_slot_ = -1;
    c->loose_index_ = -1;
    if (c->body_) {
      c->loose_index_ = static_cast<int>(loose.size());
      loose.push_back(c);
      continue;
    }
    // The tree copies the bounds held by the query world, so these must be up to date for each
    // static collider.
    const btBroadphaseProxy* p = c->QueryProxy();
    items.push_back({c->query_object_, p->m_aabbMin, p->m_aabbMax});
  }
  loose_ = std::move(loose);
  // Colliders of bodies are in the list after each rebuild, so they form the baseline and do not
  // count towards the next one.
  loose_at_rebuild_ = static_cast<int>(loose_.size());
  tree_dead_ = 0;
  impl_->ray_tree.Build(std::move(items));
  const auto& built = impl_->ray_tree.items;
  // Slots are read back from the built tree, whose order need not be the order in which the items
  // went in.
  for (size_t i = 0; i < built.size(); ++i) ColliderOf(built[i].object)->tree_slot_ = static_cast<int>(i);
}

// ---- transforms ---------------------------------------------------------------

void PhysicsWorld::PlaceCollider(Collider* c) {
  c->synced_change_ = c->transform()->change_count();
  Collider::Pose pose = c->ShapePose();
  // The scale is part of the shape, so a change calls for a new one. The limit is on the square:
  // the scale may differ by about 1e-6 in length.
  if (SqrMagnitude(pose.scale - c->shape_scale_) > 1e-12f) {
    RebuildCollider(c);
    return;
  }
  btTransform t = ToBt(pose.position, pose.rotation);
  c->query_object_->setWorldTransform(t);
  impl_->query.updateSingleAabb(c->query_object_);
  MakeLoose(c);
  if (c->static_cell_) {
    // The collider may now belong to another cell: going from x = 30 to x = 34 leads from cell 0
    // to cell 1.
    RemoveStatic(c);
    AddStatic(c);
    WakeBodies();
  }
  if (Rigidbody* b = c->body_; b && c->body_child_ >= 0 && b->compound_ &&
                               c->body_child_ < b->compound_->getNumChildShapes()) {
    btTransform rel = RelativeTo(b, c);
    const btTransform& cur = b->compound_->getChildTransform(c->body_child_);
    // A collider that moved along with its body keeps its relative pose, and the compound is left
    // alone. The absolute value of the dot product is used because q and -q are the same rotation.
    if (!(cur.getOrigin() - rel.getOrigin()).fuzzyZero() ||
        std::abs(std::abs(cur.getRotation().dot(rel.getRotation())) - 1.f) > 1e-6f) {
      b->compound_->updateChildTransform(c->body_child_, rel, true);
      if (b->in_world_) impl_->sim.updateSingleAabb(b->body_);
    }
  }
}

void PhysicsWorld::PlaceBody(Rigidbody* b, bool teleport) {
  b->synced_change_ = b->transform()->change_count();
  if (!b->body_) return;
  btTransform t = ToBt(b->transform()->position(), b->transform()->rotation());
  b->body_->setWorldTransform(t);
  // A kinematic body keeps its previous pose so that Bullet sees it move (and
  // pushes what it meets); a dynamic one is simply put there.
  if (teleport && !b->is_kinematic_) {
    b->body_->setInterpolationWorldTransform(t);
    b->body_->activate(true);
  }
  // A sleeping or kinematic body also needs its bounds moved at once, not at the next step.
  if (b->in_world_) impl_->sim.updateSingleAabb(b->body_);
}

void PhysicsWorld::SyncTransforms() {
  // Rebuilt once enough has come in or moved (a scene load, a generated world).
  int out = static_cast<int>(loose_.size()) - loose_at_rebuild_ + tree_dead_;
  // With 40 loose now, 5 at the last rebuild and 3 dead slots, out is 38. That exceeds 32, and 38
  // * 16 = 608 triggers a rebuild for 600 colliders but not for 1000.
  if (out > 32 && out * 16 > static_cast<int>(colliders_.size())) RebuildRayTree();
  // The counter covers all objects, so the scan over every collider runs only after some layer has
  // changed.
  if (GameObject::layer_change_count() != synced_layers_) {
    synced_layers_ = GameObject::layer_change_count();
    for (size_t i = 0; i < colliders_.size(); ++i) {
      Collider* c = colliders_[i];
      if (c->static_cell_ && c->static_cell_->layer != c->layer()) {
        RemoveStatic(c);  // into a group of its new layer
        AddStatic(c);
      }
    }
  }
  // Bodies first: their colliders' places are taken relative to them.
  if (!moved_bodies_.empty()) {
    std::vector<Rigidbody*> moved;
    // The queue is taken away before the loop, so anything queued meanwhile goes into a fresh list
    // instead of disturbing this one.
    moved.swap(moved_bodies_);
    for (Rigidbody* b : moved) {
      b->queued_ = false;
      // The counts are equal when the move has already been dealt with, as for poses that
      // FixedStep itself wrote.
      if (b->transform()->change_count() != b->synced_change_) PlaceBody(b, true);
    }
  }
  if (!moved_colliders_.empty()) {
    std::vector<Collider*> moved;
    moved.swap(moved_colliders_);
    for (Collider* c : moved) {
      c->queued_ = false;
      if (c->transform()->change_count() != c->synced_change_) PlaceCollider(c);
    }
  }
}

// ---- stepping -----------------------------------------------------------------

void PhysicsWorld::FixedStep(float dt) {
  if (dt <= 0.f) return;
  SyncTransforms();

  for (Rigidbody* b : bodies_) {
    if (!b->body_ || (!b->has_move_position_ && !b->has_move_rotation_)) continue;
    btTransform t = b->body_->getWorldTransform();
    if (b->has_move_position_) t.setOrigin(ToBt(b->move_position_));
    if (b->has_move_rotation_) t.setRotation(ToBt(b->move_rotation_));
    // A kinematic body keeps its interpolation pose, from which Bullet derives the speed it pushes
    // with; a dynamic one has both set and simply jumps.
    b->body_->setWorldTransform(t);
    if (!b->is_kinematic_) {
      b->body_->setInterpolationWorldTransform(t);
      b->body_->activate();
    }
  }

  // Zero substeps makes Bullet take one step of exactly dt, with no time saved up between calls.
  impl_->sim.stepSimulation(dt, 0);

  // Bodies back to their transforms, and their colliders' query objects along.
  for (Rigidbody* b : bodies_) {
    if (!b->body_) continue;
    bool moved = b->has_move_position_ || b->has_move_rotation_;
    // A requested move holds for one step only.
    b->has_move_position_ = b->has_move_rotation_ = false;
    // A kinematic body is written back only after a requested move, a dynamic one only while
    // awake, so resting objects leave their transforms untouched.
    if (b->is_kinematic_ ? !moved : !b->body_->isActive()) continue;
    const btTransform& t = b->body_->getWorldTransform();
    b->transform()->SetPositionAndRotation(FromBt(t.getOrigin()), glm::normalize(FromBt(t.getRotation())));
    // Keeps the sync below from placing the body again at the pose it just came from.
    b->synced_change_ = b->transform()->change_count();
  }
  SyncTransforms();  // the bodies' colliders follow them

  // Trigger pairs only; the query world's bounds are kept up to date here,
  // so Bullet's pass over every object's bounds is skipped.
  impl_->query.computeOverlappingPairs();
  impl_->query_dispatcher.dispatchAllCollisionPairs(impl_->query_broadphase.getOverlappingPairCache(),
                                                   impl_->query.getDispatchInfo(), &impl_->query_dispatcher);
  DeliverContacts();
}

// Collects the pairs in contact now, compares them with those of the last step and calls the
// handlers for the differences: exits, then entries, then new collisions.
void PhysicsWorld::DeliverContacts() {
  // Overlapping trigger pairs now.
  std::vector<ContactPair> triggers;
  btCollisionDispatcher& qd = impl_->query_dispatcher;
  for (int i = 0, n = qd.getNumManifolds(); i < n; ++i) {
    btPersistentManifold* m = qd.getManifoldByIndexInternal(i);
    bool touching = false;
    // Bullet also keeps points that are close but still apart, so at least one must be at zero
    // distance or deeper.
    for (int k = 0; k < m->getNumContacts() && !touching; ++k) touching = m->getContactPoint(k).getDistance() <= 0.f;
    if (!touching) continue;
    Collider* a = ColliderOf(m->getBody0());
    Collider* b = ColliderOf(m->getBody1());
    if (a && b) triggers.push_back(Ordered(a, b));
  }
  // set_difference needs sorted lists, and one pair may turn up more than once.
  std::sort(triggers.begin(), triggers.end());
  triggers.erase(std::unique(triggers.begin(), triggers.end()), triggers.end());

  // Touching solid pairs now; each side is the child collider in contact.
  std::vector<ContactPair> collisions;
  btCollisionDispatcher& sd = impl_->sim_dispatcher;
  for (int i = 0, n = sd.getNumManifolds(); i < n; ++i) {
    btPersistentManifold* m = sd.getManifoldByIndexInternal(i);
    for (int k = 0; k < m->getNumContacts(); ++k) {
      const btManifoldPoint& p = m->getContactPoint(k);
      // The tolerance keeps a resting contact, which may hover slightly, from counting as new
      // again and again.
      if (p.getDistance() > 0.01f) continue;
      Collider* a = ColliderAt(m->getBody0(), p.m_index0);
      Collider* b = ColliderAt(m->getBody1(), p.m_index1);
      if (a && b && a != b) collisions.push_back(Ordered(a, b));
    }
  }
  std::sort(collisions.begin(), collisions.end());
  collisions.erase(std::unique(collisions.begin(), collisions.end()), collisions.end());

  std::vector<ContactPair> entered, exited, touched;
  // With AB and CD last time and AB and EF now, EF has entered and CD has exited. For solid pairs
  // only the new ones are worked out.
  std::set_difference(triggers.begin(), triggers.end(), impl_->triggers.begin(), impl_->triggers.end(),
                      std::back_inserter(entered));
  std::set_difference(impl_->triggers.begin(), impl_->triggers.end(), triggers.begin(), triggers.end(),
                      std::back_inserter(exited));
  std::set_difference(collisions.begin(), collisions.end(), impl_->collisions.begin(), impl_->collisions.end(),
                      std::back_inserter(touched));
  // Stored before any handler runs, so that a collider removed by a handler is erased from the new
  // lists rather than the old.
  impl_->triggers = std::move(triggers);
  impl_->collisions = std::move(collisions);

  // Handlers may switch colliders off; a pair whose collider left is dropped.
  auto live = [this](const ContactPair& p) { return p.first->world_ == this && p.second->world_ == this; };
  for (const ContactPair& p : exited) {
    if (!live(p)) continue;
    ForReceivers(p.first, [&](Component* c) { c->OnTriggerExit(p.second); });
    // Checked again because the first round of handlers may have removed either collider.
    if (!live(p)) continue;
    ForReceivers(p.second, [&](Component* c) { c->OnTriggerExit(p.first); });
  }
  for (const ContactPair& p : entered) {
    if (!live(p)) continue;
    ForReceivers(p.first, [&](Component* c) { c->OnTriggerEnter(p.second); });
    if (!live(p)) continue;
    ForReceivers(p.second, [&](Component* c) { c->OnTriggerEnter(p.first); });
  }
  for (const ContactPair& p : touched) {
    if (!live(p)) continue;
    ForReceivers(p.first, [&](Component* c) { c->OnCollisionEnter(p.second); });
    if (!live(p)) continue;
    ForReceivers(p.second, [&](Component* c) { c->OnCollisionEnter(p.first); });
  }
}

// ---- queries ------------------------------------------------------------------

Vec3 PhysicsWorld::ClampRay(const Vec3& origin, const Vec3& dir, float& max_distance) const {
  // An endless ray ends where the world's bounds end, which keeps Bullet's
  // fractions precise.
  btVector3 mn, mx;
  impl_->query_broadphase.getBroadphaseAabb(mn, mx);
  Vec3 center = (FromBt(mn) + FromBt(mx)) * 0.5f;
  // Distance to the middle of the bounds, plus half their diagonal, plus 1. From 10 units away,
  // bounds of 6 by 8 by 0 give 10 + 5 + 1 = 16, far enough to pass everything.
  float reach = Distance(origin, center) + glm::length(FromBt(mx) - FromBt(mn)) * 0.5f + 1.f;
  // The shortened length goes back to the caller, which SphereCast needs for turning its fraction
  // into a distance. The negated test also catches infinity.
  if (!(max_distance < reach)) max_distance = reach;
  return origin + dir * max_distance;
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float max_distance,
                           int layer_mask, QueryTriggers triggers) {
  float len = glm::length(direction);
  // Written as negated comparisons so that NaN is refused along with zero and negative values.
  if (!(len > 0.f) || !(max_distance > 0.f) || colliders_.empty()) return false;
  SyncTransforms();
  Vec3 dir = direction / len;
  Vec3 to = ClampRay(origin, dir, max_distance);
  RayCaster cb(ToBt(origin), ToBt(to), QueryFilter{layer_mask, triggers == QueryTriggers::Collide}, false);
  WalkRay(impl_->ray_tree, loose_, cb);
  if (!cb.best.object) return false;
  hit.collider = ColliderOf(cb.best.object);
  // Already a length along the unit direction, unlike the fraction a sweep gives.
  hit.distance = cb.best.t;
  hit.point = origin + dir * hit.distance;
  hit.normal = SafeNormalize(FromBt(cb.best.normal));
  return hit.collider != nullptr;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, float max_distance,
                                                 int layer_mask, QueryTriggers triggers) {
  std::vector<RaycastHit> out;
  float len = glm::length(direction);
  if (!(len > 0.f) || !(max_distance > 0.f) || colliders_.empty()) return out;
  SyncTransforms();
  Vec3 dir = direction / len;
  Vec3 to = ClampRay(origin, dir, max_distance);
  // With true the caster fills its list of hits, where Raycast asks only for the best one.
  RayCaster cb(ToBt(origin), ToBt(to), QueryFilter{layer_mask, triggers == QueryTriggers::Collide}, true);
  WalkRay(impl_->ray_tree, loose_, cb);
  for (const RayHitRecord& h : cb.hits) {
    RaycastHit r;
    r.collider = ColliderOf(h.object);
    r.distance = h.t;
    r.point = origin + dir * r.distance;
    r.normal = SafeNormalize(FromBt(h.normal));
    if (r.collider) out.push_back(r);
  }
  // The nearest-first order is made here, whatever order the walk met the colliders in.
  std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return out;
}

bool PhysicsWorld::SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                              float max_distance, int layer_mask, QueryTriggers triggers) {
  float len = glm::length(direction);
  if (!(len > 0.f) || !(max_distance > 0.f) || !(radius > 0.f) || colliders_.empty()) return false;
  SyncTransforms();
  Vec3 dir = direction / len;
  Vec3 to = ClampRay(origin, dir, max_distance);
  btSphereShape sphere(radius);
  btTransform from_t = ToBt(origin, QuatIdentity()), to_t = ToBt(to, QuatIdentity());
  ClosestSweep cb(from_t.getOrigin(), to_t.getOrigin(), QueryFilter{layer_mask, triggers == QueryTriggers::Collide});
  impl_->query.convexSweepTest(&sphere, from_t, to_t, cb);
  if (!cb.hasHit()) return false;
  hit.collider = ColliderOf(cb.m_hitCollisionObject);
  // A fraction of 0.25 over a clamped length of 16 is 4. This is how far the sphere's centre
  // travels, not the distance to the touching point.
  hit.distance = cb.m_closestHitFraction * max_distance;
  hit.point = FromBt(cb.m_hitPointWorld);
  hit.normal = SafeNormalize(FromBt(cb.m_hitNormalWorld));
  return hit.collider != nullptr;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& center, float radius, int layer_mask,
                                                   QueryTriggers triggers) {
  if (!(radius >= 0.f) || colliders_.empty()) return {};
  SyncTransforms();
  // A radius of zero is allowed and acts as a very small sphere; negative values and NaN were
  // refused above.
  btSphereShape sphere(std::max(radius, 1e-4f));
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(ToBt(center, QuatIdentity()));
  Overlaps cb(&probe, QueryFilter{layer_mask, triggers == QueryTriggers::Collide});
  impl_->query.contactTest(&probe, cb);
  // The list is a member of a local object, so without the explicit move it would be copied.
  return std::move(cb.found);
}

std::vector<Collider*> PhysicsWorld::OverlapBox(const Vec3& center, const Vec3& half_extents, const Quat& rotation,
                                                int layer_mask, QueryTriggers triggers) {
  if (colliders_.empty()) return {};
  SyncTransforms();
  // Negative extents count by their size, and a flat box gets a little thickness on its thin axis.
  Vec3 half = glm::max(glm::abs(half_extents), Vec3(1e-4f));
  btBoxShape box(ToBt(half));
  // The margin is at most half the thinnest half extent: 0.02 gives 0.01, so a thin box does not
  // consist of margin alone.
  box.setMargin(std::min(0.04f, std::min({half.x, half.y, half.z}) * 0.5f));
  btCollisionObject probe;
  probe.setCollisionShape(&box);
  probe.setWorldTransform(ToBt(center, glm::normalize(rotation)));
  Overlaps cb(&probe, QueryFilter{layer_mask, triggers == QueryTriggers::Collide});
  impl_->query.contactTest(&probe, cb);
  return std::move(cb.found);
}

}  // namespace engine
