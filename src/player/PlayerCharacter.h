#pragma once
// The player's avatar and the registry of player characters. Movement,
// commands and the sibling components (combat, inventory, ...) build on it.

#include <vector>

#include "core/GameHooks.h"
#include "engine/content/Reflect.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace Kestrin {

class PlayerCharacter : public engine::Component, public GamePlayer {
  KESTRIN_REFLECT(PlayerCharacter)

 public:
  int player_id = 0;
  float interact_range = 0.f;   // added to a selectable's use_range when testing reach
  float interact_offset = 0.f;  // distance in front of the character of its interaction centre

  template <class V>
  void Fields(V& v) {
    v("player_id", player_id);
    v("interact_range", interact_range);
    v("interact_offset", interact_offset);
  }

  // Registry: listed from creation to destruction; player_first is chosen
  // at creation only (the lowest id).
  static inline PlayerCharacter* player_first = nullptr;
  static inline std::vector<PlayerCharacter*> players_list;
  static PlayerCharacter* GetFirst() { return player_first; }
  static PlayerCharacter* Get(int player_id = 0);
  static const std::vector<PlayerCharacter*>& GetAll() { return players_list; }
  static PlayerCharacter* GetNearest(const engine::Vec3& pos, float range = 999.f);

  engine::Vec3 GetPosition() const { return transform()->position(); }
  // The point every reach and arrival test measures from.
  engine::Vec3 GetInteractCenter() const { return GetPosition() + transform()->forward() * interact_offset; }

  void Awake() override;
  void OnDestroy() override;

  // GamePlayer
  int GamePlayerID() const override { return player_id; }
  engine::GameObject* GamePlayerObject() const override { return gameObject(); }
};

}  // namespace Kestrin
