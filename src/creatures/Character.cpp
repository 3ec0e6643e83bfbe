/*
 * Moves one creature, runs its attacks and keeps its saved record in step with the world. Orders
 * such as MoveTo, Follow, Escape and Attack set targets and flags; Update re-aims the goal, runs
 * the attack cycle and chooses the avoidance angle, and FixedUpdate turns these into velocity and
 * facing. Ground and obstacle probes run at intervals and leave their results in fields that both
 * steps read. The unique id ties the creature to the player data, so creation, building and
 * removal have to change the id and the record together.
 */
#include "creatures/Character.h"

#include <algorithm>
#include <cmath>

#include "core/PlayerCharacterData.h"
#include "core/PlayerData.h"
#include "core/SceneNav.h"
#include "core/TheGame.h"
#include "core/UniqueID.h"
#include "core/WorldRecords.h"
#include "creatures/NavPathTool.h"
#include "data/CharacterData.h"
#include "engine/audio/AudioClip.h"
#include "engine/content/Serialize.h"
#include "engine/content/Template.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "player/PhysicsTool.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterCombat.h"
#include "world/Buildable.h"
#include "world/Destructible.h"
#include "world/Selectable.h"
#include "world/WorldTools.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(Character)

using engine::Vec3;
namespace vec3 = engine::vec3;

namespace {
// GetUID returns a reference, so the answer for a creature without an id has to outlive the call.
const std::string kNoUID;
constexpr float kProbeSpread = 0.02f;     // random phase of the probes, so creatures do not all probe in one frame
constexpr float kRestDistance = 0.01f;    // moved less than this since the last probe: still in the same place
// The absolute dot product of two rotations is the cosine of half the angle between them, so this
// limit is about 0.05 degrees.
constexpr float kFacedDot = 0.9999999f;   // rotations this close are the same facing
constexpr float kNavPathInterval = 0.5f;  // at most two path requests a second
constexpr float kPathDrift = 0.7f;        // below this the destination has left the path behind
constexpr float kAttackSoundRange = 20.f;
constexpr float kEscapeDistance = 4.f;
constexpr float kMoveBlend = 10.f;  // velocity blend rate per second
constexpr int kNavArea = 1;

Vec3 Horizontal(Vec3 v) {
  v.y = 0.f;
  return v;
}

float HorizontalDistance(const Vec3& a, const Vec3& b) { return engine::Magnitude(Horizontal(a - b)); }
}  // namespace

void Character::RegisterRestorer() {
  TheGame::RegisterRecordRestorer(TheGame::RecordKind::TrainedCharacters, "trained_characters",
                                  [](const std::string& uid, engine::GameObject* parent) {
                                    // Spawn makes nothing when the uid has no record or its record
                                    // belongs to another scene, so the callback needs no check of
                                    // its own.
                                    Character::Spawn(uid, parent ? parent->transform() : nullptr);
                                  });
}

// Start and OnDestroy also call Leave, so it has to stand being called more than once.
Character::~Character() { link_.Leave(); }

// ---- lifecycle ---------------------------------------------------------------------

void Character::Awake() {
  Craftable::Awake();
  link_.Join(this);
  rigid = GetComponent<engine::Rigidbody>();
  selectable = GetComponent<Selectable>();
  destruct = GetComponent<Destructible>();
  buildable = GetComponent<Buildable>();
  unique_id = GetComponent<UniqueID>();
  colliders.clear();
  for (engine::Collider* c : GetComponentsInChildren<engine::Collider>()) colliders.emplace_back(c);
  if (selectable) selectable->character = this;  // however the two were added

  // The side first tried at an obstacle, 1 for right and -1 for left. CalculateAvoidObstacle
  // multiplies it by 90 degrees, so it must not be zero.
  avoid_side = engine::Random::Range(0, 2) == 0 ? 1.f : -1.f;
  facing = transform()->forward();
  use_navpath = use_navpath && move_enabled;
  current_scene = SceneNav::GetCurrentScene();
  move_target = move_target_avoid = prev_pos = transform()->position();
  // Creatures made together do not all ask for their first path in one frame.
  navpath_timer = engine::Random::Range(0.f, kNavPathInterval);

  if (destruct) {
    destruct->onDamaged.Subscribe(this, [this] { OnDamaged(); });
    destruct->onDeath.Subscribe(this, [this] { OnDeath(); });
  }
  if (selectable) selectable->onDestroy.Subscribe(this, [this] { OnRemove(); });
  if (buildable) buildable->onBuild.Subscribe(this, [this] { OnBuild(); });
  FindBounds();
}

