#pragma once
// The puff at the player's mouth as it eats or drinks: the asset list's
// eat_fx, in front of the character's face, turned with it.

namespace engine {
class GameObject;
}

namespace Kestrin {

class PlayerCharacter;

class EatFX {
 public:
  // The effect for `character`; none without one of them.
  static engine::GameObject* Play(const PlayerCharacter* character);

  static constexpr float kMouthHeight = 1.35f;
  static constexpr float kMouthAhead = 0.3f;
};

}  // namespace Kestrin
