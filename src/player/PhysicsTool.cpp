/*
 * Answers ground and obstacle questions with raycasts and converts between layer numbers and layer
 * bit masks. Single rays go through one helper that fixes the trigger policy, while the multi-hit
 * query passes that policy itself. Positions, normals and hits come back through reference
 * parameters, with a bool telling whether they count. Nothing is kept between calls, so the order
 * of calls does not matter.
 */
#include "player/PhysicsTool.h"

#include <cstdint>

#include "engine/physics/Collider.h"
#include "engine/scene/Transform.h"

namespace Kestrin {

using engine::Physics;
using engine::QueryTriggers;

namespace {
constexpr int kAll = engine::kAllLayers;

bool Ray(const Vec3& from, const Vec3& dir, float length, int mask, RaycastHit& hit) {
  return Physics::Raycast(from, dir, hit, length, mask, QueryTriggers::Ignore);
}
}  // namespace

bool PhysicsTool::DetectGround(engine::Transform* root, const Vec3& center, float hdist, float radius,
                               int ground_layer, float& ground_distance, Vec3& ground_normal) {
  const Vec3 down = engine::vec3::down;
  const Vec3 starts[5] = {center, center + engine::vec3::left * radius, center + engine::vec3::right * radius,
                          center + engine::vec3::forward * radius, center + engine::vec3::back * radius};
  float height_sum = 0.f;
  Vec3 normal_sum(0.f);
  int counted = 0;
  for (const Vec3& start : starts) {
    RaycastHit hit;
    if (!Ray(start, down, hdist, ground_layer, hit)) continue;
    // A start whose hit lies on the character is dropped whole; the ground below that collider is
    // not searched for again.
    if (root && hit.transform()->IsChildOf(root)) continue;  // its own colliders
    height_sum += hit.point.y;
    normal_sum += FlipNormalUp(hit.normal);
    ++counted;
  }
  RaycastHit center_hit;
  bool center_found = Ray(center, down, hdist + 1.f, ground_layer, center_hit);

  ground_distance = 0.f;
  ground_normal = engine::vec3::up;
  if (counted == 0) return false;
  int n = counted;
  // When the centre start also counted, the ground under the centre weighs double. With four outer
  // hits at 1.0, the centre at 1.6 and root at 1.0, the sum is 7.2 over 6 hits, so the distance is
  // 0.2.
  if (center_found) {
    height_sum += center_hit.point.y;
    normal_sum += FlipNormalUp(center_hit.normal);
    ++n;
  }
  float root_y = root ? root->position().y : 0.f;
  ground_distance = height_sum / static_cast<float>(n) - root_y;
  ground_normal = engine::SafeNormalize(normal_sum / static_cast<float>(n));
  return true;
}

std::vector<int> PhysicsTool::DetectGroundLayers(const Vec3& center, float hdist) {
  std::vector<int> layers;
  for (const RaycastHit& hit : Physics::RaycastAll(center, engine::vec3::down, hdist, kAll, QueryTriggers::Ignore))
    layers.push_back(hit.collider->layer());
  return layers;
}

bool PhysicsTool::FindGroundPosition(const Vec3& pos, float max_y, Vec3& ground_pos) {
  return FindGroundPosition(pos, max_y, kAll, ground_pos);
}

bool PhysicsTool::FindGroundPosition(const Vec3& pos, float max_y, int ground_layer, Vec3& ground_pos) {
  RaycastHit hit;
  // For pos.y 10 and max_y 5 the ray covers 15 down to 5. It tests all layers and checks the mask
  // afterwards, so an object on another layer above the ground gives false, with ground_pos still
  // set to the point on that object.
  bool found = Ray(pos + engine::vec3::up * max_y, engine::vec3::down, max_y * 2.f, kAll, hit);
  ground_pos = found ? hit.point : Vec3(0.f);
  return found && IsLayerInLayerMask(hit.collider->layer(), ground_layer);
}

Vec3 PhysicsTool::FlipNormalUp(const Vec3& normal) { return normal.y < 0.f ? -normal : normal; }

bool PhysicsTool::RaycastCollision(const Vec3& pos, const Vec3& dir, RaycastHit& hit) {
  return RaycastCollisionLayer(pos, dir, kAll, hit);
}

bool PhysicsTool::RaycastCollisionLayer(const Vec3& pos, const Vec3& dir, int layer, RaycastHit& hit) {
  return Ray(pos, dir, engine::Magnitude(dir), layer, hit);
}

bool PhysicsTool::IsLayerInLayerMask(int layer, int mask) {
  // Shifting a 32-bit value by a negative count or by 32 and more is undefined, so the range is
  // tested first.
  if (layer < 0 || layer > 31) return false;
  return static_cast<int32_t>((1u << layer) & static_cast<uint32_t>(mask)) > 0;
}

bool PhysicsTool::IsAnyLayerInLayerMask(const std::vector<int>& layers, int mask) {
  for (int layer : layers)
    if (IsLayerInLayerMask(layer, mask)) return true;
  return false;
}

int PhysicsTool::LayerToLayerMask(int layer) {
  if (layer < 0 || layer > 31) return 0;
  return static_cast<int>(1u << layer);
}

std::vector<int> PhysicsTool::LayerMaskToLayers(int mask) {
  std::vector<int> layers;
  // The unsigned cast makes the shift bring in zeros when bit 31 is set. Mask 10 has bits 3 and 1,
  // giving {3, 1}.
  for (int layer = 31; layer >= 0; --layer)
    if ((static_cast<uint32_t>(mask) >> layer) & 1u) layers.push_back(layer);
  return layers;
}

}  // namespace Kestrin
