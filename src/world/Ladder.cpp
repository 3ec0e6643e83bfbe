/*
 * Passes a use of the ladder on to the player's climb component and answers its geometric
 * questions. Awake finds the selectable and a collider, then Start casts one ray forward and one
 * back and keeps the two results, so a wall that appears later is not noticed.
 */
#include "world/Ladder.h"

#include "engine/content/Serialize.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "player/PhysicsTool.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterClimb.h"
#include "world/Selectable.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(Ladder)

void Ladder::Awake() {
  select = GetComponent<Selectable>();
  collide = GetComponentInChildren<engine::Collider>();
  if (select) select->onUse.Subscribe(this, [this](PlayerCharacter* player) { ClimbLadder(player); });
}

void Ladder::Start() {
  const engine::Vec3 forward = transform()->forward();
  front_blocked = IsBlocked(forward);
  back_blocked = IsBlocked(-forward);
}

bool Ladder::IsBlocked(const engine::Vec3& dir) const {
  // The ray starts half a unit above the ladder's origin.
  const engine::Vec3 start = transform()->position() + engine::vec3::up * 0.5f;
  RaycastHit hit;
  if (!PhysicsTool::RaycastCollision(start, dir, hit)) return false;
  // The ladder's own colliders are not a wall beside it.
  return !(hit.collider && hit.collider->transform()->IsChildOf(transform()));
}

void Ladder::ClimbLadder(PlayerCharacter* player) {
  if (auto* climb = player ? player->GetComponent<PlayerCharacterClimb>() : nullptr) climb->Climb(this);
}

engine::Bounds Ladder::GetBounds() const {
  return collide ? collide->bounds() : engine::Bounds(transform()->position(), engine::vec3::zero);
}

engine::Vec3 Ladder::GetOffsetDir(const engine::Vec3& player_pos) const {
  // Dividing by the squared length keeps the projection right for a forward that is not of unit
  // length: with forward (0,0,2) and a player at (3,0,2) from the ladder, 4 / 4 gives (0,0,2).
  const engine::Vec3 forward = transform()->forward();
  const float len2 = glm::dot(forward, forward);
  if (len2 < 1e-8f) return engine::vec3::zero;
  return forward * (glm::dot(player_pos - transform()->position(), forward) / len2);
}

bool Ladder::IsSideBlocked(const engine::Vec3& dir) const {
  // A direction exactly sideways has a dot product of 0 and is answered with the back side.
  return glm::dot(dir, transform()->forward()) > 0.f ? front_blocked : back_blocked;
}

}  // namespace Kestrin
