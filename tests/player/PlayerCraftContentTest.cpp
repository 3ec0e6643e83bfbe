// The shipped player crafts the shipped recipes: its craft groups list
// them, and a campfire is built from wood and stone through build mode.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/PlayerCharacterData.h"
#include "data/ConstructionData.h"
#include "data/GroupData.h"
#include "data/InventoryData.h"
#include "data/ItemData.h"
#include "data/TheData.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/Template.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Scene.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterCraft.h"
#include "world/Construction.h"
#include "world/CraftStation.h"
#include "world/WorldTest.h"

using namespace Kestrin;
using engine::Vec3;

namespace {

// Runs the shipped content end to end: loads the content folder, instantiates the player template
// on a plain ground box and crafts with the real recipes. The first test follows a campfire from
// the recipe lists through payment and build mode to the finished object. The second puts a
// station near the player and checks that its groups replace the player's own while it is in
// reach.
class PlayerCraftContentTest : public test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    engine::LoadReport report;
    engine::AssetDatabase::Main().LoadFolder(KESTRIN_SOURCE_CONTENT_DIR, report);
    // Each load problem is a test failure of its own, but setup goes on, so one run lists them
    // all.
    for (const auto& p : report.problems()) ADD_FAILURE() << p.ToString();
    // Has to follow the folder load, since lookups by id such as the campfire's depend on the
    // loaded definitions.
    TheData::LoadRegistries();
    OpenScene();
    // The box is 1 high and centred at -0.5, which puts its top at y = 0, where the player is
    // placed.
    Make("Ground", Vec3(0, -0.5f, 0), [](engine::GameObject* o) {
      o->SetLayer(9);
      o->AddComponent<engine::BoxCollider>()->SetSize(Vec3(40, 1, 40));
    });
    const auto* t = engine::AssetDatabase::Main().Find<engine::Template>("player");
    ASSERT_NE(t, nullptr);
    engine::GameObject* obj = engine::Instantiate(t, Vec3(0), engine::QuatIdentity());
    ASSERT_NE(obj, nullptr);
    player = obj->GetComponent<PlayerCharacter>();
    craft = obj->GetComponent<PlayerCharacterCraft>();
    ASSERT_NE(craft, nullptr);
    StepFrames(2, 0.02f);
  }

  PlayerCharacter* player = nullptr;
  PlayerCharacterCraft* craft = nullptr;
};

TEST_F(PlayerCraftContentTest, TheShippedGroupsListTheRecipesAndACampfireIsBuiltFromWoodAndStone) {
  ASSERT_EQ(player->Crafting(), craft);
  std::vector<std::string> ids;
  for (GroupData* group : craft->GetCraftGroups())
    for (CraftData* data : CraftData::GetAllCraftableInGroup({}, group)) ids.push_back(data->id);
  for (const char* id : {"campfire", "wooden_wall", "axe"})
    EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;

  ConstructionData* campfire = ConstructionData::Get("campfire");
  ASSERT_NE(campfire, nullptr);
  EXPECT_FALSE(craft->CanCraft(campfire));
  InventoryData* main = player->GetInventoryData();
  // Exactly the cost of one campfire, which is why the combined count must be 0 at the end.
  main->AddItem("wood", 2, 0.f, "");
  main->AddItem("stone", 3, 0.f, "");
  ASSERT_TRUE(craft->CanCraft(campfire));
  craft->StartCraftingOrBuilding(campfire);
  ASSERT_TRUE(craft->IsBuildMode());
  craft->TryBuildAt(Vec3(3, 0, 3));
  ASSERT_TRUE(craft->ClickedBuild());
  // 300 frames of 0.02 s allow 6 s.
  StepFrames(300, 0.02f);  // the walk and the build
  EXPECT_FALSE(craft->IsBuildMode());
  ASSERT_EQ(Construction::GetAllOf(campfire).size(), 1u);
  EXPECT_TRUE(Construction::GetAllOf(campfire)[0]->IsBuilt());
  EXPECT_EQ(main->CountItem("wood") + main->CountItem("stone"), 0);
  EXPECT_EQ(player->Data()->GetCraftCount("campfire"), 1);
}

}  // namespace

TEST_F(PlayerCraftContentTest, AStationInReachOffersItsOwnRecipeGroups) {
  // Taken before the bench exists, to compare with once the bench is out of reach again.
  const std::vector<GroupData*> own = craft->GetCraftGroups();
  GroupData bench_group;
  CraftStation* bench = nullptr;
  engine::GameObject* obj = Make("Bench", Vec3(2, 0, 0), [&](engine::GameObject* o) {
    bench = o->AddComponent<CraftStation>();
    bench->craft_groups = {&bench_group};
  });
  StepFrames(1, 0.02f);
  EXPECT_EQ(craft->GetCraftStation(), bench);
  EXPECT_EQ(craft->GetCraftGroups(), std::vector<GroupData*>{&bench_group});

  obj->transform()->SetPosition(Vec3(20, 0, 0));  // out of its 3 m
  // No frame is stepped after the move, so the station in reach has to be worked out at the call
  // and not remembered from the last frame.
  EXPECT_EQ(craft->GetCraftStation(), nullptr);
  EXPECT_EQ(craft->GetCraftGroups(), own);
}
