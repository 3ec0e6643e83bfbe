// The island's progression places as a player meets them: the shrine cheers
// whoever stands by it, the highlands chill the player, and a woven cloak
// slows that chill, and a campfire fed one log keeps it off through a night;
// the workshop offers its recipe lists.

#include <gtest/gtest.h>

#include "core/TheGame.h"
#include "data/ConstructionData.h"
#include "data/GroupData.h"
#include "data/InventoryData.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterAttribute.h"
#include "player/PlayerCharacterCraft.h"
#include "player/PlayerCharacterHeat.h"
#include "player/PlayerCharacterInventory.h"
#include "shell/MyGameManager.h"
#include "world/Construction.h"
#include "world/CraftStation.h"
#include "world/Firepit.h"
#include "world/WorldTest.h"
#include "world/Zone.h"

using namespace Kestrin;
using engine::Vec3;

namespace {

class ProgressionContentTest : public test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    LoadShippedContent();
    // Played at once: no main menu freezing the world behind it.
    MyGameManager::SetSkipMenu(true);
    engine::SceneManager::LoadNow("island");
    StepFrames(2);
    player = PlayerCharacter::Get(0);
    ASSERT_NE(player, nullptr);
  }
  void TearDown() override {
    MyGameManager::SetSkipMenu(false);
    WorldTest::TearDown();
  }
  Vec3 At(const char* path) {
    engine::GameObject* o = scene()->Find(path);
    EXPECT_NE(o, nullptr) << path;
    return o ? o->transform()->position() : Vec3(0.f);
  }
  // The player's body heat after `hours` of game time standing at `pos` from 25.
  float HeatAfter(const Vec3& pos, float hours) {
    player->PlaceGamePlayer(pos);
    player->Attributes()->SetAttribute(AttributeType::Heat, 25.f);
    TheGame::Get()->SetGameSpeedMultiplier(8.f);
    StepFrames(1);  // the new speed counts from the next frame
    const float seconds = hours / TheGame::Get()->GetGameTimeSpeedPerSec();
    StepFrames(static_cast<int>(seconds * 60.f));
    return player->Attributes()->GetAttributeValue(AttributeType::Heat);
  }
  PlayerCharacter* player = nullptr;
};

TEST_F(ProgressionContentTest, TheShrineCheersOnlyThoseStandingByIt) {
  const Vec3 shrine = At("Progression/Shrine");
  player->PlaceGamePlayer(shrine + Vec3(1.5f, 0, 0));
  EXPECT_FLOAT_EQ(player->Attributes()->GetBonusEffectTotal(BonusType::HappyUp), 6.f);
  player->PlaceGamePlayer(shrine + Vec3(12, 0, 0));
  EXPECT_FLOAT_EQ(player->Attributes()->GetBonusEffectTotal(BonusType::HappyUp), 0.f);
}

TEST_F(ProgressionContentTest, TheHighlandsChillThePlayerAndAWovenCloakSlowsTheChill) {
  const Vec3 highlands = At("Progression/Highlands");
  const Zone* zone = nullptr;
  for (const Zone* z : Zone::GetAll())
    if (z->IsInsideXZ(highlands)) zone = z;
  ASSERT_NE(zone, nullptr);
  EXPECT_FALSE(zone->IsInsideXZ(At("Progression/Shrine")));

  const float bare = HeatAfter(highlands, 1.f);
  EXPECT_TRUE(PlayerCharacterHeat::Get(0)->IsCold()) << bare;
  // By the camp the air stays mild.
  EXPECT_GT(HeatAfter(At("Progression/Shrine"), 1.f), 20.f);

  InventoryData* bag = player->GetInventoryData();
  ASSERT_NE(bag, nullptr);
  bag->AddItem("fiber_cloak", 1, 480.f, "cloak1");
  player->Inventory()->EquipItem(bag->GetFirstItemSlot("fiber_cloak", bag->size));
  const float cloaked = HeatAfter(highlands, 1.f);
  EXPECT_GT(cloaked, bare + 10.f);
  EXPECT_FALSE(PlayerCharacterHeat::Get(0)->IsCold()) << cloaked;
}

TEST_F(ProgressionContentTest, ACampfireFedOneLogKeepsTheHighlandsColdOffThroughANight) {
  // A whole night, dusk to dawn, in the middle of the highlands: first by a campfire, then without.
  const Vec3 highlands = At("Progression/Highlands");
  auto night = [&] {
    player->PlaceGamePlayer(highlands);
    TheGame::Get()->SetGameSpeedMultiplier(64.f);
    StepFrames(1);  // the new speed counts from the next frame
    StepFrames(static_cast<int>(12.f / TheGame::Get()->GetGameTimeSpeedPerSec() * 60.f));
    return player->Attributes()->GetAttributeValue(AttributeType::Health);
  };
  Construction* campfire = Construction::Create(ConstructionData::Get("campfire"), highlands + Vec3(1.5f, 0, 0));
  ASSERT_NE(campfire, nullptr);
  Firepit* fire = campfire->GetComponent<Firepit>();
  StepFrames(1);
  ASSERT_TRUE(fire->IsOn());
  fire->AddFuel(fire->wood_add_fuel);  // one log: a fresh fire burns ten hours of the twelve
  EXPECT_FLOAT_EQ(night(), 100.f);
  EXPECT_FALSE(PlayerCharacterHeat::Get(0)->IsCold()) << PlayerCharacterHeat::Get(0)->GetHeat();

  engine::Destroy(campfire->gameObject());
  StepFrames(1);
  EXPECT_LT(night(), 50.f);
}

TEST_F(ProgressionContentTest, ABuiltWorkshopOffersTheBasicWorkshopAndCookingLists) {
  Construction* workshop =
      Construction::Create(ConstructionData::Get("station_workshop"), player->GetPosition() + Vec3(1.5f, 0, 0));
  ASSERT_NE(workshop, nullptr);
  StepFrames(1);
  PlayerCharacterCraft* craft = player->GetComponent<PlayerCharacterCraft>();
  ASSERT_NE(craft, nullptr);
  ASSERT_EQ(craft->GetCraftStation(), workshop->GetComponent<CraftStation>());
  std::vector<std::string> lists;
  for (const GroupData* g : craft->GetCraftGroups()) lists.push_back(g->group_id);
  EXPECT_EQ(lists, (std::vector<std::string>{"craft_basic", "craft_workshop", "craft_cooking"}));
}

}  // namespace
