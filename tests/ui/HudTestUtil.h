#pragma once
// A HUD for tests, built in code over the player test world: TheGame, an
// overlay canvas of 1280 x 720 units with TheUI, a pause and a game-over
// panel, and player 0's PlayerUI with its damage and cold effects, its gold
// text and a bag and a storage panel of eight bare item slots each. The
// player comes later, when a test asks for it, with combat, health, hunger
// and body heat.

#include <string>

#include "player/PlayerTestUtil.h"

namespace engine {
class Text;
}

namespace Kestrin {
class BagPanel;
class PlayerCharacterHeat;
class PlayerUI;
class StoragePanel;
class TheGame;
class TheUI;
class UIPanel;
class UISlotPanel;
}  // namespace Kestrin

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace test {

// A child that fills its parent, with its own canvas group (a panel's object).
engine::GameObject* FullScreenChild(engine::Scene* scene, const std::string& name, engine::GameObject* parent);

struct HudPlayerSetup {
  float hunger = 100.f;  // empty hunger drains 10 health an hour
  float heat = 25.f;
  float global_heat = 25.f;
};

class HudTest : public PlayerTest {
 protected:
  static constexpr int kPanelSlots = 8;
  using PlayerSetup = HudPlayerSetup;

  void SetUp() override;
  void TearDown() override;

  Kestrin::PlayerCharacter* MakePlayer(const PlayerSetup& setup);
  Kestrin::PlayerCharacter* MakePlayer() { return MakePlayer(PlayerSetup{}); }

  Kestrin::TheGame* game = nullptr;
  Kestrin::TheUI* ui = nullptr;
  Kestrin::PlayerUI* hud = nullptr;
  Kestrin::UISlotPanel* pause = nullptr;
  Kestrin::UISlotPanel* game_over = nullptr;
  Kestrin::UIPanel* damage_fx = nullptr;
  Kestrin::UIPanel* cold_fx = nullptr;
  engine::Text* gold = nullptr;
  Kestrin::BagPanel* bag = nullptr;
  Kestrin::StoragePanel* storage = nullptr;
  Kestrin::PlayerCharacter* player = nullptr;
  Kestrin::PlayerCharacterHeat* heat = nullptr;
};

}  // namespace test
