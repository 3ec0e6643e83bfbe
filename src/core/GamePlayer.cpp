#include "core/GamePlayer.h"

#include <algorithm>

#include "engine/scene/GameObject.h"

namespace Kestrin {

namespace {
std::vector<GamePlayer*>& Players() {
  static std::vector<GamePlayer*> players;
  return players;
}
}  // namespace

GamePlayer::~GamePlayer() { UnregisterGamePlayer(); }

engine::Vec3 GamePlayer::GamePlayerPosition() const {
  engine::GameObject* obj = GamePlayerObject();
  return obj ? obj->transform()->position() : engine::vec3::zero;
}

void GamePlayer::PlaceGamePlayer(const engine::Vec3& pos) {
  if (engine::GameObject* obj = GamePlayerObject()) obj->transform()->SetPosition(pos);
}

void GamePlayer::TurnGamePlayer(const engine::Vec3& dir, const engine::Vec3&) {
  if (engine::GameObject* obj = GamePlayerObject()) obj->transform()->SetRotation(engine::LookRotation(dir));
}

const std::vector<GamePlayer*>& GamePlayer::GetAll() { return Players(); }

GamePlayer* GamePlayer::GetFirst() {
  GamePlayer* first = nullptr;
  for (GamePlayer* p : Players())
    if (!first || p->GamePlayerID() < first->GamePlayerID()) first = p;
  return first;
}

void GamePlayer::RegisterGamePlayer() {
  auto& list = Players();
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void GamePlayer::UnregisterGamePlayer() { std::erase(Players(), this); }

}  // namespace Kestrin