void Character::FindBounds() {
  const Vec3 pos = transform()->position();
  for (const auto& ref : colliders) {
    const engine::Collider* c = ref.get();
    if (!c) continue;
    const engine::Bounds b = c->bounds();
    // Size is the length of the half extents: (1, 1, 1) gives 1.73 and beats the taller but thin
    // (0.5, 1.5, 0.5) with 1.66. A collider no bigger than the value already held changes nothing.
    // DetectGrounded builds its probe from the result.
    if (engine::Magnitude(b.extents) > engine::Magnitude(bounds_extent)) {
      bounds_extent = b.extents;
      bounds_center_offset = b.center - pos;
    }
  }
}

void Character::Start() {
  PlayerData* pdata = PlayerData::Get();
  // Only authored creatures are looked up, because OnRemove marks only those as removed.
  // Instantiate sets was_spawned after the object is made, so the test belongs in Start and not in
  // Awake.
  if (!was_spawned && pdata && HasUID() && pdata->IsObjectRemoved(GetUID())) {
    // Killed or taken in an earlier session.
    removed_ = true;
    // Leaving the list now keeps searches from finding a creature that is about to be destroyed.
    link_.Leave();
    gameObject()->SetActive(false);  // not even this frame
    engine::Destroy(gameObject());
    return;
  }
  if (const SceneObjectData* record = pdata && HasUID() ? pdata->GetSceneObject(GetUID()) : nullptr;
      record && record->scene == current_scene) {
    // The move targets and prev_pos are set along with the position; otherwise the jump from the
    // authored place would enter move_average as movement.
    transform()->SetPosition(record->pos);
    transform()->SetRotation(record->rot);
    facing = transform()->forward();
    move_target = move_target_avoid = prev_pos = transform()->position();
  }
  // Probed at once, so that the first physics steps know whether to fall. Noting the place lets
  // Update skip the next probe for a creature that rests on the ground.
  DetectGrounded();
  probed_at_ = transform()->position();
}

void Character::OnDisable() {
  // Culled or switched off: a body left with its velocity would coast on.
  if (rigid && !rigid->is_kinematic()) rigid->SetVelocity(Vec3(0.f));
  moving = Vec3(0.f);
}

void Character::OnDestroy() {
  link_.Leave();
  // Cleared only while it still points here, so that a link to another Character is left alone.
  if (selectable && selectable->character == this) selectable->character = nullptr;
  Craftable::OnDestroy();
}

// ---- every frame -------------------------------------------------------------------

void Character::Update() {
  // The timers below stand still as well, so a pause neither shortens a cooldown nor cuts a strike
  // short.
  if (removed_ || WorldTools::IsGamePaused() || IsDead() || IsBuildMode()) return;
  const float dt = engine::Time::delta_time;
  attack_timer += dt;
  move_timer += dt;
  navpath_timer += dt;
  ground_refesh_timer += dt;

  if (ground_refesh_timer > ground_refresh_rate) {
    ground_refesh_timer = engine::Random::Range(-kProbeSpread, kProbeSpread);
    // Resting on the ground where it was last probed, the rays would only
    // find again what they found then.
    const engine::Vec3 pos = transform()->position();
    const bool resting = !is_moving && is_grounded && engine::Distance(pos, probed_at_) < kRestDistance;
    if (!resting) {
      DetectGrounded();
      DetectFronted();
      probed_at_ = pos;
    }
  }

  if (PlayerData* pdata = PlayerData::Get(); pdata && HasUID())
    pdata->SetCharacterPosition(GetUID(), current_scene, transform()->position(), transform()->rotation());

  // Only orders without a target end here. Stop would clear the target of a follower or attacker,
  // which UpdateFollow halts with StopMove so that it can set off again.
  if (is_moving && !target && HasReachedMoveTarget(2.f * moving_threshold)) Stop();

  // UpdateFollow goes first: it may halt a creature that is close enough, and UpdateAttack then
  // decides from is_moving whether the chase must start again.
  UpdateFollow();
  UpdateAttack();
  CalculateAvoidObstacle();
}

