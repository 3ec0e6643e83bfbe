/*
 * Turns collider contacts into player events and answers point queries from a box stored in Awake.
 * The two sides are independent: events follow the collider's contacts, while the queries read
 * only bounds. The registry link joined in Awake is what GetNearest and Get search.
 */
#include "world/Zone.h"

#include "core/UniqueID.h"
#include "engine/content/Serialize.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "player/PlayerCharacter.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(Zone)

namespace {
// GetUID returns a reference, so the fallback must outlive the call.
const std::string kNoUID;

PlayerCharacter* PlayerOf(engine::Collider* other) {
  // Searches the parents too, so a collider on a player's child object counts as that player.
  return other ? other->gameObject()->GetComponentInParent<PlayerCharacter>() : nullptr;
}
}  // namespace

void Zone::Awake() {
  zone_list_.Join(this);
  unique_id = GetComponent<UniqueID>();
  collide = GetComponent<engine::Collider>();
  // Without a collider the box has no size: the strict tests then reject every point, and random
  // picks give the zone's position.
  bounds = collide ? collide->bounds() : engine::Bounds(transform()->position(), engine::vec3::zero);
}

void Zone::OnDestroy() { zone_list_.Leave(); }

void Zone::OnTriggerEnter(engine::Collider* other) { OnEnter(PlayerOf(other)); }

void Zone::OnTriggerExit(engine::Collider* other) { OnExit(PlayerOf(other)); }

// Each axis is drawn separately, so the point lies in the box but may fall outside a collider of
// another shape.
engine::Vec3 Zone::PickRandomPosition() const {
  const engine::Vec3 mn = bounds.min();
  const engine::Vec3 mx = bounds.max();
  const float x = engine::Random::Range(mn.x, mx.x);
  const float y = engine::Random::Range(mn.y, mx.y);
  const float z = engine::Random::Range(mn.z, mx.z);
  return {x, y, z};
}

bool Zone::IsInside(const engine::Vec3& pos) const {
  const engine::Vec3 mn = bounds.min();
  const engine::Vec3 mx = bounds.max();
  return pos.x > mn.x && pos.x < mx.x && pos.y > mn.y && pos.y < mx.y && pos.z > mn.z && pos.z < mx.z;
}

bool Zone::IsInsideXZ(const engine::Vec3& pos) const {
  const engine::Vec3 mn = bounds.min();
  const engine::Vec3 mx = bounds.max();
  return pos.x > mn.x && pos.x < mx.x && pos.z > mn.z && pos.z < mx.z;
}

const std::string& Zone::GetUID() const { return unique_id ? unique_id->unique_id : kNoUID; }

Zone* Zone::GetNearest(const engine::Vec3& pos, float range) { return engine::Registry<Zone>::Nearest(pos, range); }

Zone* Zone::Get(const std::string& uid) {
  // Zones without a UniqueID report an empty uid and would otherwise match.
  if (uid.empty()) return nullptr;
  return engine::Registry<Zone>::Find([&uid](const Zone* z) { return z->GetUID() == uid; });
}

}  // namespace Kestrin
