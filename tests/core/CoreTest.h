#pragma once
// Shared set-up for the game-core tests: on top of the engine fixture, no
// current saved state, no hooks, no item definitions, and helpers to add
// definitions, scenes and players.

#include <string>
#include <vector>

#include "TestUtil.h"
#include "core/GamePlayer.h"
#include "core/TheGame.h"
#include "data/DataEnums.h"
#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"

namespace Kestrin {
class ItemData;
}

namespace test {

// A player character as far as the game loop cares.
class TestPlayer : public engine::Component, public Kestrin::GamePlayer {
  KESTRIN_REFLECT(TestPlayer)

 public:
  int player_id = 0;
  bool dead = false;
  engine::Vec3 facing_target{0.f};

  template <class V>
  void Fields(V& v) {
    v("player_id", player_id);
  }

  int GamePlayerID() const override { return player_id; }
  engine::GameObject* GamePlayerObject() const override { return gameObject(); }
  bool IsGamePlayerDead() const override { return dead; }
  void TurnGamePlayer(const engine::Vec3& dir, const engine::Vec3& target) override {
    GamePlayer::TurnGamePlayer(dir, target);
    facing_target = target;
  }
  void Awake() override { RegisterGamePlayer(); }
  void OnDestroy() override { UnregisterGamePlayer(); }
};

class CoreTest : public EngineTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // An item definition, registered at once.
  Kestrin::ItemData* AddItem(const std::string& id, Kestrin::DurabilityType type = Kestrin::DurabilityType::None,
                             float durability = 0.f);
  // Scene files (JSON text) added to the content.
  void AddScenes(const std::vector<std::string>& scene_json);
  // A restorer that goes away with the test.
  void AddRestorer(const std::string& name, int order, std::function<void()> fn);
  void AddRecordRestorer(Kestrin::TheGame::RecordKind kind, const std::string& name,
                         std::function<void(const std::string&, engine::GameObject*)> fn);

 private:
  static void ResetState();
  std::vector<std::string> restorers_;
};

}  // namespace test
