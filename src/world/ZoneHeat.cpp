#include "world/ZoneHeat.h"

#include <algorithm>

#include "engine/content/Serialize.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/scene/GameObject.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterHeat.h"
#include "world/Zone.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(ZoneHeat)

void ZoneHeat::Awake() {
  zone = GetComponent<Zone>();
  if (!zone) return;
  zone->onEnter.Subscribe(this, [this](PlayerCharacter* p) { OnEnter(p); });
  zone->onExit.Subscribe(this, [this](PlayerCharacter* p) { OnExit(p); });
}

namespace {
// A visitor's centre farther than this outside the zone's box is out: a
// body only touching the box from outside is still in.
constexpr float kLeaveMargin = 1.f;
}  // namespace

void ZoneHeat::OnDestroy() {
  // A zone taken away leaves no one in its air.
  while (!inside_.empty()) Leave(inside_.size() - 1);
}

void ZoneHeat::Update() {
  if (!zone) return;
  engine::Bounds near = zone->bounds;
  near.Expand(2.f * kLeaveMargin);
  for (size_t i = inside_.size(); i-- > 0;) {
    const PlayerCharacter* p = PlayerCharacter::Get(inside_[i].player_id);
    if (!p || !near.Contains(p->GetPosition())) Leave(i);
  }
  // Nor does a collider switched off make contacts coming in: a rider is in
  // once its mount is.
  for (PlayerCharacter* p : PlayerCharacter::GetAll())
    if (p->collide && !p->collide->enabled() && !IsInside(p) && near.Contains(p->GetPosition())) OnEnter(p);
}

bool ZoneHeat::IsInside(const PlayerCharacter* player) const {
  return player && std::any_of(inside_.begin(), inside_.end(),
                               [player](const Visitor& v) { return v.player_id == player->player_id; });
}

void ZoneHeat::OnEnter(PlayerCharacter* player) {
  PlayerCharacterHeat* h = player ? PlayerCharacterHeat::Get(player->player_id) : nullptr;
  if (!h || IsInside(player)) return;  // another of its colliders, or one switched on again
  inside_.push_back({player->player_id, h->global_heat});
  h->global_heat = heat;
}

void ZoneHeat::OnExit(PlayerCharacter* player) {
  if (!player) return;
  for (size_t i = 0; i < inside_.size(); ++i)
    if (inside_[i].player_id == player->player_id) return Leave(i);
}

void ZoneHeat::Leave(size_t index) {
  const Visitor v = inside_[index];
  inside_.erase(inside_.begin() + static_cast<std::ptrdiff_t>(index));
  if (PlayerCharacterHeat* h = PlayerCharacterHeat::Get(v.player_id)) h->global_heat = v.previous_heat;
}

}  // namespace Kestrin
