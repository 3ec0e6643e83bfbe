/*
 * Takes a creature from wandering to noticing a threat, then to fleeing or fighting, and back.
 * FixedUpdate decides whether it is worth running, Update times the current state and ends it, and
 * SlowUpdate scans for threats. A threat found by a scan waits in Alerted before ReactToThreat
 * picks attack or escape by behavior; an injury skips that wait, and an order from outside sets
 * the state directly. The target sits in player_target or attack_target, and setting one must
 * clear the other. Walking and striking are left to the Character.
 */
#include "creatures/AnimalWild.h"

#include <algorithm>
#include <cmath>

#include "creatures/Character.h"
#include "engine/anim/Animator.h"
#include "engine/content/Serialize.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "player/PlayerCharacter.h"
#include "player/TheCamera.h"
#include "world/Destructible.h"
#include "world/Lure.h"
#include "world/Selectable.h"
#include "world/WorldTools.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(AnimalWild)

using engine::Vec3;

namespace {
const std::string kNoUID;
constexpr float kSlowUpdate = 0.5f;   // seconds between threat scans
constexpr float kSlowPhase = 0.1f;    // random phase of the scans
constexpr float kWanderPhase = 1.f;   // random phase of the wander steps
constexpr float kHurtGuard = 2.f;     // hits this soon after a state change are not reacted to
constexpr float kLureInterest = 8.f;
constexpr float kPi = 3.14159265358979f;

float HorizontalDistance(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
}  // namespace

// ---- lifecycle ---------------------------------------------------------------------

void AnimalWild::Awake() {
  character = GetComponent<Character>();
  selectable = GetComponent<Selectable>();
  destruct = GetComponent<Destructible>();
  animator = GetComponentInChildren<engine::Animator>(true);
  start_pos = transform()->position();
  // Well past kHurtGuard, so a hit right after creation gets a reaction. It is also past a
  // wander_interval below 99, so the first wander step comes on the first active frame.
  state_timer = 99.f;
  // Keeps animals created together from scanning in the same frame. A start of -1 delays the first
  // scan by about 1.5 seconds; a start of 1 allows it on the first update.
  update_timer = engine::Random::Range(-1.f, 1.f);
  if (wander != WanderBehavior::None) {
    transform()->SetRotation(engine::AngleAxis(engine::Random::Range(0.f, 360.f), engine::vec3::up));
    if (character) character->facing = transform()->forward();  // or it would turn back
  }
}

void AnimalWild::Start() {
  UpdateActivity();  // before its first frame too: one far away does not even start wandering
  if (character) character->onAttack.Subscribe(this, [this] { OnAttack(); });
  if (destruct) {
    destruct->onDamaged.Subscribe(this, [this] { OnDamaged(); });
    destruct->onDamagedByCharacter.Subscribe(this, [this](Character* c) { OnDamagedCharacter(c); });
    destruct->onDamagedByPlayer.Subscribe(this, [this](PlayerCharacter* p) { OnDamagedPlayer(p); });
    destruct->onDeath.Subscribe(this, [this] { OnDeath(); });
  }
}

// Culled with its selectable's scripts: its model stops moving too, and
// goes on when it comes back (unless the game is paused).
void AnimalWild::OnDisable() {
  if (animator) animator->SetEnabled(false);
}

void AnimalWild::OnEnable() {
  if (animator) animator->SetEnabled(!WorldTools::IsGamePaused());
}

// ---- every physics step: whether it is worth running -------------------------------

void AnimalWild::FixedUpdate() {
  if (!WorldTools::IsGamePaused()) UpdateActivity();
}

void AnimalWild::UpdateActivity() {
  is_active = true;
  // Only a standing animal that is wandering or dead may go inactive. One that is fleeing,
  // fighting or still walking keeps running, or it would freeze halfway.
  if ((state == AnimalState::Wander || state == AnimalState::Dead) && !(character && character->IsMoving())) {
    // An idle animal far from the camera costs nothing.
    if (const TheCamera* cam = TheCamera::Get()) {
      // The larger range wins: with detect_range 10 and active_range 40, max(20, 32) gives 32.
      // Without a selectable it would be 20.
      const float range = std::max(2.f * detect_range, 0.8f * (selectable ? selectable->active_range : 0.f));
      is_active = engine::Distance(cam->GetTargetPos(), transform()->position()) < range;
    }
  }
}

// ---- every frame -------------------------------------------------------------------

void AnimalWild::Update() {
  const bool paused = WorldTools::IsGamePaused();
  // Comes before the return below, so pausing and resuming also reach the model of a dead or
  // inactive animal.
  if (animator && animator->enabled() == paused) animator->SetEnabled(!paused);
  if (paused || state == AnimalState::Dead || behavior == AnimalBehavior::None || !is_active || !character) return;

  const float dt = engine::Time::delta_time;
  state_timer += dt;
  // MoveTo keeps the gait its caller chose; in the other states the flag follows from the state.
  if (state != AnimalState::MoveTo) is_running = state == AnimalState::Escape || state == AnimalState::Attack;
  character->move_speed = is_running ? run_speed : wander_speed;

  const Vec3 pos = transform()->position();
  switch (state) {
    case AnimalState::Wander:
      // The timer restarts between -1 and 1, so with a wander_interval of 10 the steps come 9 to
      // 11 seconds apart.
      if (state_timer > wander_interval && wander != WanderBehavior::None) {
        // Wander steps of many animals do not fall in step.
        state_timer = engine::Random::Range(-kWanderPhase, kWanderPhase);
        FindWanderTarget();
        character->MoveTo(wander_target);
      }
      if (character->IsStuck()) character->Stop();
      break;
    case AnimalState::Alerted:
      if (const engine::GameObject* threat = GetTarget()) {
        character->FaceTorward(threat->transform()->position());
        // ChangeState zeroed the timer on entering Alerted, so reaction_time counts from the
        // moment of noticing.
        if (state_timer > reaction_time) ReactToThreat();
      } else {
        character->Stop();
        ChangeState(AnimalState::Wander);
      }
      break;
    case AnimalState::Escape:
      if (const engine::GameObject* threat = GetTarget()) {
        // The flight ends only when it was not ordered, has lasted action_duration and the threat
        // is out of range. A pursuer that stays close prolongs it. Height is ignored here, unlike
        // in Attack.
        if (!force_action && state_timer > action_duration &&
            HorizontalDistance(threat->transform()->position(), pos) > detect_range)
          StopAction();
      } else {
        StopAction();
      }
      break;
    case AnimalState::Attack:
      if (const engine::GameObject* threat = GetTarget()) {
        // The animal also gives up when it has strayed more than detect_range from start_pos,
        // which ties it to its home. A very aggressive or ordered attacker skips these tests and
        // goes on while it has a target.
        if (!force_action && behavior != AnimalBehavior::VeryAggressive && state_timer > action_duration &&
            (engine::Distance(threat->transform()->position(), pos) > detect_range ||
             engine::Distance(pos, start_pos) > detect_range))
          StopAction();
      } else {
        StopAction();
      }
      break;
    case AnimalState::MoveTo:
      if (character->HasReachedMoveTarget()) StopAction();
      break;
    case AnimalState::Dead:
      break;
  }

  update_timer += dt;
  // Restarting between -0.1 and 0.1 puts scans about 0.4 to 0.6 seconds apart and keeps animals
  // from falling into step.
  if (update_timer > kSlowUpdate) {
    update_timer = engine::Random::Range(-kSlowPhase, kSlowPhase);
    SlowUpdate();
  }

  if (animator && animator->enabled()) {
    animator->SetBool("Move", character->IsMoving() && is_active);
    animator->SetBool("Run", IsRunning() && is_active);
  }
}

void AnimalWild::SlowUpdate() {
  // The passive behaviors are absent because they do not look for threats: they react to being
  // hurt or to orders.
  const bool looks = behavior == AnimalBehavior::Escape || behavior == AnimalBehavior::Aggressive ||
                     behavior == AnimalBehavior::VeryAggressive;
  if (state == AnimalState::Wander && looks) {
    if (DetectThreat(detect_range)) {
      character->Stop();
      ChangeState(AnimalState::Alerted);
    }
  } else if (state == AnimalState::Attack && character->IsStuck() && !character->IsAttacking() && state_timer > 1.f) {
    // Whatever threat is nearest now.
    DetectThreat(detect_range);
    // A scan that finds nothing leaves the old target in place, so the same attack is issued
    // again. The reaction zeroes the timer, which keeps these retries more than a second apart.
    ReactToThreat();
  }
}

// ---- threats -----------------------------------------------------------------------

bool AnimalWild::IsInSight(const engine::Transform* eye, const Vec3& pos, float distance, float angle,
                           float range_360) {
  // Anything nearer than range_360 is noticed from every side. Farther off, half the angle lies on
  // each side of forward: 120 covers less than 60 degrees to the left or right.
  if (distance < range_360 || angle >= 360.f) return true;
  return engine::Angle(eye->forward(), pos - eye->position()) < angle * 0.5f;
}

bool AnimalWild::CanSee(const Vec3& pos, float distance) const {
  return IsInSight(transform(), pos, distance, detect_angle, detect_360_range);
}

// Picks the nearest visible threat by shrinking range to each match. From a range of 10, a player
// at 6 lowers it to 6; a creature at 8 is then passed over, while one at 4 replaces the player.
// Returns false and keeps the old targets when nothing matches.
bool AnimalWild::DetectThreat(float range) {
  const Vec3 pos = transform()->position();
  const GroupData* team = destruct ? destruct->team_group : nullptr;
  bool found = false;
  for (PlayerCharacter* player : PlayerCharacter::GetAll()) {
    const Vec3 ppos = player->GetPosition();
    const float d = engine::Distance(ppos, pos);
    if (d < range && CanSee(ppos, d)) {
      player_target = player;
      attack_target = nullptr;
      range = d;
      found = true;
    }
  }
  const bool attacks = HasAttackBehavior();
  const bool escapes = HasEscapeBehavior();
  for (Selectable* s : Selectable::GetAllActive()) {
    if (s == selectable) continue;
    const Vec3 spos = s->GetPosition();
    const float d = engine::Distance(spos, pos);
    if (d >= range || !CanSee(spos, d)) continue;
    Destructible* threat = nullptr;
    if (attacks) {
      // Attackers go by the destructible's group: an Ally is a threat whatever its team, an Enemy
      // only when its team differs.
      Destructible* other = s->GetDestructible();
      if (other && (other->attack_group == AttackGroup::Ally ||
                    (other->attack_group == AttackGroup::Enemy && other->team_group != team)))
        threat = other;
    } else if (escapes) {
      // Animals that flee mind only characters able to attack. The destructible is required
      // because it holds the team and is what gets stored as the target.
      const Character* other = s->GetCharacter();
      if (other && other->attack_enabled && other->GetDestructible() &&
          other->GetDestructible()->team_group != team)
        threat = other->GetDestructible();
    }
    if (!threat) continue;
    attack_target = threat;
    player_target = nullptr;
    range = d;
    found = true;
  }
  return found;
}

void AnimalWild::ReactToThreat() {
  // The injury handlers and the stuck retry call this without checking the target first, so a
  // missing one leaves the state unchanged.
  if (!GetTarget() || IsDead() || !character) return;
  if (HasAttackBehavior()) {
    ChangeState(AnimalState::Attack);
    if (PlayerCharacter* player = player_target.get())
      character->Attack(player);
    else
      character->Attack(attack_target.get());
  } else if (HasEscapeBehavior()) {
    ChangeState(AnimalState::Escape);
    character->Escape(GetTarget());
  }
}

// ---- wandering ---------------------------------------------------------------------

void AnimalWild::FindWanderTarget() {
  const Vec3 pos = transform()->position();
  const float r = engine::Random::Range(0.f, wander_range);
  const float a = engine::Random::Range(0.f, 360.f) * kPi / 180.f;
  const Vec3 u(std::cos(a), 0.f, std::sin(a));
  // WanderFar measures from where the animal stands, so it can drift without limit. Otherwise the
  // steps stay within wander_range of start_pos, unless a lure takes over.
  const Vec3 center = wander == WanderBehavior::WanderFar ? pos : start_pos;
  wander_target = center + u * r;
  if (const Lure* lure = Lure::GetNearestInRange(pos)) {
    // Nearer in halves, circling ever closer, then breaking away.
    const Vec3 lpos = lure->transform()->position();
    Vec3 base = lpos;
    // While interest is high the animal goes only half of the way, at its own height; later steps
    // circle the lure itself.
    if (lure_interest >= 4.f) {
      const Vec3 flat(lpos.x - pos.x, 0.f, lpos.z - pos.z);
      base = pos + engine::SafeNormalize(flat) * (engine::Magnitude(flat) * 0.5f);
    }
    // With wander_range 10, interest falls from 8 through 4, 2, 1, 0.5 and 0.25, giving offsets of
    // 8, 4, 2, 1, 1 and 1. The next halving gives 0.125, which resets it to 8, and the wide
    // circles begin again. The inner max keeps the upper bound at 1 or more, as std::clamp needs
    // bounds in order.
    wander_target = base + u * std::clamp(lure_interest, 1.f, std::max(wander_range, 1.f));
    lure_interest *= 0.5f;
    if (lure_interest <= 0.2f) lure_interest = kLureInterest;
  }
}

// ---- orders ------------------------------------------------------------------------

void AnimalWild::AttackTarget(PlayerCharacter* target) {
  if (target) TakeOrder(AnimalState::Attack, target, nullptr);
}

void AnimalWild::AttackTarget(Destructible* target) {
  if (target) TakeOrder(AnimalState::Attack, nullptr, target);
}

void AnimalWild::EscapeTarget(PlayerCharacter* target) {
  if (target) TakeOrder(AnimalState::Escape, target, nullptr);
}

void AnimalWild::EscapeTarget(Destructible* target) {
  if (target) TakeOrder(AnimalState::Escape, nullptr, target);
}

void AnimalWild::TakeOrder(AnimalState s, PlayerCharacter* player, Destructible* object) {
  if (!character) return;
  ChangeState(s);
  // Both are written, one of them null. A leftover player would win in GetTarget and turn an order
  // against an object toward the wrong target.
  player_target = player;
  attack_target = object;
  // Keeps Update from ending the action by time or distance. StopAction clears it.
  force_action = true;
  if (s == AnimalState::Escape)
    character->Escape(GetTarget());
  else if (player)
    character->Attack(player);
  else
    character->Attack(object);
}

void AnimalWild::MoveToTarget(const Vec3& pos, bool run) {
  if (!character) return;
  // Must be set here, since Update does not work out the gait in MoveTo.
  is_running = run;
  ChangeState(AnimalState::MoveTo);
  force_action = true;
  character->MoveTo(pos);
}

// Unlike ChangeState, this also drops both targets and the forced order. The zeroed timer makes
// the animal rest for wander_interval before its next step.
void AnimalWild::StopAction() {
  if (character) character->Stop();
  is_running = false;
  force_action = false;
  state = AnimalState::Wander;
  state_timer = 0.f;
  player_target = nullptr;
  attack_target = nullptr;
  lure_interest = kLureInterest;
}

void AnimalWild::ChangeState(AnimalState s) {
  state = s;
  state_timer = 0.f;
  lure_interest = kLureInterest;
}

// ---- being hurt --------------------------------------------------------------------

void AnimalWild::OnDamaged() {
  if (IsDead()) return;
  onDamaged.Raise();
  SetAnimTrigger("Damaged");
}

void AnimalWild::OnDamagedPlayer(PlayerCharacter* attacker) {
  // The timer restarts on each state change, so a hit 1.5 seconds after one is ignored here,
  // although OnDamaged still raises its event and animation. This keeps rapid hits from restarting
  // the reaction each time.
  if (IsDead() || state_timer < kHurtGuard || !attacker) return;
  player_target = attacker;
  attack_target = nullptr;
  ReactToThreat();
}

void AnimalWild::OnDamagedCharacter(Character* attacker) {
  // An attacker without a destructible is ignored, because attack_target could not hold it.
  if (IsDead() || state_timer < kHurtGuard || !attacker || !attacker->GetDestructible()) return;
  attack_target = attacker->GetDestructible();
  player_target = nullptr;
  ReactToThreat();
}

void AnimalWild::OnDeath() {
  state = AnimalState::Dead;  // final: not a state change that resets anything
  onDeath.Raise();
  SetAnimTrigger("Death");
}

void AnimalWild::OnAttack() { SetAnimTrigger("Attack"); }

void AnimalWild::SetAnimTrigger(const char* name) {
  if (animator) animator->SetTrigger(name);
}

// ---- queries -----------------------------------------------------------------------

bool AnimalWild::HasAttackBehavior() const {
  return behavior == AnimalBehavior::PassiveDefense || behavior == AnimalBehavior::Aggressive ||
         behavior == AnimalBehavior::VeryAggressive;
}

bool AnimalWild::HasEscapeBehavior() const {
  return behavior == AnimalBehavior::Escape || behavior == AnimalBehavior::PassiveEscape;
}

bool AnimalWild::IsDead() const { return character ? character->IsDead() : state == AnimalState::Dead; }

bool AnimalWild::IsMoving() const { return character && character->IsMoving(); }

const std::string& AnimalWild::GetUID() const { return character ? character->GetUID() : kNoUID; }

// The player comes first. Null means neither reference leads to an object, which Update takes as
// the end of an alert, flight or attack.
engine::GameObject* AnimalWild::GetTarget() const {
  if (PlayerCharacter* player = player_target.get()) return player->gameObject();
  if (Destructible* object = attack_target.get()) return object->gameObject();
  return nullptr;
}

}  // namespace Kestrin