void Character::UpdateFollow() {
  const engine::GameObject* t = target.get();
  if (!t || is_attacking) return;
  const Vec3 pos = transform()->position();
  const Vec3 tpos = t->transform()->position();
  if (is_escaping) {
    // Re-aimed every frame straight away from the threat.
    move_target = pos - engine::SafeNormalize(Horizontal(tpos - pos)) * kEscapeDistance;
    // An escape has no end of its own while the threat exists: the goal stays four units off, so a
    // threat at (3, 0, 0) seen from the origin gives (-4, 0, 0). A new order or Stop ends it.
    return;
  }
  if (!is_moving) return;
  move_target = tpos;
  if (GetAttackTarget()) {
    // Halting at 80 percent of the reach, while the chase resumes only at the full reach, prevents
    // flicker at the border. With a reach of 3 it halts inside 2.4 and sets off again at 3.
    if (HorizontalDistance(tpos, pos) < 0.8f * GetAttackTargetHitRange()) StopMove();
  } else if (HasReachedMoveTarget(follow_distance)) {
    StopMove();
  }
}

void Character::UpdateAttack() {
  // The target may vanish in the middle of a strike. The code below returns early without one, so
  // is_attacking would otherwise stay set.
  if (is_attacking && !HasAttackTarget()) Stop();
  const engine::GameObject* t = GetAttackTarget();
  if (!t) return;
  const Vec3 pos = transform()->position();
  const Vec3 tpos = t->transform()->position();
  const float d = engine::Distance(pos, tpos);

  // A target that stepped out of reach while this one stood waiting for its
  // cooldown is chased again; otherwise only the end of a cycle would
  // restart the chase, and a target that keeps its distance would never be.
  if (!is_attacking && !is_moving && d >= GetAttackTargetHitRange()) is_moving = true;
  if (!is_attacking && attack_timer > attack_cooldown && d < GetAttackTargetHitRange()) StartAttackStrike();

  if (is_attacking) {
    move_target = move_target_avoid = pos;
    FaceTorward(tpos);
    // One timer serves the whole cycle: zero at the start of the strike, damage after
    // attack_windup, the end after attack_duration, then zero again for the cooldown. With 0.5, 1
    // and 3 seconds, strikes start a little over 4 seconds apart. The wind-up has to be shorter
    // than the duration, or the strike can end before it lands.
    if (!attack_hit && attack_timer > attack_windup) DoAttackStrike();
    if (attack_timer > attack_duration) {
      is_attacking = false;
      attack_timer = 0.f;
      is_moving = true;
      // Chase again.
      if (Destructible* object = attack_target.get())
        Attack(object);
      else if (PlayerCharacter* player = attack_player.get())
        Attack(player);
    }
  }

  // Looked up again because the strike above may just have killed the target. Attack refuses a
  // dead one and returns early, so this is where the fight ends.
  const Destructible* object = attack_target.get();
  const PlayerCharacter* player = attack_player.get();
  if ((object && object->IsDead()) || (player && player->IsDead())) Stop();
  if (d < 0.8f * GetAttackTargetHitRange()) StopMove();
}

void Character::StartAttackStrike() {
  is_attacking = true;
  is_moving = false;
  attack_hit = false;
  attack_timer = 0.f;
  // Raised last, so that listeners find the strike already under way.
  onAttack.Raise();
}

void Character::DoAttackStrike() {
  // A target that stepped out of reach during the wind-up is missed.
  if (const engine::GameObject* t = GetAttackTarget();
      t && engine::Distance(transform()->position(), t->transform()->position()) < GetAttackTargetHitRange()) {
    if (Destructible* object = attack_target.get()) {
      // A destructible target is told who struck it, while a player's combat component gets only
      // the amount.
      object->TakeDamage(this, attack_damage);
    } else if (PlayerCharacter* player = attack_player.get()) {
      if (PlayerCharacterCombat* combat = player->Combat()) combat->TakeDamage(attack_damage);
    }
  }
  // Set for a miss too; otherwise the blow would be tried again every frame until the strike ends.
  attack_hit = true;
  if (selectable && selectable->IsNearCamera(kAttackSoundRange)) WorldTools::PlaySFX("character", attack_audio, 0.8f);
}

