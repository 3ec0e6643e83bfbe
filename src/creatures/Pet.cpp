/*
 * Runs a tameable creature as a state machine on top of a Character: Update acts on the current
 * state each frame, while the Character does the moving and striking. From following, DetectAction
 * can switch to digging or attacking. StopAction is the shared way out: it returns to idle and
 * clears the targets, the order flag and follow, so code that wants another state or wants
 * following sets it after that call. Ownership is kept in the saved player data under a key taken
 * from the unique id, and Start reads it back.
 */
#include "creatures/Pet.h"

#include <cmath>

#include "core/PlayerCharacterData.h"
#include "core/PlayerData.h"
#include "core/SceneNav.h"
#include "core/UniqueID.h"
#include "creatures/Character.h"
#include "data/CharacterData.h"
#include "engine/anim/Animator.h"
#include "engine/content/Serialize.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "player/PlayerCharacter.h"
#include "world/DigSpot.h"
#include "world/Destructible.h"
#include "world/Selectable.h"
#include "world/WorldTools.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(Pet)

using engine::Vec3;

namespace {
const std::string kNoUID;
constexpr float kPi = 3.14159265358979f;
constexpr float kIdleToFollow = 2.f;
constexpr float kIdleToWander = 5.f;
constexpr float kDigReach = 1.f;
constexpr float kDigTimeout = 10.f;
constexpr float kPetDuration = 2.f;
constexpr float kTooHigh = 10.f;  // a target this far above is out of reach
}  // namespace

void Pet::Awake() {
  character = GetComponent<Character>();
  destruct = GetComponent<Destructible>();
  unique_id = GetComponent<UniqueID>();
  animator = GetComponentInChildren<engine::Animator>(true);
  start_pos = wander_target = transform()->position();
  if (character) {
    character->onAttack.Subscribe(this, [this] { OnAttack(); });
    // The Character turns towards its facing, so facing is taken from the new random yaw;
    // otherwise the animal would turn away from it again.
    transform()->SetRotation(engine::AngleAxis(engine::Random::Range(0.f, 360.f), engine::vec3::up));
    character->facing = transform()->forward();
  }
  if (destruct) {
    destruct->onDamaged.Subscribe(this, [this] { OnTakeDamage(); });
    destruct->onDeath.Subscribe(this, [this] { OnKill(); });
  }
}

void Pet::Start() {
  // Spawned from a record, the uid is set after creation.
  if (!unique_id) unique_id = GetComponent<UniqueID>();
  PlayerData* pdata = PlayerData::Get();
  if (!pdata || GetUID().empty()) return;
  if (pdata->IsObjectRemoved(GetUID())) return;  // its Character takes it away
  // Without a saved value master_player keeps its -1, meaning no master. A saved -1, as UntamePet
  // leaves, has the same effect.
  if (pdata->HasCustomInt(MasterKey())) {
    master_player = pdata->GetCustomInt(MasterKey());
    if (master_player >= 0) {
      // A tamed pet goes on following after loading.
      StopAction();
      follow = true;
      ChangeState(PetState::Follow);
    }
  }
}

std::string Pet::MasterKey() const { return unique_id ? unique_id->GetSubUID("master") : std::string(); }

const std::string& Pet::GetUID() const { return character ? character->GetUID() : kNoUID; }

PlayerCharacter* Pet::GetMaster() const { return HasMaster() ? PlayerCharacter::Get(master_player) : nullptr; }

// Also false when no master can be found, so false alone does not prove that the master is near.
bool Pet::PlayerIsFar(float distance) const {
  const PlayerCharacter* master = GetMaster();
  return master && engine::Distance(master->GetPosition(), transform()->position()) > distance;
}

bool Pet::IsDead() const { return character ? character->IsDead() : false; }
bool Pet::IsMoving() const { return character && character->IsMoving(); }

void Pet::SetAnimTrigger(const char* name) {
  if (animator) animator->SetTrigger(name);
}

// ---- every frame ---------------------------------------------------------------------

