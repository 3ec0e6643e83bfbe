/*
 * Runs one countdown that serves as both the rising phase and the block on a new jump: Jump()
 * starts it and gives the character its upward speed, Update() drains it.
 */
#include "player/PlayerCharacterJump.h"

#include "engine/content/Serialize.h"
#include "engine/core/Time.h"
#include "player/PlayerCharacter.h"
#include "world/WorldTools.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(PlayerCharacterJump)

void PlayerCharacterJump::Awake() { character = GetComponent<PlayerCharacter>(); }

void PlayerCharacterJump::Update() {
  if (WorldTools::IsGamePaused() || !character || character->IsDead()) return;
  // May end slightly below zero, which is harmless because jump_timer is tested with > 0.
  if (jump_timer > 0.f) jump_timer -= engine::Time::delta_time;
}

void PlayerCharacterJump::Jump() {
  if (!character || jump_timer > 0.f || !character->IsGrounded() || character->IsDoingAction() ||
      character->IsRiding() || character->IsSwimming())
    return;
  character->SetFallVect(engine::vec3::up * jump_power);
  jump_timer = jump_duration;
  onJump.Raise();
}

}  // namespace Kestrin