void Character::CalculateAvoidObstacle() {
  if (!avoid_obstacles || direct_move) return;
  // A single free side decides the turn. When both sides and the centre are blocked, the target
  // decides; in the remaining cases the last side is kept, so the creature does not waver.
  if (is_fronted_left && !is_fronted_right) {
    avoid_side = 1.f;
  } else if (is_fronted_right && !is_fronted_left) {
    avoid_side = -1.f;
  } else if (is_fronted_left && is_fronted_right && is_fronted_center) {
    if (const engine::GameObject* t = target.get()) {
      Vec3 v = engine::SafeNormalize(t->transform()->position() - transform()->position());
      if (is_escaping) v = -v;
      const float c = glm::dot(v, transform()->right());
      // The value is the sine of the angle to the side. A target within about 30 degrees of
      // straight ahead or behind is too central to choose by and leaves the side as it was.
      if (std::abs(c) > 0.5f) avoid_side = c >= 0.f ? 1.f : -1.f;
    }
  }
  const float hit_range = destruct ? destruct->hit_range : 1.f;
  const float goal = is_fronted ? avoid_side * 90.f : 0.f;
  // An obstacle at the far end of the rays (up to twice the hit range)
  // turns slowest; a rate below that would turn the creature away from
  // its goal without end.
  const float k = is_fronted ? std::clamp(1.f - front_dist / std::max(hit_range, 0.01f), 0.f, 1.f)
                             : std::abs(avoid_side);
  // The turn rate runs from 50 to 200 degrees a second. With a hit range of 1, an obstacle 0.25
  // away gives a k of 0.75 and so 162.5. With nothing ahead k is 1, and the angle returns to zero
  // at the full rate.
  avoid_angle = engine::MoveTowards(avoid_angle, goal, (k * 150.f + 50.f) * engine::Time::delta_time);
}

// ---- every physics step ------------------------------------------------------------

void Character::FixedUpdate() {
  if (removed_ || WorldTools::IsGamePaused() || !move_enabled || IsBuildMode()) return;
  const float dt = engine::Time::fixed_delta_time;

  // Steering has to come first, because FindMoveDirection heads for the point it leaves in
  // move_target_avoid.
  UpdateSteering();
  const Vec3 d = FindMoveDirection();
  // Moves the velocity a share of the way to the wanted one. A step of 0.02 seconds covers a fifth
  // of the gap, about two thirds after five steps. The clamp keeps a step longer than 0.1 seconds
  // from overshooting.
  moving += (d - moving) * std::clamp(kMoveBlend * dt, 0.f, 1.f);
  if (rigid) rigid->SetVelocity(moving);

  // Facing follows the movement only while walking, so a standing creature keeps the direction
  // FaceTorward gave it.
  if (IsMoving() && !IsDead()) {
    const Vec3 flat = engine::SafeNormalize(Horizontal(moving));
    if (engine::SqrMagnitude(flat) > 0.f) facing = flat;
  }
  if (engine::SqrMagnitude(Horizontal(facing)) > 0.f) {
    const engine::Quat rot = transform()->rotation();
    const engine::Quat goal = engine::LookRotation(Horizontal(facing), vec3::up);
    // Already facing that way: a turn of nothing would still move the body.
    if (std::abs(glm::dot(rot, goal)) < kFacedDot) {
      const engine::Quat turned = engine::RotateTowards(rot, goal, rotate_speed * dt);
      if (rigid)
        rigid->MoveRotation(turned);
      else
        transform()->SetRotation(turned);
    }
  }
  // Without a body the transform moves itself.
  if (!rigid) transform()->SetPosition(transform()->position() + moving * dt);

  if (is_grounded) grounded_dist_average = engine::MoveTowards(grounded_dist_average, grounded_dist, 5.f * dt);

  const Vec3 pos = transform()->position();
  move_average = engine::MoveTowards(move_average, pos - prev_pos, 2.f * dt);
  prev_pos = pos;
  // move_average is a distance per step, so at 0.02 seconds a step the limit means about one unit
  // a second. The half second after an order gives the creature time to pick up speed.
  is_stuck = is_moving && engine::Magnitude(move_average) < 0.02f && move_timer > 0.5f;
}

void Character::UpdateSteering() {
  if (IsDead()) return;
  const Vec3 pos = transform()->position();
  // The plain goal is the fallback: it stays in force without a path, with a failed one, or when
  // the last waypoint has been passed.
  move_target_avoid = move_target;
  if (use_navpath) {
    if (follow_path && !direct_move && is_moving && path_index < static_cast<int>(nav_paths.size())) {
      move_target_avoid = nav_paths[static_cast<size_t>(path_index)];
      if (HorizontalDistance(pos, move_target_avoid) < 2.f * moving_threshold) ++path_index;
    }
    if (is_moving && !direct_move) {
      const Vec3 a = engine::SafeNormalize(path_destination - pos);
      const Vec3 b = engine::SafeNormalize(move_target - pos);
      // The path is renewed when, seen from the creature, the goal lies more than about 45 degrees
      // from where the path leads. A shift of 40 degrees gives 0.77 and keeps it, 50 gives 0.64
      // and renews it. This may ask at every step, because CalculateNavPath limits the requests
      // itself.
      if (glm::dot(a, b) < kPathDrift) CalculateNavPath();
    }
  }
  // Paths and avoidance never combine, even when the last path failed.
  if (is_moving && !direct_move && avoid_obstacles && !use_navpath && engine::Distance(move_target, pos) >= 1.f)
    move_target_avoid = pos + engine::AngleAxis(avoid_angle, vec3::up) * (move_target - pos);
}

