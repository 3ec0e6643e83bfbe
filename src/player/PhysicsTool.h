#pragma once
// Stateless ground, ray and layer helpers shared by the player, creatures,
// constructions, spawners and world generation. Every ray here ignores
// trigger colliders.

#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Physics.h"

namespace engine {
class Transform;
}

namespace Kestrin {

using engine::RaycastHit;
using engine::Vec3;

class PhysicsTool {
 public:
  // Five rays straight down of length hdist (from center and from center
  // moved by radius along world left, right, forward and back) against
  // ground_layer; a hit counts unless its collider belongs to root or one of
  // its children. A sixth, unfiltered ray from center of length hdist + 1
  // joins the averages when it hits. False (normal up, distance 0) when none
  // of the five counted; otherwise ground_distance is the average hit height
  // minus root's height and ground_normal the normalised average upward normal.
  static bool DetectGround(engine::Transform* root, const Vec3& center, float hdist, float radius, int ground_layer,
                           float& ground_distance, Vec3& ground_normal);

  // Layers of every collider a downward ray of length hdist hits, one per hit.
  static std::vector<int> DetectGroundLayers(const Vec3& center, float hdist);

  // One ray down from pos + up * max_y, of length 2 * max_y, on all layers;
  // ground_pos is the hit point (zero when nothing was hit). True only when
  // something was hit and its layer is in ground_layer.
  static bool FindGroundPosition(const Vec3& pos, float max_y, Vec3& ground_pos);
  static bool FindGroundPosition(const Vec3& pos, float max_y, int ground_layer, Vec3& ground_pos);

  static Vec3 FlipNormalUp(const Vec3& normal);

  // Along dir, with dir's length as the range.
  static bool RaycastCollision(const Vec3& pos, const Vec3& dir, RaycastHit& hit);
  static bool RaycastCollisionLayer(const Vec3& pos, const Vec3& dir, int layer, RaycastHit& hit);

  // (1 << layer) & mask read as a signed 32-bit value is positive, so layer
  // 31 never matches. Layers outside 0..31 match nothing.
  static bool IsLayerInLayerMask(int layer, int mask);
  static bool IsAnyLayerInLayerMask(const std::vector<int>& layers, int mask);
  static int LayerToLayerMask(int layer);
  // The set bits of mask, from 31 down to 0.
  static std::vector<int> LayerMaskToLayers(int mask);
};

}  // namespace Kestrin
