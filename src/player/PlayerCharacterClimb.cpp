/*
 * Moves a character along a ladder by setting its position directly while its ordinary movement is
 * switched off. Climb picks a side of the ladder and stores it as current_offset; Update then
 * changes the height and calls HoldOnLadder, which pins the other two axes to that offset.
 * StopClimb is the common exit, and StopClimbTop adds the step onto the landing. climb_timer runs
 * whether or not the character climbs, so one counter guards both getting on and getting off.
 */
#include "player/PlayerCharacterClimb.h"

#include <cmath>

#include "engine/content/Serialize.h"
#include "engine/core/Bounds.h"
#include "engine/core/Time.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerControls.h"
#include "player/PlayerControlsMouse.h"
#include "world/Ladder.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(PlayerCharacterClimb)

using engine::Vec3;
namespace vec3 = engine::vec3;

namespace {
constexpr float kGuard = 0.5f;  // seconds between starting and leaving, and leaving and starting
}

void PlayerCharacterClimb::Awake() { character = GetComponent<PlayerCharacter>(); }

void PlayerCharacterClimb::Start() {
  if (PlayerControlsMouse* mouse = PlayerControlsMouse::Get())
    mouse->onClickFloor.Subscribe(this, [this](Vec3 p) { OnClickFloor(p); });
}

void PlayerCharacterClimb::Climb(Ladder* ladder) {
  if (!ladder || climbing || !character || !character->IsMovementEnabled() || climb_timer <= kGuard) return;
  climb_ladder = ladder;
  character->StopMove();
  character->DisableMovement();  // also clears its auto-move
  Vec3 d = ladder->GetOffsetDir(transform()->position());
  // Changes to the opposite side only when that one is free; with both blocked the character keeps
  // the side it came from.
  if (ladder->IsSideBlocked(d) && !ladder->IsSideBlocked(-d)) d = -d;
  d = engine::SafeNormalize(d);
  current_offset = d * climb_offset;
  HoldOnLadder(ladder);
  climbing = true;
  auto_move = false;
  climb_timer = 0.f;
}

void PlayerCharacterClimb::HoldOnLadder(const Ladder* ladder) {
  const Vec3 lp = ladder->transform()->position();
  const Vec3 pos = transform()->position();
  transform()->SetPosition(Vec3(lp.x + current_offset.x, pos.y + current_offset.y, lp.z + current_offset.z));
  character->prev_pos = transform()->position();
  character->FaceTorward(transform()->position() - current_offset);
  // A zero offset gives no direction to look in, so the rotation is then left alone.
  if (engine::SqrMagnitude(current_offset) > 0.f)
    transform()->SetRotation(engine::LookRotation(-current_offset, vec3::up));
}

void PlayerCharacterClimb::Update() {
  const float dt = engine::Time::delta_time;
  climb_timer += dt;
  if (!climbing || !character) return;
  Ladder* ladder = climb_ladder.get();
  if (!ladder) {
    StopClimb();
    return;
  }

  // Ladders answer the first player's controls, whoever climbs.
  PlayerControls* controls = PlayerControls::Get(0);
  move_vect = Vec3(0.f);
  const Vec3 move = controls ? controls->GetMove() : Vec3(0.f);
  // Input beyond the 0.1 dead zone overrides a clicked height and drops it. With move.z 0.5,
  // climb_speed 2 and dt 0.02 the step is 0.02 units.
  if (engine::Magnitude(move) > 0.1f) {
    transform()->SetPosition(transform()->position() + vec3::up * (move.z * climb_speed * dt));
    auto_move = false;
    move_vect = vec3::up * (move.z * climb_speed);
  } else if (auto_move && std::abs(auto_move_height - transform()->position().y) > 0.1f) {
    const float dir = auto_move_height > transform()->position().y ? 1.f : -1.f;
    transform()->SetPosition(transform()->position() + vec3::up * (dir * climb_speed * dt));
    move_vect = vec3::up * (dir * climb_speed);
  }

  HoldOnLadder(ladder);

  if (controls && (controls->IsPressAction() || controls->IsPressJump()) && climb_timer > kGuard) {
    StopClimb();
    return;
  }
  const float y = transform()->position().y;
  const engine::Bounds bounds = ladder->GetBounds();
  // Being grounded is not enough to leave, since a climb may begin on the ground; the character
  // must also be moving down.
  if (character->IsGrounded() && move_vect.y < -0.1f) {
    StopClimb();  // down at the bottom
  } else if (y < bounds.min().y && move_vect.y < -0.1f) {
    StopClimb();
  } else if (y > bounds.max().y && move_vect.y > 0.1f) {
    StopClimbTop();
  }
}

void PlayerCharacterClimb::OnClickFloor(const Vec3& pos) {
  if (!climbing) return;
  const float y = transform()->position().y;
  auto_move = true;
  // The target lies one unit past the click. At y 3, a click at 2.5 gives 3.5 and a climb up,
  // while a click at 1 gives 0 and a climb down.
  auto_move_height = pos.y + 1.f > y ? pos.y + 1.f : pos.y - 1.f;
}

void PlayerCharacterClimb::StopClimb() {
  if (!climbing) return;
  const Ladder* ladder = climb_ladder.get();
  climb_ladder = nullptr;
  if (character) {
    character->EnableMovement();
    character->StopMove();
    if (ladder) character->FaceTorward(ladder->transform()->position());
  }
  auto_move = false;
  climbing = false;
  move_vect = Vec3(0.f);
  climb_timer = 0.f;
}

void PlayerCharacterClimb::StopClimbTop() {
  if (!climbing) return;
  Vec3 landing(0.f);
  // Read before StopClimb, which clears climb_ladder. The offset is turned to face the ladder, so
  // its forward axis points from the character across the ladder.
  if (const Ladder* ladder = climb_ladder.get()) {
    const Vec3 d = ladder->GetOffsetDir(transform()->position());
    const engine::Quat look =
        engine::SqrMagnitude(d) > 0.f ? engine::LookRotation(-d, vec3::up) : engine::QuatIdentity();
    landing = look * ladder->top_jump_offset;
  }
  StopClimb();
  transform()->SetPosition(transform()->position() + landing);
  if (character) character->prev_pos = transform()->position();
}

}  // namespace Kestrin
