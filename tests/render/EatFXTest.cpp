// Eating and drinking show the shipped puff at the player's mouth, in front
// of its face; an eat that does not happen shows none.

#include <gtest/gtest.h>

#include "data/AssetData.h"
#include "data/InventoryData.h"
#include "data/ItemData.h"
#include "data/TheData.h"
#include "engine/content/AssetDatabase.h"
#include "engine/fx/ParticleEmitter.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterInventory.h"
#include "player/PlayerTestUtil.h"
#include "render/EatFX.h"
#include "world/Selectable.h"
#include "world/actions/ActionDrinkPond.h"

using namespace engine;
using namespace Kestrin;

namespace {

class EatFXTest : public test::PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    LoadShippedContent();
    Floor();
    scene()->BeginBuild();
    scene()->CreateObject("Game")->AddComponent<TheData>()->assets = AssetDatabase::Main().Find<AssetData>("assets");
    scene()->EndBuild();
    player = Player({3.f, 0.f, 2.f});
    player->transform()->SetEulerAngles({0.f, 90.f, 0.f});  // facing +x
    Frame();
  }
  // The live emitters, and the place of the first one's object.
  size_t Emitters() const { return ParticleSystem::Of(scene())->emitters().size(); }
  Vec3 FirstEmitterAt() const { return ParticleSystem::Of(scene())->emitters().front()->transform()->position(); }
  void ExpectPuffAtTheMouth() {
    ASSERT_EQ(Emitters(), 1u);
    const Vec3 at = FirstEmitterAt();
    // The character may have turned a little as it settled.
    EXPECT_NEAR(at.x, 3.f + EatFX::kMouthAhead, 0.05f);
    EXPECT_NEAR(at.y, EatFX::kMouthHeight, 1e-3f);
    EXPECT_NEAR(at.z, 2.f, 0.05f);
    EXPECT_GT(ParticleSystem::Of(scene())->particle_count(), 0u);
  }

  PlayerCharacter* player = nullptr;
};

TEST_F(EatFXTest, EatingPuffsAtTheMouthAndAFailedEatDoesNot) {
  const ItemData* berries = ItemData::Get("berry");
  const ItemData* wood = ItemData::Get("wood");
  ASSERT_TRUE(berries && wood);
  InventoryData* bag = player->GetInventoryData();
  bag->AddItemAt(wood->id, 0, 1, 0.f, "w1");
  bag->AddItemAt(berries->id, 1, 1, 0.f, "b1");
  player->Inventory()->EatItem(0);  // wood is no food
  Frame();
  EXPECT_EQ(Emitters(), 0u);
  player->Inventory()->EatItem(1);
  Frame();
  ExpectPuffAtTheMouth();
}

TEST_F(EatFXTest, DrinkingPuffsOnceTheSipIsTaken) {
  scene()->BeginBuild();
  GameObject* lake = scene()->CreateObject("Lake");
  lake->transform()->SetPosition({4.f, 0.f, 2.f});
  Selectable* water = lake->AddComponent<Selectable>();
  scene()->EndBuild();
  ActionDrinkPond::Drink(player, water, 0.f, 0.f, 20.f, 0.f);
  Frame();
  EXPECT_EQ(Emitters(), 0u);
  Seconds(ActionDrinkPond::kDuration + 0.1f);
  ExpectPuffAtTheMouth();
}

}  // namespace
