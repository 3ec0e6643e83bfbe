#pragma once
// Shared set-up for the world-object tests: on top of the game-core fixture,
// a scene named "island" with a current saved state, and
// helpers to build objects as content would (fields set before they wake).

#include <functional>
#include <string>

#include "core/CoreTest.h"
#include "data/DataTestUtil.h"
#include "engine/core/Math.h"

namespace engine {
class GameObject;
}

namespace Kestrin {
class PlayerCharacter;
class PlayerData;
class Selectable;
class TheCamera;
class TheGame;
}  // namespace Kestrin

namespace test {

// A sapling in two stages (its template shows stage 1) and a boulder that is
// spawned, for tests that make plants and spawned objects; loaded beside a
// test's own definitions.
extern const char* const kSaplingAndBoulder;

class WorldTest : public CoreTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Definitions (and templates) written inline; fails the test on a problem.
  void Load(const ContentFiles& files);
  // Everything under content/, as the game loads it, with the registries
  // filled; fails the test on a problem.
  void LoadShippedContent();
  // A fresh scene "island" with a new current saved state and no TheGame.
  void OpenScene();
  // A TheGame whose clock runs `hours_per_second` game hours per real second.
  Kestrin::TheGame* AddGame(float hours_per_second = 1.f);

  // An object whose components are added by `build` before any of them wakes.
  engine::GameObject* Make(const std::string& name, const engine::Vec3& pos,
                           const std::function<void(engine::GameObject*)>& build);
  Kestrin::Selectable* MakeSelectable(const std::string& name, const engine::Vec3& pos,
                                      const std::function<void(Kestrin::Selectable*)>& setup = nullptr);
  // With an inventory, world items and providers fill it.
  Kestrin::PlayerCharacter* MakePlayer(int id, const engine::Vec3& pos, bool with_inventory = false);
  Kestrin::TheCamera* MakeCamera(const engine::Vec3& target);

  Kestrin::PlayerData& Data();
};

}  // namespace test
