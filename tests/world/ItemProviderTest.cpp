/*
 * Runs item providers frame by frame in a small scene and checks their stock, the models that show
 * it and the count kept in the save. One game hour passes per second and 60 frames make a second,
 * so a frame is one game minute. The fixture loads two items and starts the game; the tests build
 * their providers through Bush(), whose uid is also the prefix of the saved count. A provider
 * built later with the same uid picks that count up, which is how a reload is imitated.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/PlayerData.h"
#include "core/TheGame.h"
#include "core/UniqueID.h"
#include "data/InventoryData.h"
#include "data/ItemData.h"
#include "engine/scene/Scene.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterInventory.h"
#include "world/ItemProvider.h"
#include "world/Selectable.h"
#include "world/WorldTest.h"

using namespace Kestrin;
using engine::Vec3;

namespace {

const char* kContent = R"([
  {"kind": "ItemData", "name": "berry", "id": "berry"},
  {"kind": "ItemData", "name": "cherry", "id": "cherry"}
])";

class ItemProviderTest : public test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Load({{"content.json", kContent}});
    OpenScene();
    game = AddGame(1.f);  // one game hour per second
    StepFrames(1);
  }
  // setup runs last, after the berry yield and the three models are in place, so a test can add to
  // the defaults or undo them, as clearing items does.
  ItemProvider* Bush(const std::string& uid = "bush1", const std::function<void(ItemProvider*)>& setup = nullptr) {
    ItemProvider* provider = nullptr;
    Make(uid, Vec3(2, 0, 0), [&](engine::GameObject* o) {
      o->AddComponent<Selectable>();
      o->AddComponent<UniqueID>()->unique_id = uid;
      provider = o->AddComponent<ItemProvider>();
      provider->items = {ItemData::Get("berry")};
      for (int i = 0; i < 3; ++i) {
        engine::GameObject* model = o->scene()->CreateObject("Berry" + std::to_string(i), o);
        provider->item_models.emplace_back(model);
      }
      if (setup) setup(provider);
    });
    return provider;
  }
  static std::vector<bool> Shown(const ItemProvider* p) {
    std::vector<bool> out;
    for (const auto& m : p->item_models) out.push_back(m->active_self());
    return out;
  }

  TheGame* game = nullptr;
};

TEST_F(ItemProviderTest, AProviderOfThreeGrowingEveryTwoHoursIsFullAfterSixAndNoMore) {
  ItemProvider* bush = Bush();
  StepFrames(1);
  EXPECT_EQ(bush->GetNbItem(), 1);
  EXPECT_EQ(Shown(bush), (std::vector<bool>{true, false, false}));
  // The stock starts at 1, and 1 + 125 frames are 126 / 60 = 2.1 game hours, enough for one more
  // item but not for the 4 hours a second would need.
  StepFrames(125);  // a little over two game hours
  EXPECT_EQ(bush->GetNbItem(), 2);
  EXPECT_EQ(Data().GetCustomInt("bush1_amount"), 2);
  EXPECT_EQ(Shown(bush), (std::vector<bool>{true, true, false}));
  StepFrames(240);  // six hours in all
  EXPECT_EQ(bush->GetNbItem(), 3);
  EXPECT_EQ(Shown(bush), (std::vector<bool>{true, true, true}));
  StepFrames(600);
  EXPECT_EQ(bush->GetNbItem(), 3);
  EXPECT_EQ(Data().GetCustomInt("bush1_amount"), 3);

  game->Pause();
  // Taken while paused: the count in the save follows at once, and the 300 frames, worth 5 game
  // hours when running, grow nothing back.
  bush->RemoveItem();
  StepFrames(300);
  EXPECT_EQ(bush->GetNbItem(), 2);
  EXPECT_EQ(Data().GetCustomInt("bush1_amount"), 2);
}

TEST_F(ItemProviderTest, AfterAReloadTheStockComesBackAndTheNextItemStartsOver) {
  ItemProvider* bush = Bush();
  bush->RemoveItem();
  EXPECT_EQ(Data().GetCustomInt("bush1_amount"), 0);
  StepFrames(90);  // 1.5 of the 2 hours
  EXPECT_GT(bush->item_progress, 1.4f);
  engine::Destroy(bush->gameObject());
  StepFrames(1);

  // The same uid finds the saved count of 0, so the new bush does not start with the usual 1 item.
  // The 1.5 hours of progress are not kept: 101 frames (1.7 hours) still give nothing, and 131
  // frames (2.2 hours) give one.
  ItemProvider* again = Bush();
  StepFrames(1);
  EXPECT_EQ(again->GetNbItem(), 0);
  EXPECT_EQ(Shown(again), (std::vector<bool>{false, false, false}));
  StepFrames(100);
  EXPECT_EQ(again->GetNbItem(), 0);
  StepFrames(30);
  EXPECT_EQ(again->GetNbItem(), 1);
}

TEST_F(ItemProviderTest, UsingItTakesOneInAShortActionAndAnEmptyOneDoesNothing) {
  PlayerCharacter* player = MakePlayer(0, Vec3(0), true);
  InventoryData* inventory = player->Inventory()->GetInventoryData();
  ASSERT_NE(inventory, nullptr);
  std::vector<std::string> calls;
  player->onTriggerAnim.Subscribe([&](const std::string& anim, float) { calls.push_back("anim " + anim); });
  // Both yields are summed because which one a draw gives is not fixed.
  auto held = [&] { return inventory->CountItem("berry") + inventory->CountItem("cherry"); };
  ItemProvider* bush = Bush("bush1", [](ItemProvider* p) { p->items.push_back(ItemData::Get("cherry")); });
  StepFrames(1);
  EXPECT_TRUE(bush->GetComponent<Selectable>()->CanAutoInteract());
  bush->GetComponent<Selectable>()->Use(player, Vec3(2, 0, 0));
  EXPECT_EQ(calls, (std::vector<std::string>{"anim "}));  // no animation component: no name
  EXPECT_EQ(player->GetFacing(), Vec3(1, 0, 0)) << "faces the provider";
  EXPECT_TRUE(player->IsDoingAction());
  EXPECT_FALSE(player->can_cancel_action);
  StepFrames(29);  // just short of the half second
  EXPECT_TRUE(player->IsDoingAction());
  EXPECT_EQ(bush->GetNbItem(), 1);  // nothing taken before the action ends
  EXPECT_EQ(held(), 0);
  StepFrames(2);
  EXPECT_FALSE(player->IsDoingAction());
  EXPECT_EQ(held(), 1);
  EXPECT_EQ(bush->GetNbItem(), 0);
  EXPECT_EQ(Data().GetCustomInt("bush1_amount"), 0);

  calls.clear();
  bush->OnUse(player);
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(player->IsDoingAction());

  // Both yields turn up over many draws.
  for (int i = 0; i < 40; ++i) bush->GainItem(player);
  EXPECT_GT(inventory->CountItem("berry"), 0);
  EXPECT_GT(inventory->CountItem("cherry"), 0);
  // GainItem does not look at the stock, which is 0 here: 1 item from the use plus 40 direct calls
  // make 41.
  EXPECT_EQ(held(), 41);

  // Without auto_take a use starts no action, and with no items to draw from GainItem adds
  // nothing, so the total stays at 41.
  ItemProvider* manual = Bush("nest1", [](ItemProvider* p) {
    p->auto_take = false;
    p->items.clear();
  });
  StepFrames(1);
  calls.clear();
  manual->GetComponent<Selectable>()->Use(player, Vec3(0));
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(player->IsDoingAction());
  manual->GainItem(player);
  EXPECT_EQ(held(), 41);
  EXPECT_EQ(manual->GetAmountUID(), "nest1_amount");
}

}  // namespace
