/*
 * Lets a player ride a creature by taking over its Character while a rider is set. SetRider swaps
 * in the ride's speed and path settings and turns AnimalWild off; StopRide puts back the values
 * stored by Awake and turns it on again. In between, Update steers from the rider's controls or
 * joystick, and the mouse events subscribed in Start send the character to the pointed spot.
 * RemoveRider goes through the rider's own component when there is one, so that both sides end the
 * ride.
 */
#include "creatures/AnimalRide.h"

#include "core/TheGame.h"
#include "creatures/AnimalWild.h"
#include "creatures/Character.h"
#include "engine/anim/Animator.h"
#include "engine/content/Serialize.h"
#include "engine/scene/GameObject.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterRide.h"
#include "player/PlayerControls.h"
#include "player/PlayerControlsMouse.h"
#include "player/TheCamera.h"
#include "world/Selectable.h"
#include "world/WorldTools.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(AnimalRide)

using engine::Vec3;

void AnimalRide::Awake() {
  animal_list_.Join(this);
  character = GetComponent<Character>();
  select = GetComponent<Selectable>();
  animator = GetComponentInChildren<engine::Animator>(true);
  wild = GetComponent<AnimalWild>();
  // Read before a ride can change them. StopRide writes these back, so a change made to them on
  // the Character after Awake is lost when a ride ends.
  if (character) {
    regular_speed = character->move_speed;
    default_avoid = character->avoid_obstacles;
    default_navpath = character->use_navpath;
  }
}

void AnimalRide::Start() {
  if (PlayerControlsMouse* mouse = PlayerControlsMouse::Get()) {
    mouse->onClickFloor.Subscribe(this, [this](Vec3 p) { OnClickFloor(p); });
    mouse->onClickObject.Subscribe(this, [this](Selectable* s, Vec3 p) { OnClickObject(s, p); });
    mouse->onHold.Subscribe(this, [this](Vec3 p) { OnHold(p); });
    mouse->onRightClick.Subscribe(this, [this](Vec3) {
      if (HasRider()) RemoveRider();
    });
  }
  if (character) character->onDeath.Subscribe(this, [this] { OnDeath(); });
}

// The pointer subscriptions go with this owner.
void AnimalRide::OnDestroy() { animal_list_.Leave(); }

AnimalRide* AnimalRide::GetNearest(const Vec3& pos, float range) {
  return engine::Registry<AnimalRide>::Nearest(pos, range);
}

bool AnimalRide::IsDead() const { return character && character->IsDead(); }
bool AnimalRide::IsMoving() const { return character && character->IsMoving(); }
Vec3 AnimalRide::GetMove() const { return character ? character->GetMove() : Vec3(0.f); }
Vec3 AnimalRide::GetFacing() const { return character ? character->GetFacing() : transform()->forward(); }

Vec3 AnimalRide::GetRideRoot() const {
  const engine::GameObject* seat = ride_root.get();
  return seat ? seat->transform()->position() : transform()->position();
}

void AnimalRide::SetAnimBool(const char* name, bool value) {
  if (animator) animator->SetBool(name, value);
}

// ---- riding ----------------------------------------------------------------------------

void AnimalRide::SetRider(PlayerCharacter* player) {
  // A second rider is refused, not swapped in: the current ride must end first.
  if (HasRider() || !player) return;
  rider = player;
  if (character) {
    character->avoid_obstacles = false;
    character->move_speed = ride_speed;
    character->use_navpath = use_navpath;
    character->Stop();
  }
  if (wild) {
    // Clears the wild target and any forced order first, so the animal wanders after the ride
    // instead of resuming an old chase.
    wild->StopAction();
    wild->SetEnabled(false);
    // Switching the wild behaviour off stops the model too; the ride keeps it going.
    if (animator) animator->SetEnabled(!WorldTools::IsGamePaused());
  }
}

void AnimalRide::StopRide() {
  // Without a rider nothing is restored, so a repeated call cannot overwrite the speed the wild
  // behaviour has set since.
  if (!HasRider()) return;
  rider = nullptr;
  if (character) {
    character->move_speed = regular_speed;
    character->avoid_obstacles = default_avoid;
    character->use_navpath = default_navpath;
  }
  StopMove();
  if (wild) wild->SetEnabled(true);
}

void AnimalRide::StopMove() {
  if (character) character->Stop();
  SetAnimBool("Move", false);
  SetAnimBool("Run", false);
}

void AnimalRide::RemoveRider() {
  PlayerCharacter* player = rider.get();
  PlayerCharacterRide* ride = player ? player->GetComponent<PlayerCharacterRide>() : nullptr;
  if (ride)
    ride->StopRide();  // which calls StopRide here
  else
    StopRide();
}

// ---- every frame ---------------------------------------------------------------------------

void AnimalRide::Update() {
  if (WorldTools::IsGamePaused() || IsDead() || !character) return;
  if (PlayerCharacter* player = rider.get()) {
    const TheCamera* cam = TheCamera::Get();
    // Turns the input from the camera's view into world directions. Without a camera, input
    // follows the world axes.
    const engine::Quat yaw = cam ? cam->GetRotation() : engine::QuatIdentity();
    Vec3 d(0.f);
    if (const PlayerControls* controls = PlayerControls::Get(player->player_id)) d = yaw * controls->GetMove();
    const PlayerControlsMouse* mouse = PlayerControlsMouse::Get();
    // An active joystick replaces the controls' input, it does not add to it. Its y axis becomes
    // z, along the ground.
    if (mouse && mouse->IsJoystickActive()) {
      const engine::Vec2 j = mouse->GetJoystickDir();
      d = yaw * Vec3(j.x, 0.f, j.y);
    }
    d *= ride_speed;
    const float len = engine::Magnitude(d);
    // The limit applies after scaling: at ride_speed 5, input longer than 0.02 moves the mount.
    // Weaker input stops it only when it is stuck, so a walk started by a click goes on.
    if (len > 0.1f)
      character->DirectMoveToward(d);
    else if (character->IsStuck())
      character->Stop();
  }
  if (animator && animator->enabled()) {
    const bool moving = character->IsMoving();
    SetAnimBool("Move", moving);
    SetAnimBool("Run", moving);
  }
}

// ---- the rider's pointer -------------------------------------------------------------------

bool AnimalRide::MovesOnClick() const {
  // Every mount listens to the same mouse, so the rider test is what keeps a riderless one from
  // following clicks.
  const PlayerCharacter* player = rider.get();
  return player && player->interact_type == PlayerInteractBehavior::MoveAndInteract && character;
}

void AnimalRide::OnClickFloor(const Vec3& pos) {
  if (MovesOnClick()) character->MoveTo(pos);
}

void AnimalRide::OnClickObject(Selectable* s, const Vec3&) {
  if (MovesOnClick() && s) character->MoveTo(s->transform()->position());
}

void AnimalRide::OnHold(const Vec3& pos) {
  if (MovesOnClick() && !TheGame::IsMobile()) character->DirectMoveTo(pos);
}

void AnimalRide::OnDeath() {
  if (animator) animator->SetTrigger("Death");
}

}  // namespace Kestrin
