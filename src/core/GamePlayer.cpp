/*
 * Default player actions routed through the virtual GamePlayerObject, plus the choice of the first
 * player.
 */
#include "core/GamePlayer.h"

#include "engine/scene/GameObject.h"

namespace Kestrin {

engine::Vec3 GamePlayer::GamePlayerPosition() const {
  // Asked for on each call and checked, so a player without an object reports the zero vector.
  engine::GameObject* obj = GamePlayerObject();
  return obj ? obj->transform()->position() : engine::vec3::zero;
}

void GamePlayer::PlaceGamePlayer(const engine::Vec3& pos) {
  if (engine::GameObject* obj = GamePlayerObject()) obj->transform()->SetPosition(pos);
}

void GamePlayer::TurnGamePlayer(const engine::Vec3& dir, const engine::Vec3&) {
  if (engine::GameObject* obj = GamePlayerObject()) obj->transform()->SetRotation(engine::LookRotation(dir));
}

// An empty registry gives null, so callers must check the result.
GamePlayer* GamePlayer::GetFirst() {
  GamePlayer* first = nullptr;
  for (GamePlayer* p : GetAll())
    if (!first || p->GamePlayerID() < first->GamePlayerID()) first = p;
  return first;
}

}  // namespace Kestrin
