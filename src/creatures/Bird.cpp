/*
 * Runs the bird as a state machine in which state_timer holds how long the current state has
 * lasted, and the transitions set the timer, the goal point, the visible model and the colliders
 * together. Travel is left to the Character: a transition gives it a point, and Update asks
 * whether that point has been reached. While the bird sits, a scan about twice a second may put it
 * in Alerted, and the take-off follows once the reaction time is over. Awake has to run before any
 * transition, because it stores the home point and the collider list they use.
 */
#include "creatures/Bird.h"

#include "creatures/AnimalWild.h"
#include "creatures/Character.h"
#include "engine/anim/Animator.h"
#include "engine/content/Serialize.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "player/PhysicsTool.h"
#include "player/PlayerCharacter.h"
#include "world/Destructible.h"
#include "world/Selectable.h"
#include "world/WorldTools.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(Bird)

using engine::Vec3;

namespace {
constexpr float kSlowUpdate = 0.5f;
constexpr float kSlowPhase = 0.1f;
constexpr float kFlyHeight = 20.f;     // above home: out of sight
constexpr float kGroundSearch = 50.f;  // how far above and below a landing point the ground is looked for
}  // namespace

void Bird::Awake() {
  character = GetComponent<Character>();
  destruct = GetComponent<Destructible>();
  colliders.clear();
  for (engine::Collider* c : GetComponentsInChildren<engine::Collider>()) colliders.emplace_back(c);
  start_pos = target_pos = transform()->position();
  if (destruct) destruct->onDeath.Subscribe(this, [this] { OnDeath(); });
  state_timer = 99.f;
  // A random start keeps birds from scanning in step. At -1 the first pass comes after 1.5
  // seconds, above 0.5 at the first Update.
  update_timer = engine::Random::Range(-1.f, 1.f);
  transform()->SetRotation(engine::AngleAxis(engine::Random::Range(0.f, 360.f), engine::vec3::up));
  // Character turns the body toward its facing at every physics step, so with the old facing the
  // random heading would be turned back.
  if (character) character->facing = transform()->forward();
}

void Bird::Start() {
  // A new scene starts with the bird coming down near where it was placed.
  StopFly();
}

void Bird::Update() {
  if (WorldTools::IsGamePaused() || state == BirdState::Dead || !character) return;
  const float dt = engine::Time::delta_time;
  state_timer += dt;
  switch (state) {
    case BirdState::Sit:
      // Land starts the timer between -1 and 1, so with the default 20 seconds a bird sits for 19
      // to 21 and a flock does not rise together.
      if (state_timer > sit_duration) FlyAway();
      break;
    case BirdState::Alerted:
      if (state_timer > reaction_time) FlyAway();
      break;
    case BirdState::Fly:
      // Out of sight once it has got there.
      if (engine::Animator* fly = fly_model.get();
          fly && fly->gameObject()->active_self() && character->HasReachedMoveTarget())
        fly->gameObject()->SetActive(false);
      if (state_timer > fly_duration) StopFly();
      break;
    case BirdState::FlyDown:
      // Character may stop by itself when it is close. Its Stop puts the move target where it
      // stands, so the test still reads as reached.
      if (character->HasReachedMoveTarget()) Land();
      break;
    case BirdState::Dead:
      break;
  }
  update_timer += dt;
  if (update_timer > kSlowUpdate) {
    // Restarting between -0.1 and 0.1 makes the gap between scans vary from 0.4 to 0.6 seconds.
    update_timer = engine::Random::Range(-kSlowPhase, kSlowPhase);
    if (state == BirdState::Sit) DetectThreat();
  }
}

// Culled with its selectable's scripts: its models stop moving too.
void Bird::OnDisable() { SetAnimatorsEnabled(false); }
void Bird::OnEnable() { SetAnimatorsEnabled(true); }

// Switches the animator components and not their objects, so being culled does not change which
// model is showing.
void Bird::SetAnimatorsEnabled(bool enabled) {
  if (engine::Animator* sit = sit_model.get()) sit->SetEnabled(enabled);
  if (engine::Animator* fly = fly_model.get()) fly->SetEnabled(enabled);
}

// ---- transitions -------------------------------------------------------------------

