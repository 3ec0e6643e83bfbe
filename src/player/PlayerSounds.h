#pragma once
// The player's own sounds: a footstep every `step_distance` metres walked on
// the ground, and a bite or a gulp when hunger or thirst jumps up (food
// eaten, water drunk, whatever did it). All through TheAudio's "player"
// channels, at the saved effects volume.

#include "engine/content/Reflect.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class AudioClip;
}

namespace Kestrin {

class PlayerCharacter;
class PlayerCharacterAttribute;

class PlayerSounds : public engine::Component {
  KESTRIN_REFLECT(PlayerSounds)

 public:
  engine::AudioClip* step_sound = nullptr;
  engine::AudioClip* eat_sound = nullptr;
  engine::AudioClip* drink_sound = nullptr;
  float step_distance = 1.1f;  // metres between two steps
  float step_volume = 0.35f;

  template <class V>
  void Fields(V& v) {
    v("step_sound", step_sound);
    v("eat_sound", eat_sound);
    v("drink_sound", drink_sound);
    v("step_distance", step_distance);
    v("step_volume", step_volume);
  }

  int steps_played = 0;  // for the state summary and tests

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void Play(const char* channel, engine::AudioClip* clip, float volume);

  PlayerCharacter* character_ = nullptr;
  PlayerCharacterAttribute* attributes_ = nullptr;
  engine::Vec3 last_pos_{0.f};
  float walked_ = 0.f;
  float last_hunger_ = -1.f;
  float last_thirst_ = -1.f;
};

}  // namespace Kestrin
