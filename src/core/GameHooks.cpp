/*
 * Supplies the default player behaviour, which acts on the object a player hands over and does
 * nothing without one, and clears the feature hooks.
 */
#include "core/GameHooks.h"

#include "engine/scene/GameObject.h"

namespace Kestrin {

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

// Null when nobody is registered. Only a strictly lower id replaces the current pick, so ids 2, 0,
// 0 give the second entry.
GamePlayer* GamePlayer::GetFirst() {
  GamePlayer* first = nullptr;
  for (GamePlayer* p : GetAll())
    if (!first || p->GamePlayerID() < first->GamePlayerID()) first = p;
  return first;
}

// The hooks are static and outlive any scene, so a newly added hook needs its own line here or it
// stays set between tests.
void GameHooks::Reset() {
  find_exit_zone = nullptr;
  is_weather = nullptr;
  move_camera = nullptr;
  is_overlay_visible = nullptr;
  show_overlay = nullptr;
  hide_overlay = nullptr;
  music_track_count = nullptr;
  is_music_playing = nullptr;
  play_music_track = nullptr;
  spoil_item = nullptr;
  kill_construction = nullptr;
  regrow = nullptr;
  construction_durability = nullptr;
}

}  // namespace Kestrin