void Bird::FlyAway() {
  state_timer = 0.f;
  // The flight is centred on where the bird is now, while StopFly searches around home, so
  // repeated flights do not carry it away for good.
  FindFlyPosition(transform()->position(), wander_radius, target_pos);
  state = BirdState::Fly;
  ShowModels(true);
  if (character) character->MoveTo(target_pos);
  SetCollidersEnabled(false);
}

void Bird::StopFly() {
  // Reset before the search, so that a failed one waits another whole fly_duration instead of
  // being repeated every frame.
  state_timer = 0.f;
  Vec3 ground;
  // Nowhere to land: it stays up and tries again after another flight.
  if (!FindGroundPosition(start_pos, wander_radius, ground)) return;
  target_pos = ground;
  state = BirdState::FlyDown;
  ShowModels(true);
  if (character) character->MoveTo(target_pos);
  SetCollidersEnabled(false);
}

void Bird::Land() {
  state_timer = engine::Random::Range(-1.f, 1.f);
  state = BirdState::Sit;
  ShowModels(false);
  SetCollidersEnabled(true);
}

void Bird::StopMoving() {
  target_pos = transform()->position();
  state_timer = 0.f;
  if (character) character->Stop();
}

void Bird::OnDeath() {
  StopMoving();
  state = BirdState::Dead;
  state_timer = 0.f;
  // The death trigger goes to the perched model, whose object is inactive during flight, so it has
  // to be shown first.
  ShowModels(false);
  if (engine::Animator* sit = sit_model.get()) sit->SetTrigger("Death");
}

// ---- threats -----------------------------------------------------------------------

bool Bird::CanSee(const Vec3& pos, float distance) const {
  return AnimalWild::IsInSight(transform(), pos, distance, detect_angle, detect_360_range);
}

void Bird::DetectThreat() {
  const Vec3 pos = transform()->position();
  // The state changes at once, so the scan can stop at the first threat; which one it was is not
  // kept, since the flight does not depend on it.
  auto alert = [this] {
    state = BirdState::Alerted;
    state_timer = 0.f;
    StopMoving();
  };
  for (PlayerCharacter* player : PlayerCharacter::GetAll()) {
    const Vec3 ppos = player->GetPosition();
    const float d = engine::Distance(ppos, pos);
    if (d < detect_range && CanSee(ppos, d)) {
      alert();
      return;
    }
  }
  const Selectable* own = character ? character->GetSelectable() : nullptr;
  const GroupData* team = destruct ? destruct->team_group : nullptr;
  for (Selectable* s : Selectable::GetAllActive()) {
    if (s == own || engine::Distance(s->GetPosition(), pos) >= detect_range) continue;
    const Character* other = s->GetCharacter();
    // Only a creature able to attack and of another team alarms the bird. Two without a team
    // compare equal, so they ignore each other.
    if (other && other->attack_enabled && other->GetDestructible() && other->GetDestructible()->team_group != team) {
      alert();
      return;
    }
  }
}

// ---- places ------------------------------------------------------------------------

void Bird::FindFlyPosition(const Vec3& pos, float radius, Vec3& fly_pos) const {
  // The height is counted from home and not from pos, so taking off again in mid-air does not
  // climb further. The offsets fill a square: with a radius of 10 a corner lies about 14 units
  // away.
  fly_pos = Vec3(pos.x + engine::Random::Range(-radius, radius), start_pos.y + kFlyHeight,
                 pos.z + engine::Random::Range(-radius, radius));
}

bool Bird::FindGroundPosition(const Vec3& pos, float radius, Vec3& ground_pos) const {
  const Vec3 p(pos.x + engine::Random::Range(-radius, radius), pos.y, pos.z + engine::Random::Range(-radius, radius));
  // Without a Character the mask is -1, which has all bits set and so leaves out no layer.
  const int layers = character ? character->ground_layer : -1;
  return PhysicsTool::FindGroundPosition(p, kGroundSearch, layers, ground_pos);
}

// ---- models and colliders ----------------------------------------------------------

void Bird::ShowModels(bool flying) {
  if (engine::Animator* sit = sit_model.get()) sit->gameObject()->SetActive(!flying);
  if (engine::Animator* fly = fly_model.get()) fly->gameObject()->SetActive(flying);
}

void Bird::SetCollidersEnabled(bool enabled) {
  for (const auto& ref : colliders)
    if (engine::Collider* c = ref.get()) c->SetEnabled(enabled);
}

}  // namespace Kestrin
