// The touch buttons do what the keys do: Use walks to the nearest usable
// object (as the action key), and nothing happens without a player or
// while the game is paused.

#include <gtest/gtest.h>

#include "core/TheGame.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerTestUtil.h"
#include "ui/TouchActionButton.h"
#include "world/Selectable.h"

using namespace engine;
using namespace Kestrin;

namespace {

class TouchActionButtonTest : public test::PlayerTest {
 protected:
  TouchActionButton* MakeButton(TouchAction action) {
    scene()->BeginBuild();
    GameObject* go = scene()->CreateObject("Use");
    button = go->AddComponent<Button>();
    auto* t = go->AddComponent<TouchActionButton>();
    t->action = action;
    scene()->EndBuild();
    Frame();
    return t;
  }
  Button* button = nullptr;
};

TEST_F(TouchActionButtonTest, UseGoesToTheNearestObjectAndWaitsWhilePaused) {
  TouchActionButton* use = MakeButton(TouchAction::Use);
  EXPECT_FALSE(use->Act());  // no player yet
  Floor();
  PlayerCharacter* player = Player({0, 0, 0});
  CameraRig({0, 6, -8}, {0, 0, 0});
  GameObject* bush = scene()->CreateObject("Bush");
  bush->transform()->SetPosition({4, 0, 0});
  int used = 0;
  bush->AddComponent<Selectable>()->onUse.Subscribe([&](PlayerCharacter*) { ++used; });
  scene()->CreateObject("Game")->AddComponent<TheGame>();
  Frames(3);
  TheGame::Get()->Pause();
  EXPECT_FALSE(use->Act());
  EXPECT_FALSE(player->IsAutoMove());
  TheGame::Get()->Unpause();
  button->Press();  // a tap raises the button's click
  EXPECT_TRUE(player->IsAutoMove());
  const float before = Distance(player->transform()->position(), bush->transform()->position());
  Seconds(0.5f);
  EXPECT_LT(Distance(player->transform()->position(), bush->transform()->position()), before - 0.5f);
  Seconds(3.f);
  EXPECT_EQ(used, 1);  // and uses it on arrival
}

}  // namespace
