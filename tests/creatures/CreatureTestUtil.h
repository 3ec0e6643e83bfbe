#pragma once
// Shared content and helpers of the creature tests: a plain creature, a
// wild animal, a bird and their definitions, a snare and a lure, loaded
// beside the station content; scenes are written as the game's are (a floor
// on layer 9 and objects placed from templates with overrides), so that
// saving and reloading go through TheGame and the restorers.

#include <string>

#include "engine/core/Math.h"
#include "world/StationTestUtil.h"

namespace engine {
class GameObject;
}

namespace Kestrin {
class AnimalWild;
class Bird;
class Character;
class PlayerCharacter;
}  // namespace Kestrin

namespace test {

class CreatureTest : public StationTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A scene object of `tmpl` at pos with uid `uid` and these extra overrides
  // of its root components (a JSON object body, without the braces).
  static std::string Placed(const std::string& tmpl, const std::string& name, const engine::Vec3& pos,
                            const std::string& uid, const std::string& overrides = "");
  // The island with a floor and the given objects.
  void LoadWorld(const std::string& objects);
  // A player with a body, combat and 100 health, as the player template is built.
  static std::string PlayerObject(const engine::Vec3& pos);

  engine::GameObject* Find(const std::string& name) const;
  Kestrin::Character* CharacterOf(const std::string& name) const;
  Kestrin::AnimalWild* WildOf(const std::string& name) const;
  Kestrin::Bird* BirdOf(const std::string& name) const;
  Kestrin::PlayerCharacter* Player() const;
  float PlayerHealth() const;

  engine::Vec3 PositionOf(const std::string& name) const;
};

}  // namespace test
