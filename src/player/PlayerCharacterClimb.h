#pragma once
// Climbing ladders: the character is held against the ladder, forward
// input (or a click above or below) moves it up and down, and it leaves at
// the bottom, onto the ladder's top landing, or by the action or jump key.
// Half a second passes between starting and leaving, and between leaving
// and climbing again.

#include "engine/content/Reflect.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "player/PlayerLinks.h"

namespace Kestrin {

class Ladder;
class PlayerCharacter;

class PlayerCharacterClimb : public engine::Component, public PlayerClimbLink {
  KESTRIN_REFLECT(PlayerCharacterClimb)

 public:
  float climb_speed = 2.f;
  float climb_offset = 0.5f;  // distance kept from the ladder

  template <class V>
  void Fields(V& v) {
    v("climb_speed", climb_speed);
    v("climb_offset", climb_offset);
  }

  PlayerCharacter* character = nullptr;
  engine::Ref<Ladder> climb_ladder;
  bool climbing = false;
  engine::Vec3 move_vect{0.f};       // this frame's climbing velocity
  engine::Vec3 current_offset{0.f};  // from the ladder to the character
  bool auto_move = false;
  float auto_move_height = 0.f;
  float climb_timer = 0.f;  // seconds since climbing started or stopped

  void Climb(Ladder* ladder);
  void StopClimb();
  void StopClimbTop();
  void OnClickFloor(const engine::Vec3& pos);
  bool IsMoving() const override { return engine::Magnitude(move_vect) > 0.1f; }
  bool IsClimbing() const override { return climbing; }
  Ladder* GetLadder() const { return climb_ladder.get(); }

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void HoldOnLadder(const Ladder* ladder);
};

}  // namespace Kestrin