Vec3 Character::FindMoveDirection() const {
  const Vec3 pos = transform()->position();
  const bool gravity = fall_speed >= 0.01f;
  Vec3 dir(0.f);
  if (!IsDead()) {
    if (is_moving) {
      // The direction leads to the steering point, but the speed depends on the distance to the
      // final goal, so the creature does not brake at each waypoint. At a move_speed of 4 and 0.25
      // units from the goal it moves at 1.
      const Vec3 u = engine::SafeNormalize(move_target_avoid - pos);
      // Full speed, slowing down inside the last unit.
      dir = u * std::min(engine::Distance(pos, move_target), 1.f) * move_speed;
    }
    const float slope = engine::SqrMagnitude(ground_normal) < 1e-8f ? 0.f : engine::Angle(ground_normal, vec3::up);
    // A forward direction pointing against the ground normal means the creature faces uphill, so
    // only the climb is stopped and the way down stays open.
    if (gravity && glm::dot(transform()->forward(), ground_normal) < -0.1f && slope > slope_angle_max) dir = Vec3(0.f);
  }
  if (gravity && !is_grounded) dir += vec3::down * fall_speed;
  if (is_grounded && dir.y < 0.f) dir.y = 0.f;
  if (!gravity || !is_grounded) return dir;
  // The length is taken before the projection and put back after it, so slopes do not slow the
  // creature: 4 units a second on a 30 degree slope stays 4 instead of dropping to 3.46.
  const float length = engine::Magnitude(dir);
  const Vec3 along = engine::SafeNormalize(engine::ProjectOnPlane(engine::SafeNormalize(dir), ground_normal));
  return along * length;
}

// ---- probes ------------------------------------------------------------------------

void Character::DetectGrounded() {
  const Vec3 pos = transform()->position();
  // The probe starts half a body height above the pivot, which is taken to be at the feet. With a
  // half height of 1 and a ground_detect_dist of 0.1 it is 1.1 long and ends 0.1 below them.
  const Vec3 center(pos.x + bounds_center_offset.x, pos.y + bounds_extent.y, pos.z + bounds_center_offset.z);
  const float radius = (bounds_extent.x + bounds_extent.z) * 0.5f;
  float distance = 0.f;
  Vec3 normal = vec3::up;
  const bool found = PhysicsTool::DetectGround(transform(), center, bounds_extent.y + ground_detect_dist, radius,
                                               ground_layer, distance, normal);
  // Ground steeper than the limit counts as air, so FindMoveDirection adds the fall there.
  is_grounded = found && engine::Angle(normal, vec3::up) <= slope_angle_max;
  ground_normal = normal;
  grounded_dist = distance;
}

void Character::DetectFronted() {
  const Vec3 pos = transform()->position();
  const Vec3 origin = destruct ? destruct->GetCenter() : pos + vec3::up * 0.1f;
  const float length = 2.f * (destruct ? destruct->hit_range : 1.f);
  // The rays follow the direction of travel and not the facing, so the creature looks where it is
  // about to go even while its body is still turning.
  const Vec3 f = engine::SafeNormalize(move_target_avoid - pos);
  const Vec3 dirs[3] = {f, engine::AngleAxis(-45.f, vec3::up) * f, engine::AngleAxis(45.f, vec3::up) * f};
  bool blocked[3] = {false, false, false};
  const engine::GameObject* t = target.get();
  float dist_sum = 0.f;
  int hits = 0;
  for (int i = 0; i < 3; ++i) {
    engine::RaycastHit hit;
    if (!PhysicsTool::RaycastCollision(origin, dirs[i] * length, hit)) continue;
    // Its own parts are not in its way.
    if (hit.transform() && hit.transform()->IsChildOf(transform())) continue;
    dist_sum += hit.distance;
    ++hits;
    // What it walks to is never an obstacle.
    blocked[i] = !t || hit.collider->gameObject() != t;
  }
  is_fronted_center = blocked[0];
  is_fronted_left = blocked[1];
  is_fronted_right = blocked[2];
  front_dist = hits > 0 ? dist_sum / static_cast<float>(hits) : 0.f;
  is_fronted = is_fronted_center || is_fronted_left || is_fronted_right;
}

