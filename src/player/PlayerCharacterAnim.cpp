/*
 * Works as a one-way bridge: it reads the character and its sibling components and writes only to
 * the animator and the audio. Awake finds the components, Start subscribes to their events, and
 * Update copies the lasting states each frame. One-off happenings arrive through the subscribed
 * handlers, which end in SetAnimTrigger. All parameter writes pass through the three SetAnim
 * methods, which hold the checks for a null animator and an empty name.
 */
#include "player/PlayerCharacterAnim.h"

#include "core/TheGame.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/content/Serialize.h"
#include "player/EquipItem.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterCombat.h"
#include "player/PlayerCharacterCraft.h"
#include "player/PlayerCharacterInventory.h"
#include "render/TheAudio.h"

namespace Kestrin {

using engine::Vec3;

KESTRIN_REFLECT_IMPL(PlayerCharacterAnim)

namespace {
// NameOf returns a reference, so its fallback has to outlive the call.
const std::string kNoName;

void PlaySound(const char* channel, engine::AudioClip* clip) {
  if (TheAudio* audio = TheAudio::Get(); audio && clip) audio->PlaySFX(channel, clip, 0.8f);
}
}  // namespace

// Takes a pointer to member, so one lookup serves every name field. A null character, a character
// without this component and a null member pointer all give the shared empty string, which the
// SetAnim methods ignore.
const std::string& PlayerCharacterAnim::NameOf(const PlayerCharacter* c, std::string PlayerCharacterAnim::*anim) {
  const PlayerCharacterAnim* self = c ? c->Animation() : nullptr;
  return self && anim ? self->*anim : kNoName;
}

void PlayerCharacterAnim::Awake() {
  character = GetComponent<PlayerCharacter>();
  craft_ = GetComponent<PlayerCharacterCraft>();
  animator = GetComponentInChildren<engine::Animator>(true);
  if (!animator) SetEnabled(false);
}

// The inventory, craft and combat components are optional: each is subscribed to only when
// present, and its triggers simply never fire otherwise.
void PlayerCharacterAnim::Start() {
  if (engine::Animator* a = animator.get())
    a->onAnimationEvent.Subscribe(this, [this](const engine::AnimationEvent& e) { OnAnimationEvent(e); });
  if (!character) return;
  character->onTriggerAnim.Subscribe(this, [this](const std::string& anim, float d) { OnTriggerAnim(anim, d); });
  if (PlayerCharacterInventory* inventory = character->Inventory())
    inventory->onTakeItem.Subscribe(this, [this](Item*) { OnTake(); });
  if (craft_) craft_->onBuild.Subscribe(this, [this](Buildable*) { OnBuild(); });
  if (PlayerCharacterCombat* combat = character->Combat()) {
    combat->onAttack.Subscribe(this, [this](Destructible* target, bool ranged) { OnAttack(target, ranged); });
    combat->onDamaged.Subscribe(this, [this] { OnDamaged(); });
    combat->onDeath.Subscribe(this, [this] { OnDeath(); });
  }
}

void PlayerCharacterAnim::Update() {
  engine::Animator* a = animator.get();
  if (!a || !character) return;
  const TheGame* game = TheGame::Get();
  const bool paused = game && game->IsPausedByPlayer();
  // Acts only when the two disagree: enabled and paused are both true on the first paused frame,
  // both false on the first frame after it.
  if (a->enabled() == paused) a->SetEnabled(!paused);
  if (paused) return;

  // A script pause leaves the animator running, so only moving and crafting are forced to false
  // and the character settles out of them.
  const bool scripts_paused = game && game->IsPausedByScript();
  SetAnimBool(move_anim, !scripts_paused && character->IsMoving());
  SetAnimBool(craft_anim, !scripts_paused && craft_ && craft_->IsCrafting());
  SetAnimBool(sleep_anim, character->IsSleeping());
  SetAnimBool(fish_anim, character->IsFishing());
  SetAnimBool(ride_anim, character->IsRiding());
  SetAnimBool(swim_anim, character->IsSwimming());
  SetAnimBool(climb_anim, character->IsClimbing());
  // Climbing, riding and swimming can all leave the character ungrounded, so each is ruled out
  // before this counts as a jump.
  SetAnimBool(jump_anim, !character->IsGrounded() && !character->IsClimbing() && !character->IsRiding() &&
                             !character->IsSwimming());

  // The movement in the character's own frame: |m| cos and |m| sin of the
  // signed angle about up from its facing to the movement.
  Vec3 m = character->GetMoveNormalized();
  Vec3 f = character->GetFacing();
  m.y = f.y = 0.f;
  float side = 0.f, forward = 0.f;
  // Either vector may be zero, as when standing still, and then has no direction; both floats stay
  // 0. Only the facing is normalized, so the length of the movement survives as speed: facing
  // (0,0,1) with movement (0.5,0,0) gives side 0.5 and forward 0.
  if (engine::SqrMagnitude(m) > 1e-8f && engine::SqrMagnitude(f) > 1e-8f) {
    f = engine::SafeNormalize(f);
    forward = glm::dot(f, m);
    side = glm::cross(f, m).y;
  }
  SetAnimFloat(move_side_x, side);
  SetAnimFloat(move_side_z, forward);
}

void PlayerCharacterAnim::SetAnimBool(const std::string& id, bool value) {
  if (engine::Animator* a = animator.get(); a && !id.empty()) a->SetBool(id, value);
}

void PlayerCharacterAnim::SetAnimFloat(const std::string& id, float value) {
  if (engine::Animator* a = animator.get(); a && !id.empty()) a->SetFloat(id, value);
}

void PlayerCharacterAnim::SetAnimTrigger(const std::string& id) {
  if (engine::Animator* a = animator.get(); a && !id.empty()) a->SetTrigger(id);
}

void PlayerCharacterAnim::OnAttack(Destructible*, bool ranged) {
  const std::string* name = &attack_anim;
  PlayerCharacterInventory* inventory = character ? character->Inventory() : nullptr;
  // The weapon's own name replaces the default only when it is filled in, separately for ranged
  // and melee.
  if (const EquipItem* model = inventory ? inventory->GetEquippedWeaponMesh() : nullptr) {
    const std::string& own = ranged ? model->attack_ranged_anim : model->attack_melee_anim;
    if (!own.empty()) name = &own;
  }
  if (const PlayerCharacterCombat* combat = character ? character->Combat() : nullptr)
    SetAnimFloat(attack_speed, combat->GetAttackAnimSpeed());
  // Fired after the speed is set, so the attack starts with the current value.
  SetAnimTrigger(*name);
}

void PlayerCharacterAnim::OnAnimationEvent(const engine::AnimationEvent& e) {
  if (e.name == "Footstep") {
    if (character && character->IsGrounded()) PlaySound("footstep", footstep_audio);
  } else if (e.name == "Hit") {
    PlaySound("character", hit_audio);
  }
}

void PlayerCharacterAnim::CheckSceneNeeds(std::vector<std::string>& missing) const {
  // Searches afresh instead of using the animator field, which is filled only in Awake, so the
  // check does not depend on Awake having run.
  const engine::Animator* a = GetComponentInChildren<engine::Animator>(true);
  if (!a)
    missing.push_back("an Animator under the character");
  else if (!a->controller)
    missing.push_back("a controller on the Animator under the character");
}

}  // namespace Kestrin
