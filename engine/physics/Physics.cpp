/*
 * Gives static access to the physics of the current scene. Queries look the world up again on each
 * call and, when there is none, report no hit or an empty list. Gravity and the layer matrix are
 * kept here, outside any world, so they outlast scenes: a new world reads the gravity as it is
 * constructed, and the contact filter of the worlds asks the matrix through LayersCollide.
 */
#include "engine/physics/Physics.h"

#include <array>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
// Bit b of ignored[a]: layers a and b do not collide.
std::array<uint32_t, 32> g_ignored{};
Vec3 g_gravity{0.f, -9.81f, 0.f};

// Layers index a 32-entry array and serve as shift counts, so anything outside 0 to 31 must be
// stopped first.
bool ValidLayer(int layer) { return layer >= 0 && layer < 32; }
}  // namespace

Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }
Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attached_rigidbody() : nullptr; }

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float max_distance,
                      int layer_mask, QueryTriggers triggers) {
  PhysicsWorld* w = PhysicsWorld::Current();
  return w && w->Raycast(origin, direction, hit, max_distance, layer_mask, triggers);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float max_distance, int layer_mask,
                      QueryTriggers triggers) {
  // The details of the hit are thrown away; only the answer counts.
  RaycastHit hit;
  return Raycast(origin, direction, hit, max_distance, layer_mask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vec3& origin, const Vec3& direction, float max_distance,
                                            int layer_mask, QueryTriggers triggers) {
  PhysicsWorld* w = PhysicsWorld::Current();
  return w ? w->RaycastAll(origin, direction, max_distance, layer_mask, triggers) : std::vector<RaycastHit>{};
}

bool Physics::SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                         float max_distance, int layer_mask, QueryTriggers triggers) {
  PhysicsWorld* w = PhysicsWorld::Current();
  return w && w->SphereCast(origin, radius, direction, hit, max_distance, layer_mask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(const Vec3& center, float radius, int layer_mask,
                                              QueryTriggers triggers) {
  PhysicsWorld* w = PhysicsWorld::Current();
  return w ? w->OverlapSphere(center, radius, layer_mask, triggers) : std::vector<Collider*>{};
}

std::vector<Collider*> Physics::OverlapBox(const Vec3& center, const Vec3& half_extents, const Quat& rotation,
                                           int layer_mask, QueryTriggers triggers) {
  PhysicsWorld* w = PhysicsWorld::Current();
  return w ? w->OverlapBox(center, half_extents, rotation, layer_mask, triggers) : std::vector<Collider*>{};
}

bool Physics::CheckSphere(const Vec3& center, float radius, int layer_mask, QueryTriggers triggers) {
  return !OverlapSphere(center, radius, layer_mask, triggers).empty();
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (!ValidLayer(a) || !ValidLayer(b)) return;
  if (ignore) {
    // Both directions are written, so a lookup needs only one: ignoring 2 and 5 sets bit 5 of
    // entry 2 and bit 2 of entry 5.
    g_ignored[a] |= 1u << b;
    g_ignored[b] |= 1u << a;
  } else {
    g_ignored[a] &= ~(1u << b);
    g_ignored[b] &= ~(1u << a);
  }
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
  // An invalid layer counts as not ignored, matching the setter, which leaves the matrix alone for
  // it.
  if (!ValidLayer(a) || !ValidLayer(b)) return false;
  return (g_ignored[a] >> b) & 1u;
}

void Physics::ResetLayerCollisions() { g_ignored.fill(0); }

Vec3 Physics::gravity() { return g_gravity; }

void Physics::SetGravity(const Vec3& g) {
  // Stored even when there is no world, so that one made later starts with it. Only the current
  // world is told at once.
  g_gravity = g;
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->SetGravity(g);
}

void Physics::SyncTransforms() {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->SyncTransforms();
}

}  // namespace engine