void Pet::Update() {
  if (WorldTools::IsGamePaused() || IsDead() || !character) return;
  state_timer += engine::Time::delta_time;
  PlayerCharacter* master = GetMaster();

  switch (state) {
    case PetState::Idle:
      // Following is due after 2 seconds and wandering after 5, so a pet that may follow leaves
      // idle before it strolls.
      if (state_timer > kIdleToFollow && follow && master) {
        ChangeState(PetState::Follow);
      } else if (state_timer > kIdleToWander && wander_range > 0.1f) {
        // A restart between -1 and 1 puts the next stroll 4 to 6 seconds away, so animals do not
        // wander in step.
        state_timer = engine::Random::Range(-1.f, 1.f);
        FindWanderTarget();
        character->MoveTo(wander_target);
      }
      if (character->IsStuck()) character->Stop();
      break;
    case PetState::Follow:
      // The order is given only to a pet that stands still, not repeated during the chase. With
      // the default range of 3, a master 4 away sets it off.
      if (master && !character->IsMoving() && PlayerIsFar(follow_range)) character->Follow(master->gameObject());
      if (!follow) ChangeState(PetState::Idle);
      DetectAction();
      break;
    case PetState::Dig:
      UpdateDig();
      break;
    case PetState::Attack:
      UpdateAttack();
      break;
    case PetState::MoveTo:
      if (character->HasReachedMoveTarget()) StopAction();
      break;
    case PetState::Pet:
      if (state_timer > kPetDuration) ChangeState(HasMaster() && master ? PetState::Follow : PetState::Idle);
      break;
    case PetState::Dead:
      break;
  }

  if (animator) animator->SetBool("Move", character->IsMoving());
}

void Pet::UpdateDig() {
  engine::GameObject* spot = action_target.get();
  if (!spot) {
    StopAction();
    return;
  }
  const Vec3 spot_pos = spot->transform()->position();
  // Being in reach halts the walk and turns the pet to the spot; the digging itself comes a second
  // later, in DigRoutine.
  if (engine::Distance(transform()->position(), spot_pos) < kDigReach) {
    character->Stop();
    character->FaceTorward(spot_pos);
    SetAnimTrigger("Dig");
    StartRoutine(DigRoutine());
  }
  // Ends the attempt when the spot cannot be reached: the timer has run since the pet entered the
  // dig state.
  if (state == PetState::Dig && state_timer > kDigTimeout) StopAction();
}

engine::Routine Pet::DigRoutine() {
  co_await engine::WaitForSeconds(1.f);
  // The target is looked up again after the wait, because an order given meanwhile clears it and
  // the spot may be gone; then nothing is dug.
  if (engine::GameObject* spot = action_target.get())
    if (DigSpot* dig = spot->GetComponent<DigSpot>()) dig->Dig();
  StopAction();  // clears the target: the spot is dug once however often this started
}

void Pet::UpdateAttack() {
  Destructible* target = attack_target.get();
  if (!target || target->IsDead()) {
    StopAction();
    return;
  }
  const Vec3 pos = transform()->position();
  const Vec3 tpos = target->transform()->position();
  // Distance counts only for attacks the pet chose itself, and only after action_duration. With
  // the defaults, from 10 seconds on it gives up a target more than 5 away or a master more than
  // 10 away.
  if (!force_action && state_timer > action_duration) {
    if (engine::Distance(pos, tpos) > detect_range || PlayerIsFar(2.f * detect_range)) {
      StopAction();
      return;
    }
  }
  // Height ends ordered attacks too, and at once. Only a target above counts; one far below gives
  // a negative difference.
  if (tpos.y - pos.y > kTooHigh) StopAction();
}

void Pet::DetectAction() {
  // PlayerIsFar is false for a master who cannot be found, so that case needs its own test.
  if (!HasMaster() || PlayerIsFar(detect_range) || !GetMaster()) return;
  const Vec3 pos = transform()->position();
  const Selectable* self = character ? character->GetSelectable() : nullptr;
  // Takes the first match in list order, not the nearest. For a single object, attacking is tried
  // before digging.
  for (Selectable* s : Selectable::GetAllActive()) {
    if (!s || s == self || s->gameObject() == gameObject()) continue;
    if (engine::Distance(s->transform()->position(), pos) >= detect_range) continue;
    if (can_attack) {
      Destructible* d = s->GetDestructible();
      // Targets that need a particular item to be damaged are passed over, as are those outside
      // the enemy group.
      if (d && !d->IsDead() && d->attack_group == AttackGroup::Enemy && !d->required_item) {
        attack_target = d;
        action_target = nullptr;
        character->Attack(d);
        ChangeState(PetState::Attack);
        return;
      }
    }
    if (can_dig) {
      if (DigSpot* spot = s->GetComponent<DigSpot>()) {
        action_target = spot->gameObject();
        attack_target = nullptr;
        ChangeState(PetState::Dig);
        character->MoveTo(spot->transform()->position());
        return;
      }
    }
  }
}

