/*
 * Adds up the horizontal distance covered from frame to frame and, once step_distance is reached,
 * has one of two particle emitters throw a burst, with IsInWater choosing between splash and dust.
 */
#include "render/FootstepFX.h"

#include "core/TheGame.h"
#include "engine/content/Serialize.h"
#include "engine/fx/ParticleEmitter.h"
#include "engine/physics/Physics.h"
#include "player/PlayerCharacter.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(FootstepFX)

void FootstepFX::Start() {
  player_ = GetComponent<PlayerCharacter>();
  last_ = transform()->position();
}

bool FootstepFX::IsInWater() const {
  if (player_ && player_->IsSwimming()) return true;
  engine::RaycastHit hit;
  // The ray starts 1 above the position and is 1.6 long, so it finds water down to 0.6 below the
  // position.
  return engine::Physics::Raycast(transform()->position() + engine::Vec3(0.f, 1.f, 0.f), engine::vec3::down, hit, 1.6f,
                                  water_layers);
}

void FootstepFX::Update() {
  const engine::Vec3 pos = transform()->position();
  engine::Vec3 moved = pos - last_;
  // Moved on before any return, so distance covered while paused or in a jump is not counted
  // later.
  last_ = pos;
  if (const TheGame* game = TheGame::Get(); game && game->IsPaused()) return;
  moved.y = 0.f;
  // A jump or a teleport is not a walk.
  const float d = engine::Magnitude(moved);
  if (d > 2.f || (player_ && !player_->IsGrounded() && !player_->IsSwimming())) return;
  walked += d;
  if (walked < step_distance) return;
  walked = 0.f;
  ++steps;
  const bool wet = IsInWater();
  if (engine::ParticleEmitter* e = (wet ? splash : dust).get()) e->Emit(wet ? splash_count : dust_count);
}

}  // namespace Kestrin
