// The equipped item's effect: hidden at first, shown for the announced
// duration when its character triggers its animation, and only that one.

#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "player/EquipAttach.h"
#include "player/EquipItem.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerTestUtil.h"
#include "render/ItemAnimFX.h"

using namespace engine;
using namespace Kestrin;

namespace {

class ItemAnimFXTest : public test::PlayerTest {};

TEST_F(ItemAnimFXTest, EffectShowsForTheAnnouncedDurationOfItsAnimationOnly) {
  Floor();
  PlayerCharacter* player = Player({0.f, 0.f, 0.f});
  scene()->BeginBuild();
  GameObject* hand = scene()->CreateObject("Hand", player->gameObject());
  auto* attach = hand->AddComponent<EquipAttach>();
  GameObject* sword = scene()->CreateObject("Sword");
  auto* equip = sword->AddComponent<EquipItem>();
  equip->target = attach;
  GameObject* trail = scene()->CreateObject("Trail", sword);
  auto* fx = sword->AddComponent<ItemAnimFX>();
  fx->anim = "attack";
  fx->fx = trail;
  scene()->EndBuild();
  Frame();
  ASSERT_EQ(attach->GetCharacter(), player);
  EXPECT_FALSE(trail->active_self());

  player->onTriggerAnim.Raise("jump", 1.f);
  Frame();
  EXPECT_FALSE(trail->active_self());

  player->onTriggerAnim.Raise("attack", 0.5f);
  EXPECT_TRUE(trail->active_self());
  Seconds(0.4f);
  EXPECT_TRUE(trail->active_self());
  Seconds(0.2f);
  EXPECT_FALSE(trail->active_self());

  // Gone with the item: the character's notification no longer reaches it.
  engine::Destroy(sword);
  Frame();
  player->onTriggerAnim.Raise("attack", 0.5f);
  Frame();
}

}  // namespace
