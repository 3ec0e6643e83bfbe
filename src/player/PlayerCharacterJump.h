#pragma once
// A short upward impulse: the player rises at jump_power for jump_duration,
// then gravity takes over. Only from the ground, and never while swimming,
// riding or in an action.

#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "player/PlayerLinks.h"

namespace Kestrin {

class PlayerCharacter;

class PlayerCharacterJump : public engine::Component, public PlayerJumpLink {
  KESTRIN_REFLECT(PlayerCharacterJump)

 public:
  float jump_power = 10.f;
  float jump_duration = 0.2f;

  template <class V>
  void Fields(V& v) {
    v("jump_power", jump_power);
    v("jump_duration", jump_duration);
  }

  engine::Event<> onJump;

  PlayerCharacter* character = nullptr;
  float jump_timer = 0.f;  // seconds of jump left

  void Jump() override;
  bool IsJumping() const override { return jump_timer > 0.f; }
  float GetJumpTimer() const { return jump_timer; }

  void Awake() override;
  void Update() override;
};

}  // namespace Kestrin
