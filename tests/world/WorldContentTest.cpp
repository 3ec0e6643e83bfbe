/*
 * Checks that shipped definitions turn into working world objects: items that lie on the ground, a
 * tree and a rock with their loot, and a berry bush with its stock. The fixture loads the content,
 * opens an empty scene and adds a ground for items to settle on. Tests then create objects from
 * templates or item data, give them uids where needed, and step frames before looking at the
 * results.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/PlayerData.h"
#include "core/UniqueID.h"
#include "data/ItemData.h"
#include "data/TheData.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/Template.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "player/PlayerCharacter.h"
#include "world/Destructible.h"
#include "world/GoldCoin.h"
#include "world/HPBar.h"
#include "world/Item.h"
#include "world/ItemProvider.h"
#include "world/Selectable.h"
#include "world/WorldTest.h"

using namespace Kestrin;
using engine::Vec3;

namespace {

class WorldContentTest : public test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    LoadShippedContent();
    OpenScene();
    // The box is 1 high and centred at -0.5, so its top lies at y = 0, the height at which settled
    // items are expected.
    Make("Ground", Vec3(0, -0.5f, 0), [](engine::GameObject* o) {
      o->AddComponent<engine::BoxCollider>()->SetSize(Vec3(40, 1, 40));
    });
  }
  // Looks up a template by its name in the main database, which LoadShippedContent must have
  // filled first.
  static const engine::Template* T(const char* name) {
    return engine::AssetDatabase::Main().Find<engine::Template>(name);
  }
};

TEST_F(WorldContentTest, EveryItemCanLieInTheWorldAndSettlesOnTheGround) {
  ASSERT_FALSE(ItemData::GetAll().empty());
  // Counts items to lay them out in a grid with a spacing of 2. Number 17, for example, falls in
  // column 2 of row 1, at x = -11 and z = 8. The columns run from x = -15 to 13, well inside the
  // ground's 20 to each side.
  int n = 0;
  for (ItemData* data : ItemData::GetAll()) {
    ASSERT_TRUE(data->CanBeDropped()) << data->id;
    // In rows of 15, all on the ground.
    const Vec3 at(-15.f + 2.f * static_cast<float>(n % 15), 1.5f, 10.f - 2.f * static_cast<float>(n / 15));
    ++n;
    Item* item = Item::Create(data, at, 2);
    ASSERT_NE(item, nullptr) << data->id;
    EXPECT_EQ(item->data, data);
    EXPECT_NE(item->GetSelectable(), nullptr) << data->id;
    EXPECT_TRUE(item->HasUID()) << data->id;
    // Its own colliders must not stop the rays that settle it.
    for (engine::Collider* c : item->GetComponentsInChildren<engine::Collider>()) EXPECT_TRUE(c->is_trigger()) << data->id;
  }
  // The items start 1.5 above the ground and must be lying on it after a single frame.
  StepFrames(1);
  for (Item* item : Item::GetAll()) EXPECT_NEAR(item->transform()->position().y, 0.f, 1e-4f) << item->data->id;
}

TEST_F(WorldContentTest, AFelledTreeDropsWoodAndARockCanHideCoins) {
  PlayerCharacter* player = MakePlayer(0, Vec3(0, 0, -2));
  engine::GameObject* tree = engine::Instantiate(T("tree"), Vec3(0), engine::QuatIdentity());
  auto* d = tree->GetComponent<Destructible>();
  ASSERT_NE(d, nullptr);
  tree->GetComponent<UniqueID>()->SetUID("tree1");  // a scene gives its objects their uids
  EXPECT_EQ(d->GetSelectable()->type, SelectableType::InteractBound);
  StepFrames(1);
  d->TakeDamage(player, 10);
  StepFrames(2);
  // Checked only after the first hit and two more frames, when the bar has to exist and be fully
  // opaque.
  ASSERT_TRUE(d->hbar);
  EXPECT_FLOAT_EQ(d->hbar->GetComponent<engine::CanvasGroup>()->alpha(), 1.f);
  while (!d->IsDead()) d->TakeDamage(player, 10);
  // The wood is counted in items lying in the world, not in an inventory.
  EXPECT_GE(Item::GetAllOf(ItemData::Get("wood")).size(), 2u);
  EXPECT_EQ(Data().GetPlayerCharacter(0)->xp, 5);

  // Coins from rocks turn into gold when taken.
  ItemData* coin = ItemData::Get("gold_coin");
  ASSERT_NE(coin, nullptr);
  bool rolled_coins = false;
  engine::GameObject* rock = engine::Instantiate(T("rock"), Vec3(5, 0, 0), engine::QuatIdentity());
  rock->GetComponent<UniqueID>()->SetUID("rock1");
  // Looks for the coin loot in the rock's list instead of breaking the rock, so the test does not
  // depend on a random roll.
  for (const SData* loot : rock->GetComponent<Destructible>()->loots) rolled_coins |= loot->name == "loot_gold_rock";
  EXPECT_TRUE(rolled_coins);
  Item* gold = Item::Create(coin, Vec3(0, 0, -1), 3);
  ASSERT_NE(gold->GetComponent<GoldCoin>(), nullptr);
  EXPECT_GT(gold->auto_collect_range, 0.1f);
  // The player was made without an inventory, so the three coins can only show up as gold in the
  // character's saved data.
  gold->TakeItem();
  EXPECT_EQ(Data().GetPlayerCharacter(0)->gold, 3);
}

TEST_F(WorldContentTest, ABerryBushShowsItsStock) {
  engine::GameObject* bush = engine::Instantiate(T("berry_bush"), Vec3(3, 0, 3), engine::QuatIdentity());
  auto* provider = bush->GetComponent<ItemProvider>();
  ASSERT_NE(provider, nullptr);
  // The uid is set before the first frame, so the provider already has it when its stock is shown.
  bush->GetComponent<UniqueID>()->SetUID("bush1");
  ASSERT_EQ(provider->item_models.size(), 3u);
  StepFrames(1);
  // Of the three models only the first is lit up and the second stays hidden, so the bush shows
  // its actual stock rather than everything it could hold.
  EXPECT_TRUE(provider->item_models[0]->active_self());
  EXPECT_FALSE(provider->item_models[1]->active_self());
  EXPECT_EQ(provider->items, (std::vector<ItemData*>{ItemData::Get("berry")}));
}

}  // namespace
