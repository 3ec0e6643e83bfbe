/*
 * Drives one player character, from key, stick and pointer input to movement, facing, timed
 * actions, attacks and the use of objects. Pointer handlers and interaction methods mostly record
 * a goal in the auto_move fields. Update watches the distance to that goal and performs the use,
 * build or drop on arrival, while FixedUpdate probes the ground and turns the goal or the direct
 * input into a velocity. The is_action flag ties the two together: while it is set, the character
 * gets no steering and the arrival tests wait. Awake looks up the sibling components, and since
 * several may be absent, their uses are guarded.
 */
#include "player/PlayerCharacter.h"

#include <algorithm>
#include <cfloat>
#include <limits>

#include "core/PlayerCharacterData.h"
#include "core/TheGame.h"
#include "creatures/NavPathTool.h"
#include "data/AssetData.h"
#include "data/InventoryData.h"
#include "engine/content/Serialize.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/content/Template.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "player/PhysicsTool.h"
#include "player/PlayerCharacterAnim.h"
#include "player/PlayerCharacterCombat.h"
#include "player/PlayerCharacterInventory.h"
#include "player/PlayerControls.h"
#include "player/PlayerControlsMouse.h"
#include "ui/KeyControlsUI.h"
#include "player/PlayerLinks.h"
#include "player/TheCamera.h"
#include "ui/ActionProgress.h"
#include "ui/ItemSlot.h"
#include "ui/PlayerUI.h"
#include "ui/TheUI.h"
#include "world/Destructible.h"
#include "world/ItemProvider.h"
#include "world/SAction.h"
#include "world/Selectable.h"
#include "ui/CraftPanel.h"
#include "ui/EquipPanel.h"
#include "ui/InventoryPanel.h"

