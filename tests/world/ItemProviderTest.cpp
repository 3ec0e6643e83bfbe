#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/PlayerData.h"
#include "core/TheGame.h"
#include "core/UniqueID.h"
#include "data/ItemData.h"
#include "engine/scene/Scene.h"
#include "player/PlayerCharacter.h"
#include "world/ItemProvider.h"
#include "world/Selectable.h"
#include "world/WorldHooks.h"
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
  PlayerCharacter* player = MakePlayer(0, Vec3(0));
  std::vector<std::string> calls;
  std::function<void()> finish;
  WorldHooks::play_take_anim = [&](PlayerCharacter* who, const Vec3& face_at) {
    EXPECT_EQ(who, player);
    EXPECT_EQ(face_at, Vec3(2, 0, 0));
    calls.push_back("anim");
  };
  WorldHooks::trigger_action = [&](PlayerCharacter*, float duration, std::function<void()> done) {
    calls.push_back("action " + std::to_string(duration).substr(0, 3));
    finish = std::move(done);
  };
  WorldHooks::gain_item = [&](PlayerCharacter* who, ItemData* item, int quantity) {
    EXPECT_EQ(who, player);
    calls.push_back("gain " + item->id + " " + std::to_string(quantity));
  };
  ItemProvider* bush = Bush("bush1", [](ItemProvider* p) { p->items.push_back(ItemData::Get("cherry")); });
  StepFrames(1);
  EXPECT_TRUE(bush->GetComponent<Selectable>()->CanAutoInteract());
  bush->GetComponent<Selectable>()->Use(player, Vec3(2, 0, 0));
  EXPECT_EQ(calls, (std::vector<std::string>{"anim", "action 0.5"}));
  EXPECT_EQ(bush->GetNbItem(), 1);  // nothing taken before the action ends
  ASSERT_TRUE(finish);
  finish();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_TRUE(calls[2] == "gain berry 1" || calls[2] == "gain cherry 1") << calls[2];
  EXPECT_EQ(bush->GetNbItem(), 0);
  EXPECT_EQ(Data().GetCustomInt("bush1_amount"), 0);

  calls.clear();
  bush->OnUse(player);
  EXPECT_TRUE(calls.empty());

  // Both yields turn up over many draws.
  std::vector<std::string> gained;
  WorldHooks::gain_item = [&](PlayerCharacter*, ItemData* item, int) { gained.push_back(item->id); };
  for (int i = 0; i < 40; ++i) bush->GainItem(player);
  EXPECT_NE(std::find(gained.begin(), gained.end(), "berry"), gained.end());
  EXPECT_NE(std::find(gained.begin(), gained.end(), "cherry"), gained.end());

  ItemProvider* manual = Bush("nest1", [](ItemProvider* p) {
    p->auto_take = false;
    p->items.clear();
  });
  StepFrames(1);
  calls.clear();
  manual->GetComponent<Selectable>()->Use(player, Vec3(0));
  EXPECT_TRUE(calls.empty());
  manual->GainItem(player);
  EXPECT_EQ(gained.size(), 40u);
  EXPECT_EQ(manual->GetAmountUID(), "nest1_amount");
}

}  // namespace