// ---- paths -------------------------------------------------------------------------

void Character::CalculateNavPath() {
  // A request is dropped, not queued, while one is running or within half a second of the last.
  // The creature then goes on with what it has until UpdateSteering asks again.
  if (!use_navpath || calculating_path || navpath_timer <= kNavPathInterval) return;
  // Set before the call, so that a callback that runs at once still leaves the flag cleared.
  calculating_path = true;
  path_index = 0;
  NavPathTool::CalculatePath(transform()->position(), move_target, kNavArea,
                             [this](const NavPathToolPath& result) { FinishCalculateNavPath(result); });
  navpath_timer = 0.f;
  // Remembers which goal the path was made for; UpdateSteering compares it with the current one.
  path_destination = move_target;
}

void Character::FinishCalculateNavPath(const NavPathToolPath& result) {
  calculating_path = false;
  // After a failed search the path is not followed and the creature heads straight for its goal.
  follow_path = result.success;
  path_index = 0;
  navpath_timer = 0.f;
  nav_paths = result.path;
}

// ---- commands ----------------------------------------------------------------------

void Character::ClearTargets() {
  target = nullptr;
  attack_target = nullptr;
  attack_player = nullptr;
}

// The common start of a walking order. It clears is_escaping and direct_move, so a caller that
// wants either has to set it afterwards. The targets are left to the caller.
void Character::StartMove(const Vec3& pos) {
  move_target = pos;
  move_timer = 0.f;
  is_moving = true;
  is_escaping = false;
  direct_move = false;
}

void Character::MoveTo(const Vec3& pos) {
  ClearTargets();
  StartMove(pos);
  // Set here too, because an obstacle probe may run before the next physics step and would
  // otherwise look toward the old goal.
  move_target_avoid = pos;
  CalculateNavPath();
}

void Character::DirectMoveTo(const Vec3& pos) {
  ClearTargets();
  StartMove(pos);
  move_target_avoid = pos;
  direct_move = true;
}

void Character::DirectMoveToward(const Vec3& dir) {
  // One unit is just far enough for full speed, as FindMoveDirection slows down inside the last
  // unit. The order has to be repeated to keep the creature going.
  DirectMoveTo(transform()->position() + engine::SafeNormalize(dir));
}

void Character::Follow(engine::GameObject* t) {
  if (!t) return;
  attack_target = nullptr;
  attack_player = nullptr;
  target = t;
  StartMove(t->transform()->position());
  CalculateNavPath();
}

void Character::Escape(engine::GameObject* t) {
  attack_target = nullptr;
  attack_player = nullptr;
  target = t;
  direct_move = false;
  const Vec3 pos = transform()->position();
  // Mirrors the threat through the creature as a first goal, until UpdateFollow re-aims it.
  // Without a threat the goal is its own position, and the next Update stops it.
  move_target = t ? pos - (t->transform()->position() - pos) : pos;
  is_moving = true;
  is_escaping = true;
  move_timer = 0.f;
}

void Character::Attack(PlayerCharacter* p) {
  // A refused attack changes nothing, so the creature carries on with its earlier order.
  if (!attack_enabled || !p || p->IsDead()) return;
  target = p->gameObject();
  attack_player = p;
  // At most one of the two attack targets may be set: GetAttackTarget looks at the player first,
  // while the reach is taken from the destructible.
  attack_target = nullptr;
  StartMove(p->transform()->position());
  CalculateNavPath();
}

void Character::Attack(Destructible* d) {
  if (!attack_enabled || !d || d == destruct || d->attack_group == AttackGroup::CantAttack || d->IsDead()) return;
  target = d->gameObject();
  attack_target = d;
  attack_player = nullptr;
  StartMove(d->transform()->position());
  CalculateNavPath();
}

void Character::FaceTorward(const Vec3& pos) {
  const Vec3 v = Horizontal(pos - transform()->position());
  // A point almost straight above or below gives no usable direction, so the old facing stays. The
  // body itself turns in FixedUpdate.
  if (engine::Magnitude(v) > 0.01f) facing = engine::SafeNormalize(v);
}

