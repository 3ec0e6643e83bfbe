#include "world/ZoneHeat.h"

#include <algorithm>

#include "engine/content/Serialize.h"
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

void ZoneHeat::OnDestroy() {
  // A zone taken away leaves no one in its air.
  for (const Visitor& v : inside_)
    if (PlayerCharacterHeat* h = PlayerCharacterHeat::Get(v.player_id)) h->global_heat = v.previous_heat;
  inside_.clear();
}

ZoneHeat::Visitor* ZoneHeat::Find(int player_id) {
  auto it = std::find_if(inside_.begin(), inside_.end(), [player_id](const Visitor& v) { return v.player_id == player_id; });
  return it == inside_.end() ? nullptr : &*it;
}

bool ZoneHeat::IsInside(const PlayerCharacter* player) const {
  return player && std::any_of(inside_.begin(), inside_.end(),
                               [player](const Visitor& v) { return v.player_id == player->player_id; });
}

void ZoneHeat::OnEnter(PlayerCharacter* player) {
  PlayerCharacterHeat* h = player ? PlayerCharacterHeat::Get(player->player_id) : nullptr;
  if (!h) return;
  if (Visitor* v = Find(player->player_id)) {
    ++v->contacts;  // another of its colliders
    return;
  }
  inside_.push_back({player->player_id, 1, h->global_heat});
  h->global_heat = heat;
}

void ZoneHeat::OnExit(PlayerCharacter* player) {
  Visitor* v = player ? Find(player->player_id) : nullptr;
  if (!v || --v->contacts > 0) return;
  if (PlayerCharacterHeat* h = PlayerCharacterHeat::Get(v->player_id)) h->global_heat = v->previous_heat;
  inside_.erase(inside_.begin() + (v - inside_.data()));
}

}  // namespace Kestrin