void Pet::FindWanderTarget() {
  // Measured from where the animal stands now, so successive strolls can carry it further than
  // wander_range from its start. A distance of 2 at a quarter turn gives an offset of 2 along z;
  // the height stays the same.
  const float distance = engine::Random::Range(0.f, wander_range);
  const float angle = engine::Random::Range(0.f, 2.f * kPi);
  wander_target = transform()->position() + Vec3(std::cos(angle), 0.f, std::sin(angle)) * distance;
}

// ---- taming and orders ------------------------------------------------------------------

void Pet::TamePet(PlayerCharacter* player) {
  PlayerData* pdata = PlayerData::Get();
  // A uid is required because ownership is saved under it, and a pet that already has a master is
  // left as it is.
  if (!player || !character || !character->data || HasMaster() || GetUID().empty() || !pdata) return;
  if (!unique_id) return;
  PetPet();
  // Set after PetPet, whose StopAction clears it.
  follow = true;
  if (!pdata->GetCharacter(GetUID())) {
    // Authored in the scene: from now on a record brings it back, and the
    // authored animal stays away.
    const std::string old_uid = GetUID();
    TrainedCharacterData* record = pdata->AddCharacter(character->data->id, SceneNav::GetCurrentScene(),
                                                       transform()->position(), transform()->rotation());
    // The old uid was copied beforehand, since GetUID answers with the new one from here on. The
    // pet list and the master key below must use the new uid to match the record.
    unique_id->SetUID(record->uid);
    character->was_spawned = true;
    pdata->RemoveObject(old_uid);
  }
  master_player = player->player_id;
  if (PlayerCharacterData* pc = PlayerCharacterData::Get(master_player)) pc->AddPet(GetUID(), character->data->id);
  pdata->SetCustomInt(MasterKey(), master_player);
}

void Pet::UntamePet() {
  PlayerData* pdata = PlayerData::Get();
  if (!HasMaster() || GetUID().empty()) return;
  StopAction();
  // Must come before master_player is reset, which is what finds the list to remove the pet from.
  if (PlayerCharacterData* pc = PlayerCharacterData::Get(master_player)) pc->RemovePet(GetUID());
  master_player = -1;
  if (pdata) pdata->SetCustomInt(MasterKey(), -1);
}

void Pet::Follow() {
  if (!HasMaster()) return;
  StopAction();
  follow = true;
  ChangeState(PetState::Follow);
}

void Pet::StopFollow() {
  StopAction();
  follow = false;
  ChangeState(PetState::Idle);
}

void Pet::PetPet() {
  StopAction();
  ChangeState(PetState::Pet);
  SetAnimTrigger("Pet");
  onPet.Raise();
}

void Pet::AttackTarget(Destructible* target) {
  if (!target || !character) return;
  attack_target = target;
  action_target = nullptr;
  // Keeps UpdateAttack from giving up by distance; the order then lasts until the target dies, is
  // gone or is too high, or another command replaces it.
  force_action = true;
  character->Attack(target);
  ChangeState(PetState::Attack);
}

void Pet::MoveToTarget(const Vec3& pos) {
  if (!character) return;
  force_action = true;
  attack_target = nullptr;
  action_target = nullptr;
  ChangeState(PetState::MoveTo);
  character->MoveTo(pos);
}

void Pet::StopAction() {
  if (character) character->Stop();
  force_action = false;
  follow = false;
  ChangeState(PetState::Idle);
  attack_target = nullptr;
  action_target = nullptr;
}

// Restarts the timer even when the state stays the same, so every time limit counts from the
// latest change.
void Pet::ChangeState(PetState s) {
  state = s;
  state_timer = 0.f;
}

// ---- events ---------------------------------------------------------------------------

void Pet::OnAttack() {
  SetAnimTrigger("Attack");
  onAttack.Raise();
}

void Pet::OnTakeDamage() {
  if (!IsDead()) onDamaged.Raise();
}

void Pet::OnKill() {
  // Its record goes with the body; the master's list must not keep placing it.
  if (HasMaster())
    if (PlayerCharacterData* pc = PlayerCharacterData::Get(master_player)) pc->RemovePet(GetUID());
  // Update returns early for a dead creature, so the final state and the death animation are set
  // here.
  ChangeState(PetState::Dead);
  SetAnimTrigger("Death");
  onDeath.Raise();
}

}  // namespace Kestrin
