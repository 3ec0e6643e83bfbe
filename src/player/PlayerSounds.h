#pragma once
// The sounds of the player's meals: a bite or a gulp when hunger or thirst
// jumps up (food eaten, water drunk, whatever did it), through TheAudio's
// "player" channel at the saved effects volume. (Footsteps are the
// animation's: PlayerCharacterAnim.)

#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"

namespace engine {
class AudioClip;
}

namespace Kestrin {

class PlayerCharacterAttribute;

class PlayerSounds : public engine::Component {
  KESTRIN_REFLECT(PlayerSounds)

 public:
  engine::AudioClip* eat_sound = nullptr;
  engine::AudioClip* drink_sound = nullptr;

  template <class V>
  void Fields(V& v) {
    v("eat_sound", eat_sound);
    v("drink_sound", drink_sound);
  }

  void Awake() override;
  void Update() override;

 private:
  PlayerCharacterAttribute* attributes_ = nullptr;
  float last_hunger_ = -1.f;
  float last_thirst_ = -1.f;
};

}  // namespace Kestrin
