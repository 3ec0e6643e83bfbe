#include "player/PlayerCharacter.h"

#include <algorithm>

namespace Kestrin {

KESTRIN_REFLECT_IMPL(PlayerCharacter)

PlayerCharacter* PlayerCharacter::Get(int id) {
  for (PlayerCharacter* p : players_list)
    if (p->player_id == id) return p;
  return nullptr;
}

PlayerCharacter* PlayerCharacter::GetNearest(const engine::Vec3& pos, float range) {
  PlayerCharacter* best = nullptr;
  float best_d = range;
  for (PlayerCharacter* p : players_list) {
    float d = engine::Distance(p->GetPosition(), pos);
    if (d < best_d) {
      best = p;
      best_d = d;
    }
  }
  return best;
}

void PlayerCharacter::Awake() {
  if (!player_first || player_first->player_id > player_id) player_first = this;
  players_list.push_back(this);
  RegisterGamePlayer();
}

void PlayerCharacter::OnDestroy() {
  std::erase(players_list, this);
  // player_first is not reset, but it must not point at freed memory.
  if (player_first == this) player_first = nullptr;
  UnregisterGamePlayer();
}

}  // namespace Kestrin
