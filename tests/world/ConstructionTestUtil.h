#pragma once
// Shared content and helpers of the construction and placement tests: a
// wall piece on the grid with a two-slot model, a post that dies when its
// floor goes, and the definitions around them.

#include <string>

#include "engine/core/Math.h"
#include "world/WorldTest.h"

namespace engine {
class GameObject;
}

namespace Kestrin {
class Buildable;
class Construction;
class ConstructionData;
class PlayerCharacter;
}  // namespace Kestrin

namespace test {

class ConstructionTest : public WorldTest {
 protected:
  void SetUp() override;

  static Kestrin::ConstructionData* Def(const char* id);
  // A floor box (layer 9) whose top is at y = 0.
  engine::GameObject* Ground(const engine::Vec3& center = engine::vec3::zero, const engine::Vec3& size = {20, 1, 20},
                             int layer = 9);
  // A solid box on the obstacle layer, standing on y = 0.
  engine::GameObject* Obstacle(const std::string& name, const engine::Vec3& pos, const engine::Vec3& size = {1, 1, 1});
  // A player with a capsule, as the shipped one.
  Kestrin::PlayerCharacter* Builder(const engine::Vec3& pos, int id = 0);
  // A preview of the definition at pos, placed by the character.
  Kestrin::Buildable* Preview(const char* id, const engine::Vec3& pos, Kestrin::PlayerCharacter* character);
};

}  // namespace test