namespace Kestrin {

using engine::Vec3;
namespace vec3 = engine::vec3;

KESTRIN_REFLECT_IMPL(PlayerCharacter)

namespace {

Vec3 Horizontal(Vec3 v) {
  v.y = 0.f;
  return v;
}

// Very short vectors give zero, so the division cannot blow up and callers can treat zero as
// having no direction.
Vec3 NormalizeOrZero(const Vec3& v) {
  const float len = engine::Magnitude(v);
  return len > 0.00001f ? v / len : Vec3(0.f);
}

// Without a camera, input directions are read along the world axes.
engine::Quat CameraYaw() {
  TheCamera* cam = TheCamera::Get();
  return cam ? cam->GetRotation() : engine::QuatIdentity();
}

}  // namespace

// ---- registry ------------------------------------------------------------------------

namespace {
using Players = engine::OrderedRegistry<PlayerCharacter>;
}  // namespace

PlayerCharacter* PlayerCharacter::Get(int id) {
  return Players::Find([id](const PlayerCharacter* p) { return p->player_id == id; });
}

PlayerCharacter* PlayerCharacter::GetNearest(const Vec3& pos, float range) {
  return Players::Nearest(
      pos, range, [](const PlayerCharacter*) { return true; },
      [](const PlayerCharacter* p) { return p->GetPosition(); });
}

// ---- lifecycle -------------------------------------------------------------------------

void PlayerCharacter::Awake() {
  // Keeps the lowest id awake so far; on equal ids the earlier character stays.
  if (!player_first || player_first->player_id > player_id) player_first = this;
  players_list_.Join(this);
  RegisterGamePlayer();

  rigid = GetComponent<engine::Rigidbody>();
  collide = GetComponentInChildren<engine::CapsuleCollider>(true);
  character_attr = GetComponent<PlayerAttributeLink>();
  character_combat = GetComponent<PlayerCharacterCombat>();
  character_craft = GetComponent<PlayerCraftLink>();
  character_inventory = GetComponent<PlayerCharacterInventory>();
  character_jump = GetComponent<PlayerJumpLink>();
  character_swim = GetComponent<PlayerSwimLink>();
  character_climb = GetComponent<PlayerClimbLink>();
  character_ride = GetComponent<PlayerRideLink>();
  character_anim = GetComponent<PlayerCharacterAnim>();

  facing = transform()->forward();
  // Starting from the spawn point keeps the first physics step from measuring a jump from the
  // origin.
  prev_pos = transform()->position();
  // The fall vector starts at full fall speed, so a character that begins in the air drops at that
  // speed at once.
  fall_vect = vec3::down * fall_speed;
}

void PlayerCharacter::Start() {
  if (PlayerControlsMouse* mouse = PlayerControlsMouse::Get()) {
    mouse->onClickFloor.Subscribe(this, [this](Vec3 p) { OnClickFloor(p); });
    mouse->onClickObject.Subscribe(this, [this](Selectable* s, Vec3 p) { OnClickObject(s, p); });
    mouse->onClick.Subscribe(this, [this](Vec3 p) { OnClick(p); });
    mouse->onRightClick.Subscribe(this, [this](Vec3 p) { OnRightClick(p); });
    mouse->onHold.Subscribe(this, [this](Vec3 p) { OnMouseHold(p); });
    mouse->onRelease.Subscribe(this, [this](Vec3 p) { OnMouseRelease(p); });
  }
  if (TheGame* game = TheGame::Get()) game->onPause.Subscribe(this, [this](bool paused) { OnPause(paused); });
  if (player_id < 0 && !logged_id_error_) {
    logged_id_error_ = true;
    engine::Log::Error("Player ID should be 0 or more: -1 is reserved to indicate neutral (no player)");
  }
}

void PlayerCharacter::OnDestroy() {
  players_list_.Leave();
  // player_first is not chosen again, but it must not point at freed memory.
  if (player_first == this) player_first = nullptr;
  UnregisterGamePlayer();
}

void PlayerCharacter::PlaceGamePlayer(const Vec3& pos) {
  transform()->SetPosition(pos);
  // Moved along with the body, so a teleport does not count as distance walked in move_average.
  prev_pos = pos;
}

void PlayerCharacter::TurnGamePlayer(const Vec3& dir, const Vec3& target) {
  // The body turns at once, but FaceTorward then changes just the wanted facing, which FixedUpdate
  // turns towards at rotate_speed. A zero dir leaves the rotation alone.
  if (engine::SqrMagnitude(dir) > 0.f) transform()->SetRotation(engine::LookRotation(dir, vec3::up));
  FaceTorward(target);
}

// ---- queries -----------------------------------------------------------------------------

bool PlayerCharacter::IsPaused() const {
  const TheGame* game = TheGame::Get();
  return game && game->IsPaused();
}

bool PlayerCharacter::IsDead() const { return character_combat && character_combat->is_dead; }
bool PlayerCharacter::IsRiding() const { return character_ride && character_ride->IsRiding(); }
bool PlayerCharacter::IsSwimming() const { return character_swim && character_swim->IsSwimming(); }
bool PlayerCharacter::IsClimbing() const { return character_climb && character_climb->IsClimbing(); }
bool PlayerCharacter::IsJumping() const { return character_jump && character_jump->IsJumping(); }

// Gates player input, not motion. It ignores is_action, so a click or a key can still cancel an
// action, and a full panel blocks the keys while a walk already under way goes on.
bool PlayerCharacter::IsControlsEnabled() const {
  const TheUI* ui = TheUI::Get();
  return move_enabled && controls_enabled && !IsDead() && !(ui && ui->IsFullPanelOpened());
}

bool PlayerCharacter::IsMovementEnabled() const {
  return move_enabled && movement_enabled && !is_action && !IsDead() && !IsRiding() && !IsClimbing();
}

bool PlayerCharacter::IsMoving() const {
  if (IsRiding() && character_ride->GetMount()) return character_ride->IsMountMoving();
  if (IsClimbing()) return character_climb->IsMoving();
  // Vertical speed is left out, so falling straight down is not moving. At speed 4 and a threshold
  // of 0.15, horizontal movement above 0.6 counts.
  return engine::Magnitude(Horizontal(move)) > GetMoveSpeed() * moving_threshold;
}

float PlayerCharacter::GetMoveSpeed() const {
  const float boost = character_attr ? character_attr->GetBonusEffectTotal(BonusType::SpeedBoost) : 0.f;
  const float base = IsSwimming() ? character_swim->GetSwimSpeed() : move_speed;
  const float mult = character_attr ? character_attr->GetSpeedMult() : 1.f;
  // A boost of 0.5, a base of 4 and a multiplier of 0.8 give 1.5 * 4 * 0.8 = 4.8. The floor of
  // 0.01 keeps a zero or negative multiplier from stopping or reversing the character.
  return (1.f + boost) * base * std::max(mult, 0.01f);
}

Vec3 PlayerCharacter::GetMoveNormalized() const {
  const float len = engine::Magnitude(move);
  if (len <= 0.00001f) return Vec3(0.f);
  const float speed = GetMoveSpeed();
  // The length becomes the share of full speed, capped at 1: a move of length 2 at speed 4 gives a
  // vector of length 0.5.
  const float scale = speed > 0.f ? std::clamp(len / speed, 0.f, 1.f) : 0.f;
  return move / len * scale;
}

Vec3 PlayerCharacter::GetPosition() const {
  if (IsRiding())
    if (engine::GameObject* mount = character_ride->GetMount()) return mount->transform()->position();
  return transform()->position();
}

// Update stores this in the player data, so a rider is saved at the dismount position and not at
// the mount's own.
Vec3 PlayerCharacter::GetSavePosition() const {
  if (IsRiding() && character_ride->GetMount()) return character_ride->GetDismountPosition();
  return GetPosition();
}

Vec3 PlayerCharacter::GetColliderCenter() const {
  if (!collide) return transform()->position();
  const engine::Transform* t = collide->transform();
  return t->position() + t->lossy_scale() * collide->center();
}

// Ray length for DetectGround. Half the scaled height reaches from the centre to the feet and
// ground_detect_dist goes on below them: height 2 at scale 1 with 0.1 gives 1.1. Without a
// collider a height of 2 is assumed.
float PlayerCharacter::GetColliderHeightRadius() const {
  const float height = collide ? collide->height() : 2.f;
  return ground_detect_dist + transform()->lossy_scale().y * height * 0.5f;
}

float PlayerCharacter::GetColliderRadius() const {
  const float radius = collide ? collide->radius() : 0.5f;
  const Vec3 s = transform()->lossy_scale();
  return (s.x + s.y) * radius * 0.5f;
}

PlayerCharacterData* PlayerCharacter::Data() const { return PlayerCharacterData::Get(player_id); }

InventoryData* PlayerCharacter::GetInventoryData() const {
  return character_inventory ? character_inventory->GetInventoryData()
                             : InventoryData::Get(InventoryType::Inventory, player_id);
}

InventoryData* PlayerCharacter::GetEquipData() const {
  return character_inventory ? character_inventory->GetEquipData()
                             : InventoryData::GetEquip(InventoryType::Equipment, player_id);
}

bool PlayerCharacter::IsBuildModeInput() const { return character_craft && character_craft->IsBuildMode(); }

// ---- movement commands -----------------------------------------------------------------

void PlayerCharacter::ClearAutoMove() {
  auto_move = false;
  auto_move_drop_inventory = nullptr;
  auto_move_select = nullptr;
  auto_move_attack = nullptr;
}

void PlayerCharacter::MoveTo(const Vec3& pos) {
  auto_move = true;
  auto_move_target = auto_move_target_next = pos;
  auto_move_select = nullptr;
  auto_move_attack = nullptr;
  auto_move_drop_inventory = nullptr;
  // A fresh timer gives the stuck test in FixedUpdate a full second before it may end this walk.
  auto_move_timer = 0.f;
  auto_move_drop = -1;
  // Clearing calculating_path matters here, because CalculateNavPath refuses to start while it is
  // set.
  calculating_path = path_found = false;
  CalculateNavPath();
}

// Changes the goal without restarting the timer or asking for a path, so the character heads
// straight for pos and the stuck test keeps counting from the walk's start.
void PlayerCharacter::UpdateMoveTo(const Vec3& pos) {
  auto_move = true;
  auto_move_target = auto_move_target_next = pos;
  auto_move_select = nullptr;
  auto_move_attack = nullptr;
  auto_move_drop_inventory = nullptr;
  auto_move_drop = -1;
  calculating_path = path_found = false;
}

void PlayerCharacter::StopMove() {
  ClearAutoMove();
  move = Vec3(0.f);
  if (rigid) rigid->SetVelocity(Vec3(0.f));
}

void PlayerCharacter::StopAutoMove() { ClearAutoMove(); }

// The goal and its target are kept so that ResumeAutoMove can continue.
void PlayerCharacter::PauseAutoMove() { auto_move = false; }

void PlayerCharacter::ResumeAutoMove() {
  // A walk to a bare floor point has neither target and is therefore not resumed.
  if (auto_move_select || auto_move_attack) auto_move = true;
}

void PlayerCharacter::FaceTorward(const Vec3& pos) {
  const Vec3 v = Horizontal(pos - transform()->position());
  // Within 0.01 the direction means nothing, so the old facing stays.
  if (engine::Magnitude(v) > 0.01f) facing = engine::SafeNormalize(v);
}

void PlayerCharacter::FaceFront() {
  if (TheCamera* cam = TheCamera::Get()) {
    const Vec3 front = cam->GetFacingFront();
    if (engine::SqrMagnitude(front) > 0.f) facing = front;
  }
}

// Ends the current walk and blocks input, yet code can still send the character somewhere with
// MoveTo, since auto-walking depends on movement_enabled instead.
void PlayerCharacter::DisableControls() {
  controls_enabled = false;
  ClearAutoMove();
}

void PlayerCharacter::DisableMovement() {
  movement_enabled = false;
  ClearAutoMove();
}

void PlayerCharacter::EnableCollider() {
  if (collide) collide->SetEnabled(true);
}

void PlayerCharacter::DisableCollider() {
  if (collide) collide->SetEnabled(false);
}

// ---- every frame -------------------------------------------------------------------------

void PlayerCharacter::Update() {
  if (IsPaused()) return;
  // Stored before the checks below, so the saved position stays current for a dead or immobilised
  // character too.
  if (PlayerCharacterData* data = Data()) data->position = GetSavePosition();
  if (IsDead() || !move_enabled) return;

  // One distance serves the three arrival tests below: use, build, drop. Each clears auto_move
  // before it acts, so the tests after it are skipped unless that action sets a new walk going.
  const float d = engine::Distance(GetInteractCenter(), auto_move_target);

  // A surface (water) is reached at its edge: the clicked point itself may lie
  // where no one can walk.
  if (Selectable* select = auto_move_select.get();
      auto_move && !is_action && select &&
      (d < select->use_range + interact_range ||
       (select->type == SelectableType::InteractSurface && select->IsInUseRange(this)))) {
    auto_move = false;
    select->Use(this, auto_move_target);
    auto_move_select = nullptr;
  }

  if (auto_move && !is_action && character_craft && character_craft->ClickedBuild() &&
      character_craft->HasCurrentBuildable() && d < character_craft->GetBuildRange()) {
    auto_move = false;
    character_craft->StartCraftBuilding(auto_move_target);
  }

  if (auto_move && !is_action && d < 2.f * moving_threshold) {
    auto_move = false;
    // The inventory is null after a plain floor walk, because OnClickFloor fills it in just when a
    // HUD slot was selected.
    if (character_inventory) character_inventory->DropItem(auto_move_drop_inventory, auto_move_drop);
  }

  // A target that can no longer be attacked is forgotten, which also stops UpdateAutoMoveTarget
  // from following it.
  if (character_combat && !character_combat->CanAttack(auto_move_attack.get())) auto_move_attack = nullptr;

  if (IsControlsEnabled()) UpdateControls();
}

void PlayerCharacter::UpdateControls() {
  PlayerControls* controls = PlayerControls::Get(player_id);
  PlayerControlsMouse* mouse = PlayerControlsMouse::Get();

  // With a gamepad the same buttons work the focused panel; the world waits.
  const KeyControlsUI* navigator = KeyControlsUI::Get(player_id);
  const bool panel_focus = controls && controls->IsGamePad() && navigator && navigator->IsPanelFocus();
  if (controls && !is_action && !panel_focus) {
    if (controls->IsPressAction()) {
      if (character_craft && character_craft->CanBuild())
        character_craft->StartCraftBuilding();
      else
        InteractWithNearest();
    }
    if (controls->IsPressAttack() && character_combat && character_combat->CanAttack()) Attack();
    if (controls->IsPressJump() && character_jump) character_jump->Jump();
  }

  // Kept outside the block above, so the select button can place a building even while a panel has
  // the gamepad focus.
  if (controls && controls->IsPressUISelect() && !is_action && character_craft && character_craft->CanBuild())
    character_craft->StartCraftBuilding();

  const bool keys_moving = controls && controls->IsMoving();
  const bool joystick = mouse && mouse->IsJoystickActive();
  const bool double_touch = mouse && mouse->IsDoubleTouch();
  bool manual;
  // Direct input ends a walk to a goal. A double touch does that too, but does not count as manual
  // and so leaves a running action alone.
  if (keys_moving || joystick || double_touch) {
    ClearAutoMove();
    manual = keys_moving || joystick;
  } else {
    // A walk in progress counts as manual input, so a new order to walk cancels a cancellable
    // action.
    manual = auto_move;
  }

  if (manual && is_action && can_cancel_action) CancelAction();
  // Sleep ends on an action, on movement or when the thing slept on is gone. Sleeping with a null
  // target would therefore end at the next pass.
  if (is_action || IsMoving() || !sleep_target) StopSleep();
}

// ---- every physics step --------------------------------------------------------------------

void PlayerCharacter::FixedUpdate() {
  if (IsPaused()) return;
  const float dt = engine::Time::fixed_delta_time;

  // The goal and the ground state are refreshed first because FindMovementDirection reads
  // auto_move_target_next, is_grounded and ground_normal.
  UpdateAutoMoveTarget();
  DetectGrounded();
  DetectFronted();

  if (IsDead() || !move_enabled) {
    // The body keeps its velocity between steps: switched off, it must not coast on.
    if (rigid && !move_enabled) rigid->SetVelocity(Vec3(0.f));
    return;
  }

  const Vec3 dir = FindMovementDirection();
  // Closes a fixed share of the gap each step: an acceleration of 8 with a 0.02 s step closes 16
  // percent. The clamp keeps a large acceleration from overshooting the wanted velocity.
  move += (dir - move) * std::clamp(move_accel * dt, 0.f, 1.f);
  if (rigid) rigid->SetVelocity(move);

  const Vec3 f = FindFacingDirection();
  // FindFacingDirection returns either zero or a unit vector, so 0.5 separates the two and a
  // standing character keeps its facing.
  if (engine::Magnitude(f) > 0.5f) facing = f;
  if (rigid && engine::SqrMagnitude(Horizontal(facing)) > 0.f) {
    const engine::Quat goal = engine::LookRotation(Horizontal(facing), vec3::up);
    rigid->MoveRotation(engine::RotateTowards(rigid->rotation(), goal, rotate_speed * dt));
  }

  const Vec3 pos = transform()->position();
  // The smoothed step length detects a blocked walk. At speed 4 and a 0.02 s step the body covers
  // 0.08 per step; held by a wall, the average falls by at most 0.02 a step, so a brief stall does
  // not end the walk.
  move_average = engine::MoveTowards(move_average, pos - prev_pos, dt);
  prev_pos = pos;
  // Drops the walk but keeps the selected or attacked target, which ResumeAutoMove can pick up
  // again.
  if (engine::Magnitude(move_average) < 0.02f && auto_move_timer > 1.f) auto_move = false;
}

Vec3 PlayerCharacter::FindMovementDirection() {
  if (!IsMovementEnabled()) return Vec3(0.f);
  const float dt = engine::Time::fixed_delta_time;
  auto_move_timer += dt;

  const Vec3 pos = transform()->position();
  Vec3 steering(0.f);
  if (auto_move) {
    if (auto_move_timer > 0.02f) {
      const Vec3 n = NormalizeOrZero(auto_move_target_next - pos);
      // Measured to the final goal, not to the next waypoint, so the character does not brake at
      // each corner of the path.
      const float r = std::min(engine::Distance(pos, auto_move_target), 1.f);
      const Vec3 h(r * n.x, 0.f, r * n.z);
      // Slows the arrival: 0.2 away on flat ground the speed is capped at 2, while from 1 away the
      // cap is 10. The smaller of cap and move speed applies.
      steering = engine::SafeNormalize(h) * std::min(GetMoveSpeed(), 10.f * engine::Magnitude(h));
    }
  } else if (IsControlsEnabled()) {
    Vec3 v(0.f);
    if (PlayerControls* controls = PlayerControls::Get(player_id)) v = CameraYaw() * controls->GetMove();
    PlayerControlsMouse* mouse = PlayerControlsMouse::Get();
    if (mouse && mouse->IsJoystickActive() && !IsBuildModeInput()) {
      const engine::Vec2 j = mouse->GetJoystickDir();
      // The joystick replaces the key direction instead of adding to it, and is ignored in build
      // mode.
      v = CameraYaw() * Vec3(j.x, 0.f, j.y);
    }
    steering = v * GetMoveSpeed();
  }

  if (!is_grounded || IsJumping()) {
    // The fall speed grows by fall_gravity per second up to fall_speed. During a jump the fall
    // vector is used as it stands and not advanced here.
    if (!IsJumping()) fall_vect = engine::MoveTowards(fall_vect, vec3::down * fall_speed, fall_gravity * dt);
    return steering + fall_vect;
  }

  // The speed is set aside and reapplied after the projection, so a slope changes the direction
  // and not the pace: at speed 4 on a 30 degree slope the character still covers 4 along the
  // surface, not 3.46.
  const float s = engine::Magnitude(steering);
  Vec3 dir = NormalizeOrZero(steering);
  if (engine::SqrMagnitude(ground_normal) >= std::numeric_limits<float>::denorm_min())
    dir = engine::SafeNormalize(engine::ProjectOnPlane(dir, ground_normal));
  return dir * s;
}

// The walking direction gives way to a gamepad look stick pushed past half, unless the camera is
// in free rotation. Zero means no wish to turn.
Vec3 PlayerCharacter::FindFacingDirection() const {
  if (!IsMovementEnabled()) return Vec3(0.f);
  Vec3 result(0.f);
  if (IsMoving()) result = engine::SafeNormalize(Horizontal(move));
  TheCamera* cam = TheCamera::Get();
  PlayerControls* controls = PlayerControls::Get(player_id);
  if (!(cam && cam->IsFreeRotation()) && controls && controls->IsGamePad()) {
    const engine::Vec2 look = controls->GetFreelook();
    const Vec3 v = CameraYaw() * Vec3(look.x, 0.f, look.y);
    if (engine::Magnitude(v) > 0.5f) result = engine::SafeNormalize(v);
  }
  return result;
}

void PlayerCharacter::UpdateAutoMoveTarget() {
  if (!IsMovementEnabled()) return;
  engine::GameObject* target = GetAutoTarget();
  // The path is asked for again once the target is more than 1 away from the goal, which spares a
  // new search for each small step it takes.
  if (auto_move && target && engine::Distance(target->transform()->position(), auto_move_target) > 1.f) {
    auto_move_target = auto_move_target_next = target->transform()->position();
    CalculateNavPath();
  }
  if (auto_move && use_navpath && path_found && path_index < static_cast<int>(nav_paths.size())) {
    auto_move_target_next = nav_paths[path_index];
    const Vec3 pos = transform()->position();
    const engine::Vec2 flat(pos.x - auto_move_target_next.x, pos.z - auto_move_target_next.z);
    // Height is ignored, so a waypoint slightly above or below the character's origin still counts
    // as reached. After the last one the index equals the path's size, this block stops running
    // and that waypoint remains the next target.
    if (glm::length(flat) < 0.2f) ++path_index;
  }
}

void PlayerCharacter::CalculateNavPath() {
  if (!auto_move || !use_navpath || calculating_path) return;
  // The state is set before the request, so a callback that ran at once would not have its result
  // wiped.
  calculating_path = true;
  path_found = false;
  path_index = 0;
  // Until a path arrives, or if the search fails, the character walks straight at the goal.
  auto_move_target_next = auto_move_target;
  NavPathTool::CalculatePath(transform()->position(), auto_move_target, 1,
                             [this](const NavPathToolPath& path) { FinishCalculateNavPath(path); });
}

void PlayerCharacter::FinishCalculateNavPath(const NavPathToolPath& path) {
  calculating_path = false;
  path_found = path.success;
  path_index = 0;
  nav_paths = path.path;
}

void PlayerCharacter::DetectGrounded() {
  float distance = 0.f;
  Vec3 normal = vec3::up;
  // The 0.9 pulls the four outer rays inside the collider's outline, away from walls it touches.
  const bool found = PhysicsTool::DetectGround(transform(), GetColliderCenter(), GetColliderHeightRadius(),
                                               GetColliderRadius() * 0.9f, ground_layer, distance, normal);
  ground_normal = normal;
  // Ground steeper than the limit counts as air: with a limit of 45, a 50 degree slope leaves
  // is_grounded false and the fall vector is added to the steering.
  is_grounded = found && engine::Angle(ground_normal, vec3::up) <= slope_angle_max;
}

void PlayerCharacter::DetectFronted() {
  const Vec3 s = transform()->lossy_scale();
  const float height = collide ? collide->height() : 2.f;
  const float radius = collide ? collide->radius() : 0.5f;
  const float h = s.y * height * 0.5f - 0.02f;
  const float r = (s.x + s.y) * radius * 0.5f + 0.5f;
  const Vec3 center = GetColliderCenter();
  // RaycastCollision takes its range from the vector's length, so facing is scaled to reach 0.5
  // beyond the collider: radius 0.5 at scale 1 looks 1.0 ahead.
  const Vec3 dir = facing * r;
  engine::RaycastHit hit;
  // Rays at the middle, near the top and near the bottom. The outer two sit 0.02 inside the ends,
  // at 0.98 from the centre for a height of 2.
  is_fronted = PhysicsTool::RaycastCollision(center, dir, hit) ||
               PhysicsTool::RaycastCollision(center + vec3::up * h, dir, hit) ||
               PhysicsTool::RaycastCollision(center + vec3::down * h, dir, hit);
}

// ---- timed actions -------------------------------------------------------------------------

void PlayerCharacter::TriggerAnim(const std::string& anim, const Vec3& face_at, float duration) {
  FaceTorward(face_at);
  onTriggerAnim.Raise(anim, duration);
}

engine::Routine PlayerCharacter::ActionRoutine(float duration, std::function<void()> callback) {
  is_action = true;
  co_await engine::WaitForSeconds(duration);
  // Cleared before the callback, so that the callback can start another action; TriggerAction
  // would refuse it otherwise.
  is_action = false;
  if (callback) callback();
}

void PlayerCharacter::TriggerAction(float duration, std::function<void()> callback) {
  // A request during another action is dropped and its callback never runs.
  if (is_action) return;
  action_routine = StartRoutine(ActionRoutine(duration, std::move(callback)));
  can_cancel_action = false;
}

void PlayerCharacter::TriggerProgressAction(float duration, std::function<void()> callback) {
  if (is_action) return;
  if (action_ui && duration > 0.1f)
    if (const AssetData* assets = AssetData::Get(); assets && assets->action_progress) {
      engine::GameObject* indicator = engine::Instantiate(assets->action_progress, gameObject());
      action_progress = indicator;
      ActionProgress::SetDuration(indicator, duration);
    }
  action_routine = StartRoutine(ActionRoutine(duration, std::move(callback)));
  can_cancel_action = true;
  // Needed for the action to survive: a walk left on would count as manual input in UpdateControls
  // and cancel it in the next frame.
  StopMove();
}

void PlayerCharacter::CancelAction() {
  if (!can_cancel_action || !is_action) return;
  // Stopping the routine also means that the action's callback does not run.
  StopRoutine(action_routine);
  action_routine = 0;
  if (engine::GameObject* indicator = action_progress.get()) engine::Destroy(indicator);
  action_progress = nullptr;
  is_action = false;
  is_fishing = false;
}

// Sets the flag without a routine behind it, so the caller that turns it on must turn it off
// again. CancelAction does not end such an action.
void PlayerCharacter::SetDoingAction(bool action) {
  is_action = action;
  can_cancel_action = false;
}

void PlayerCharacter::Sleep(const SAction* target, float speed_mult) {
  if (is_sleep || !IsMovementEnabled()) return;
  sleep_target = target;
  auto_move = false;
  auto_move_attack = nullptr;
  is_sleep = true;
  // The multiplier belongs to the whole game, not to this character; StopSleep puts it back to 1.
  if (TheGame* game = TheGame::Get()) game->SetGameSpeedMultiplier(speed_mult);
}

void PlayerCharacter::StopSleep() {
  if (!is_sleep) return;
  is_sleep = false;
  sleep_target = nullptr;
  if (TheGame* game = TheGame::Get()) game->SetGameSpeedMultiplier(1.f);
}

// ---- pointer handlers ----------------------------------------------------------------------

void PlayerCharacter::OnClickFloor(const Vec3& pos) {
  if (!IsControlsEnabled()) return;
  CancelAction();
  if (IsBuildModeInput()) {
    // A click after the spot was already chosen gives up that build before trying the new spot. On
    // mobile the placing waits for OnMouseRelease.
    if (character_craft->ClickedBuild()) character_craft->CancelCrafting();
    if (!TheGame::IsMobile()) character_craft->TryBuildAt(pos);
    return;
  }
  if (interact_type != PlayerInteractBehavior::MoveAndInteract) return;
  MoveTo(pos);
  // The item selected in the HUD is dropped on arrival.
  const PlayerUI* hud = PlayerUI::Get(player_id);
  // Must come after MoveTo, which resets both drop fields.
  if (ItemSlot* slot = hud ? hud->GetSelectedSlot() : nullptr) {
    auto_move_drop = slot->index;
    auto_move_drop_inventory = slot->GetInventory();
  }
}

void PlayerCharacter::OnMouseHold(const Vec3& pos) {
  if (!IsControlsEnabled() || TheGame::IsMobile()) return;
  PlayerControlsMouse* mouse = PlayerControlsMouse::Get();
  // For the first second a hold leaves a walk to a clicked object alone. After that the target is
  // cleared, the test below passes and the character follows the pointer.
  if (auto_move && mouse && mouse->hold_total_timer > 1.f) ClearAutoMove();
  const bool has_buildable = character_craft && character_craft->HasCurrentBuildable();
  if (!has_buildable && !auto_move_select && !auto_move_attack) {
    // The pointer is followed in a straight line: with path_found cleared and no new request, the
    // waypoints are not used.
    auto_move_target = auto_move_target_next = pos;
    calculating_path = path_found = false;
    auto_move = true;
    auto_move_select = nullptr;
    auto_move_attack = nullptr;
    auto_move_drop = -1;
    auto_move_drop_inventory = nullptr;
  }
}

void PlayerCharacter::OnMouseRelease(const Vec3& pos) {
  if (!IsControlsEnabled()) return;
  const bool in_range = character_craft && character_craft->IsInBuildRange();
  if ((interact_type == PlayerInteractBehavior::MoveAndInteract || in_range) && TheGame::IsMobile() &&
      character_craft)
    character_craft->TryBuildAt(pos);
}

void PlayerCharacter::OnPause(bool paused) {
  // FixedUpdate returns early during a pause, so the last velocity it set would otherwise stay on
  // the body.
  if (paused && rigid) rigid->SetVelocity(Vec3(0.f));
}

// ---- world objects ---------------------------------------------------------------------

engine::GameObject* PlayerCharacter::GetAutoTarget() const {
  if (Destructible* attack = auto_move_attack.get()) return attack->gameObject();
  if (Selectable* select = auto_move_select.get())
    if (select->type == SelectableType::Interact) return select->gameObject();
  return nullptr;
}

bool PlayerCharacter::IsNearGroup(const GroupData* group) const {
  Selectable* s = Selectable::GetNearestGroup(group, GetPosition(), 999.f);
  return s && s->IsInUseRange(this);
}

void PlayerCharacter::InteractWithNearest() {
  TheCamera* cam = TheCamera::Get();
  // A free rotation camera picks by ray up to 10 away; otherwise the nearest object within 5 of
  // the interact centre is taken.
  Selectable* s = cam && cam->IsFreeRotation() ? Selectable::GetNearestRaycast(10.f)
                                               : Selectable::GetNearestAutoInteract(GetInteractCenter(), 5.f);
  if (s) Interact(s);
}

void PlayerCharacter::Interact(Selectable* s) {
  if (s) Interact(s, s->GetClosestInteractPoint(GetInteractCenter()));
}

void PlayerCharacter::Interact(Selectable* s, const Vec3& pos) {
  if (interact_type == PlayerInteractBehavior::InteractOnly)
    InteractDirect(s, pos);
  else
    InteractMove(s, pos);
}

void PlayerCharacter::InteractDirect(Selectable* s, const Vec3& pos) {
  if (s && s->IsInUseRange(this)) s->Use(this, pos);
}

void PlayerCharacter::InteractMove(Selectable* s, const Vec3& pos) {
  if (!s) return;
  const bool usable = s->CanBeInteracted();  // otherwise the character still walks there
  MoveTo(s->GetClosestInteractPoint(GetInteractCenter(), pos));
  // Set after MoveTo, which clears the selection. Without a selection, arriving does not use the
  // object.
  auto_move_select = usable ? s : nullptr;
}

void PlayerCharacter::Attack() {
  if (character_combat && character_combat->attack_type == PlayerAttackBehavior::ClickToHit)
    AttackFront();
  else
    AttackNearest();
}

void PlayerCharacter::AttackFront() {
  FaceFront();
  if (character_combat) character_combat->DoAttackNoTarget();
}

void PlayerCharacter::AttackNearest() { Attack(Destructible::GetNearestAutoAttack(this, GetInteractCenter(), 5.f)); }

void PlayerCharacter::Attack(Destructible* target) {
  if (interact_type == PlayerInteractBehavior::MoveAndInteract)
    AttackMove(target);
  else if (character_combat && character_combat->attack_type == PlayerAttackBehavior::AutoAttack)
    AttackTarget(target);
  else
    AttackDirect(target);
}

void PlayerCharacter::AttackMove(Destructible* target) {
  if (!character_combat || !character_combat->CanAttack(target)) return;
  MoveTo(target->transform()->position());
  // MoveTo clears the attack target, so it is set afterwards.
  auto_move_attack = target;
}

void PlayerCharacter::AttackTarget(Destructible* target) {
  if (!character_combat || !character_combat->CanAttack(target)) return;
  ClearAutoMove();
  auto_move_attack = target;
  // The goal becomes the character's own position and auto_move stays off, so the target is
  // remembered without walking to it.
  auto_move_target = auto_move_target_next = transform()->position();
}

void PlayerCharacter::AttackDirect(Destructible* target) {
  if (character_combat && character_combat->IsAttackTargetInRange(target)) character_combat->DoAttack(target);
}

void PlayerCharacter::OnClickObject(Selectable* s, const Vec3& pos) {
  if (!IsControlsEnabled() || !s) return;
  if (IsBuildModeInput()) {
    // In build mode an object is treated as ground, so the click places the building there.
    OnClickFloor(pos);
    return;
  }
  CancelAction();
  s->Select();
  TheCamera* cam = TheCamera::Get();
  if (cam && cam->IsFreeRotation()) {
    // With a free rotation camera a click on an object strikes forward, whatever was hit.
    AttackFront();
    return;
  }
  Destructible* d = s->GetDestructible();
  if (d && character_combat && character_combat->CanAutoAttack(d))
    Attack(d);
  else
    Interact(s, pos);
}

void PlayerCharacter::OnClick(const Vec3&) {
  TheCamera* cam = TheCamera::Get();
  if (IsControlsEnabled() && cam && cam->IsFreeRotation()) AttackFront();
}

void PlayerCharacter::Kill() {
  if (character_combat) character_combat->Kill();
}

void PlayerCharacter::FishItem(ItemProvider* source, int quantity) {
  // During another action the wind-up would not start: no fishing flag without a catch to wait for.
  if (!source || !source->HasItem() || is_action) return;
  is_fishing = true;
  FaceTorward(source->transform()->position());
  // The source may be destroyed during the wind-up or the wait, so a reference is carried along
  // and resolved again at the catch.
  engine::Ref<ItemProvider> ref(source);
  // After the 0.4 s wind-up is_action is already clear, so FishRoutine runs outside any action and
  // the character is free to walk off.
  TriggerAction(0.4f, [this, ref, quantity] { action_routine = StartRoutine(FishRoutine(ref, quantity)); });
}

engine::Routine PlayerCharacter::FishRoutine(engine::Ref<ItemProvider> source, int quantity) {
  is_fishing = true;
  float timer = 0.f;
  // The catch needs about 150 waits of 0.02 to reach 3. The loop condition is tested before the
  // timer, so moving during the last wait still loses the catch.
  while (is_fishing) {
    if (timer >= 3.f) {
      // If the source is gone by now, the wait ends without a catch.
      if (ItemProvider* s = source.get()) {
        s->RemoveItem();
        s->GainItem(this, quantity);
      }
      break;
    }
    co_await engine::WaitForSeconds(0.02f);
    timer += 0.02f;  // a fixed increment per wait, as the catch time is counted in waits
    if (IsMoving()) is_fishing = false;
  }
  is_fishing = false;
}

// Appends one phrase for each missing object and leaves earlier entries in place. The camera is
// looked up without a player id, so its entry names no player.
void PlayerCharacter::CheckSceneNeeds(std::vector<std::string>& missing) const {
  const std::string of = " for player " + std::to_string(player_id);
  if (!PlayerControls::Get(player_id)) missing.push_back("a PlayerControls" + of);
  if (!TheCamera::Get()) missing.push_back("a TheCamera");
  if (!PlayerUI::Get(player_id)) missing.push_back("a PlayerUI" + of);
  if (!InventoryPanel::Get(player_id)) missing.push_back("an InventoryPanel" + of);
  if (!EquipPanel::Get(player_id)) missing.push_back("an EquipPanel" + of);
  if (!CraftPanel::Get(player_id)) missing.push_back("a CraftPanel" + of);
}

}  // namespace Kestrin
