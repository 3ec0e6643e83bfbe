#pragma once
// Physics queries on the current scene, and the process-wide physics
// settings (gravity, which layers collide). Layer masks are 32-bit ints:
// bit n is layer n, -1 is every layer.

#include <limits>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

inline constexpr int kAllLayers = -1;

// Whether a query sees trigger colliders.
enum class QueryTriggers { Collide, Ignore };

struct RaycastHit {
  Vec3 point{0.f};
  Vec3 normal{0.f};
  float distance = 0.f;
  Collider* collider = nullptr;

  Transform* transform() const;
  Rigidbody* rigidbody() const;
};

class Physics {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  // Closest hit along the ray (direction need not be normalised). A ray that
  // starts inside a convex collider does not hit that collider.
  static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                      float max_distance = kInfinity, int layer_mask = kAllLayers,
                      QueryTriggers triggers = QueryTriggers::Collide);
  static bool Raycast(const Vec3& origin, const Vec3& direction, float max_distance = kInfinity,
                      int layer_mask = kAllLayers, QueryTriggers triggers = QueryTriggers::Collide);
  // Every collider along the ray, once each (its nearest hit), nearest first.
  static std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction,
                                            float max_distance = kInfinity, int layer_mask = kAllLayers,
                                            QueryTriggers triggers = QueryTriggers::Collide);
  // A sphere swept along the ray; the hit point is where it first touches.
  static bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                         float max_distance = kInfinity, int layer_mask = kAllLayers,
                         QueryTriggers triggers = QueryTriggers::Collide);

  // Colliders overlapping the shape (touching counts).
  static std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, int layer_mask = kAllLayers,
                                              QueryTriggers triggers = QueryTriggers::Collide);
  static std::vector<Collider*> OverlapBox(const Vec3& center, const Vec3& half_extents,
                                           const Quat& rotation = QuatIdentity(), int layer_mask = kAllLayers,
                                           QueryTriggers triggers = QueryTriggers::Collide);
  static bool CheckSphere(const Vec3& center, float radius, int layer_mask = kAllLayers,
                          QueryTriggers triggers = QueryTriggers::Collide);

  // The layer collision matrix: ignored pairs neither collide nor raise
  // trigger or collision events. Queries are not affected.
  static void IgnoreLayerCollision(int layer_a, int layer_b, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer_a, int layer_b);
  static bool LayersCollide(int layer_a, int layer_b) { return !GetIgnoreLayerCollision(layer_a, layer_b); }
  // Every pair collides again (tests).
  static void ResetLayerCollisions();

  static Vec3 gravity();
  static void SetGravity(const Vec3& g);

  // Brings the current scene's physics up to date with moved transforms.
  // Queries do this themselves.
  static void SyncTransforms();
};

}  // namespace engine