// Ends the whole order, targets and strike included. StopMove below only halts the legs and keeps
// the target, which is what an attacker within reach needs.
void Character::Stop() {
  ClearTargets();
  if (rigid && !rigid->is_kinematic()) rigid->SetVelocity(Vec3(0.f));
  move_target = transform()->position();
  is_moving = false;
  is_attacking = false;
  direct_move = false;
  move_timer = 0.f;
}

void Character::StopMove() {
  move_target = transform()->position();
  is_moving = false;
}

void Character::Kill() {
  // Going through the Destructible first lets the death event run, and with it OnDeath. Creatures
  // without one are simply removed.
  if (destruct)
    destruct->Kill();
  else if (selectable)
    selectable->Destroy(0.f);
  else
    engine::Destroy(gameObject());
}

// ---- events ------------------------------------------------------------------------

void Character::OnDamaged() { onDamaged.Raise(); }

void Character::OnDeath() {
  moving = Vec3(0.f);
  if (rigid) {
    // The velocity is cleared while the body is still dynamic; afterwards physics no longer moves
    // it.
    rigid->SetVelocity(Vec3(0.f));
    rigid->SetKinematic(true);
  }
  ClearTargets();
  move_target = transform()->position();
  is_moving = false;
  for (const auto& ref : colliders)
    if (engine::Collider* c = ref.get()) c->SetEnabled(false);
  onDeath.Raise();
  // The kill is counted for every player in the scene with character data, whoever struck the
  // blow.
  if (data)
    for (PlayerCharacter* player : PlayerCharacter::GetAll())
      if (PlayerCharacterData* pdata = PlayerCharacterData::Get(player->player_id)) pdata->AddKillCount(data->id, 1);
}

// Hooked to the selectable's onDestroy event. The component's own OnDestroy leaves the saved data
// alone, so the two must not be merged.
void Character::OnRemove() {
  PlayerData* pdata = PlayerData::Get();
  if (!pdata) return;
  const std::string& uid = GetUID();
  pdata->RemoveCharacter(uid);
  // An authored creature stays gone after a reload.
  if (!was_spawned) pdata->RemoveObject(uid);
}

void Character::OnBuild() {
  PlayerData* pdata = PlayerData::Get();
  if (!data || !pdata || SaveData()) return;  // built once: a second record would bring back a copy
  const TrainedCharacterData* record =
      pdata->AddCharacter(data->id, current_scene, transform()->position(), transform()->rotation());
  // From here on the creature carries the uid of its new record, which is how SaveData finds it
  // again.
  if (!unique_id) unique_id = gameObject()->AddComponent<UniqueID>();
  unique_id->SetUID(record->uid);
}

// ---- queries -----------------------------------------------------------------------

bool Character::IsMoving() const { return is_moving && engine::Magnitude(Horizontal(moving)) > moving_threshold; }

// Differs from is_attacking, which covers only the strike: this is also true during the cooldown,
// as long as the target is within reach.
bool Character::IsAttacking() const {
  const engine::GameObject* t = target.get();
  return HasAttackTarget() && t &&
         engine::Distance(transform()->position(), t->transform()->position()) < GetAttackTargetHitRange();
}

bool Character::IsDead() const { return destruct && destruct->IsDead(); }

bool Character::IsBuildMode() const { return buildable && buildable->IsBuilding(); }

bool Character::HasAttackTarget() const { return attack_enabled && target.get() && GetAttackTarget(); }

engine::GameObject* Character::GetAttackTarget() const {
  if (PlayerCharacter* player = attack_player.get()) return player->gameObject();
  if (Destructible* object = attack_target.get()) return object->gameObject();
  return nullptr;
}

float Character::GetAttackTargetHitRange() const {
  const Destructible* object = attack_target.get();
  // A destructible target adds its own size: a range of 1.5 against a hit_range of 1 reaches 2.5
  // units between the centres. For a player it stays 1.5.
  return object ? attack_range + object->hit_range : attack_range;
}

bool Character::HasReachedMoveTarget(float distance) const {
  // Height counts here, and after Stop or StopMove any positive distance passes, since the goal is
  // then the creature's own position.
  return engine::Distance(transform()->position(), move_target) < distance;
}

const std::string& Character::GetUID() const { return unique_id ? unique_id->unique_id : kNoUID; }

