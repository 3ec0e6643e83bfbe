#pragma once
// Feeds the player character's state into the animator of its model: the
// movement and the modes as bools and floats every frame, the actions,
// attacks, hits and death as triggers when they happen. The animator stops
// while the player has paused the game. Footsteps and swings marked in the
// clips play their sounds. Every parameter name is authored; an empty one
// is never set.

#include <string>
#include <vector>

#include "core/SceneNeeds.h"
#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"

namespace engine {
class Animator;
class AudioClip;
struct AnimationEvent;
}  // namespace engine

namespace Kestrin {

class Destructible;
class PlayerCharacter;
class PlayerCharacterCraft;

class PlayerCharacterAnim : public engine::Component, public SceneNeeds {
  KESTRIN_REFLECT(PlayerCharacterAnim)

 public:
  std::string move_anim = "Move";        // bool: moving (false while scripts are paused)
  std::string move_side_x = "MoveX";     // float: sideways part of the movement, right positive
  std::string move_side_z = "MoveZ";     // float: forward part; 1 at full speed
  std::string attack_anim = "Attack";    // trigger, unless the weapon's model names its own
  std::string attack_speed = "AttackSpeed";
  std::string take_anim = "Take";
  std::string craft_anim = "Craft";      // bool
  std::string build_anim = "Build";
  std::string use_anim = "Use";
  std::string damaged_anim = "Damaged";
  std::string death_anim = "Death";
  std::string sleep_anim = "Sleep";      // bool
  std::string fish_anim = "Fish";        // bool
  std::string dig_anim = "Dig";
  std::string water_anim = "Water";
  std::string hoe_anim = "Hoe";
  std::string ride_anim = "Ride";        // bool
  std::string swim_anim = "Swim";        // bool
  std::string climb_anim = "Climb";      // bool
  std::string jump_anim = "Jump";        // bool: off the ground on its own feet (jumping or falling)
  // Played when a clip marks a "Footstep" (on the ground only) or a "Hit" (the swing).
  engine::AudioClip* footstep_audio = nullptr;
  engine::AudioClip* hit_audio = nullptr;

  template <class V>
  void Fields(V& v) {
    v("move_anim", move_anim);
    v("move_side_x", move_side_x);
    v("move_side_z", move_side_z);
    v("attack_anim", attack_anim);
    v("attack_speed", attack_speed);
    v("take_anim", take_anim);
    v("craft_anim", craft_anim);
    v("build_anim", build_anim);
    v("use_anim", use_anim);
    v("damaged_anim", damaged_anim);
    v("death_anim", death_anim);
    v("sleep_anim", sleep_anim);
    v("fish_anim", fish_anim);
    v("dig_anim", dig_anim);
    v("water_anim", water_anim);
    v("hoe_anim", hoe_anim);
    v("ride_anim", ride_anim);
    v("swim_anim", swim_anim);
    v("climb_anim", climb_anim);
    v("jump_anim", jump_anim);
    v("footstep_audio", footstep_audio);
    v("hit_audio", hit_audio);
  }

  // ---- run-time state ----
  PlayerCharacter* character = nullptr;
  engine::Ref<engine::Animator> animator;  // the first one under the character

  // The name an action passes to TriggerAnim, e.g. NameOf(c, &PlayerCharacterAnim::dig_anim);
  // "" for a character without animation.
  static const std::string& NameOf(const PlayerCharacter* character, std::string PlayerCharacterAnim::*anim);

  void SetAnimBool(const std::string& id, bool value);
  void SetAnimFloat(const std::string& id, float value);
  void SetAnimTrigger(const std::string& id);

  // ---- event handlers ----
  void OnTake() { SetAnimTrigger(take_anim); }
  void OnBuild() { SetAnimTrigger(build_anim); }
  void OnDamaged() { SetAnimTrigger(damaged_anim); }
  void OnDeath() { SetAnimTrigger(death_anim); }
  void OnAttack(Destructible* target, bool ranged);
  void OnTriggerAnim(const std::string& anim, float duration) { SetAnimTrigger(anim); }
  void OnAnimationEvent(const engine::AnimationEvent& e);

  // An animator with a controller below it.
  void CheckSceneNeeds(std::vector<std::string>& missing) const override;

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  PlayerCharacterCraft* craft_ = nullptr;
};

}  // namespace Kestrin