std::string Character::GetSubUID(const std::string& tag) const {
  return unique_id ? unique_id->GetSubUID(tag) : "";
}

bool Character::HasGroup(const GroupData* group) const {
  return (data && data->HasGroup(group)) || (selectable && selectable->HasGroup(group));
}

TrainedCharacterData* Character::SaveData() const {
  PlayerData* pdata = PlayerData::Get();
  return pdata && HasUID() ? pdata->GetCharacter(GetUID()) : nullptr;
}

CraftData* Character::GetData() const { return data; }

// ---- the class-wide list -----------------------------------------------------------

Character* Character::GetNearest(const Vec3& pos, float range) { return engine::Registry<Character>::Nearest(pos, range); }

int Character::CountInRange(const Vec3& pos, float range) {
  // The dead are left out of the count, while GetNearest and GetAllOf do not filter them.
  return engine::Registry<Character>::CountInRange(pos, range, [](const Character* c) { return !c->IsDead(); });
}

int Character::CountInRange(const CharacterData* data, const Vec3& pos, float range) {
  return engine::Registry<Character>::CountInRange(
      pos, range, [data](const Character* c) { return c->data == data && !c->IsDead(); });
}

Character* Character::GetByUID(const std::string& uid) {
  if (uid.empty()) return nullptr;
  return engine::Registry<Character>::Find([&uid](const Character* c) { return c->GetUID() == uid; });
}

std::vector<Character*> Character::GetAllOf(const CharacterData* data) {
  return engine::Registry<Character>::Filter([data](const Character* c) { return c->data == data; });
}

// ---- creation ----------------------------------------------------------------------

Character* Character::Instantiate(CharacterData* data, const Vec3& pos, const engine::Quat* rot,
                                  engine::GameObject* parent) {
  if (!data || !data->character_template) return nullptr;
  engine::GameObject* obj = rot ? engine::Instantiate(data->character_template, pos, *rot, parent)
                                : WorldTools::InstantiateAt(data->character_template, pos, parent);
  if (!obj) return nullptr;
  Character* character = obj->GetComponent<Character>();
  if (!character) {
    // A template without a Character is of no use to the callers, so the copy is removed rather
    // than left behind in the scene.
    engine::Destroy(obj);
    return nullptr;
  }
  character->data = data;
  // Must be set before Start runs, which would otherwise treat the creature as an authored one and
  // look it up among the removed objects.
  character->was_spawned = true;
  return character;
}

Character* Character::Spawn(const std::string& uid, engine::Transform* parent) {
  PlayerData* pdata = PlayerData::Get();
  const TrainedCharacterData* record = pdata && !uid.empty() ? pdata->GetCharacter(uid) : nullptr;
  if (!record || record->scene != SceneNav::GetCurrentScene()) return nullptr;
  const engine::Quat rot = record->rot;
  Character* character = Instantiate(CharacterData::Get(record->character_id), record->pos, &rot,
                                     parent ? parent->gameObject() : nullptr);
  if (!character) return nullptr;
  if (!character->unique_id) character->unique_id = character->gameObject()->AddComponent<UniqueID>();
  // The new object takes over the uid of the record it came from, so no second record is made.
  character->unique_id->SetUID(uid);
  return character;
}

Character* Character::Create(CharacterData* data, const Vec3& pos) {
  return Create(data, pos, engine::AngleAxis(180.f, vec3::up));
}

Character* Character::Create(CharacterData* data, const Vec3& pos, const engine::Quat& rot) {
  PlayerData* pdata = PlayerData::Get();
  if (!data || !data->character_template || !pdata) return nullptr;
  // The record comes first because it supplies the uid. Only the uid is kept, and it is enough to
  // undo the record if the object cannot be made.
  const std::string uid = pdata->AddCharacter(data->id, SceneNav::GetCurrentScene(), pos, rot)->uid;
  Character* character = Instantiate(data, pos, &rot, nullptr);
  if (!character) {
    pdata->RemoveCharacter(uid);  // nothing in the world to bring back
    return nullptr;
  }
  if (!character->unique_id) character->unique_id = character->gameObject()->AddComponent<UniqueID>();
  character->unique_id->SetUID(uid);
  return character;
}

Character* Character::CreateBuildMode(CharacterData* data, const Vec3& pos) {
  // No record is made yet. OnBuild adds it once the creature is placed, so an abandoned placement
  // leaves nothing in the saved data.
  return Instantiate(data, pos, nullptr, nullptr);
}

}  // namespace Kestrin
