// A felled tree tips over away from the player who felled it, slowly first,
// its logs showing only as it lands; then it sinks away and is gone.

#include <gtest/gtest.h>

#include "core/UniqueID.h"
#include "data/ItemData.h"
#include "engine/content/Template.h"
#include "engine/content/AssetDatabase.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Scene.h"
#include "render/FallingTree.h"
#include "world/Destructible.h"
#include "world/Item.h"
#include "world/Selectable.h"
#include "world/WorldTest.h"

using namespace Kestrin;
using engine::Vec3;

namespace {

// Fells a tree by damaging its Destructible, then steps frames and reads the angle, log scale,
// dust and object lifetime at chosen moments. The content is loaded before the scene opens because
// the fixture looks up the wood and dust by name when it builds the tree.
const char* kContent = R"([
  {"kind": "Template", "name": "wood_item", "components": [
    {"type": "Selectable"}, {"type": "UniqueID"}, {"type": "Item", "snap_to_ground": false}]},
  {"kind": "ItemData", "name": "wood", "id": "wood", "item_template": "wood_item"},
  {"kind": "Template", "name": "dust", "components": [{"type": "UniqueID"}]}
])";

class FallingTreeTest : public test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Load({{"content.json", kContent}});
    OpenScene();
  }
  // Keeps the root and the model in fixture members so that a test can watch both after the blow.
  // The destroy delay of 2 seconds must outlast the fall and the sinking, or the object would go
  // while they still run.
  FallingTree* Tree(const Vec3& pos) {
    FallingTree* fall = nullptr;
    engine::GameObject* root = Make("tree", pos, [&](engine::GameObject* o) {
      o->AddComponent<Selectable>();
      o->AddComponent<UniqueID>()->unique_id = "tree1";
      o->AddComponent<engine::BoxCollider>();
      auto* d = o->AddComponent<Destructible>();
      d->hp = 10;
      d->destroy_delay = 2.f;
      d->loots = {static_cast<SData*>(engine::AssetDatabase::Main().Find<ItemData>("wood"))};
      model = scene()->CreateObject("Model", o);
      fall = o->AddComponent<FallingTree>();
      fall->model = model;
      fall->land_fx = engine::AssetDatabase::Main().Find<engine::Template>("dust");
      fall->height = 5.f;
    });
    tree = root;
    return fall;
  }
  // Adding 0.5 rounds to the nearest frame: 0.65 seconds is 39 frames, even if the float product
  // lands just under 39.
  void Run(float seconds) { StepFrames(static_cast<int>(seconds * 60.f + 0.5f)); }
  int Dust() {
    int n = 0;
    scene()->ForEachObject([&](engine::GameObject* go) { n += go->name == "dust"; });
    return n;
  }

  engine::GameObject* model = nullptr;
  // This reference tests false once the object is destroyed, so the tests can ask whether the tree
  // is gone.
  engine::Ref<engine::GameObject> tree;
};

TEST_F(FallingTreeTest, ItTipsAwayFromThePlayerEasingInAndItsLogsShowAsItLands) {
  MakePlayer(0, Vec3(0, 0, -3));  // south of the tree: it falls north (+z)
  FallingTree* fall = Tree(Vec3(0));
  // Wood that lay here before the last blow is not the tree's.
  Item* old_log = Item::Create(engine::AssetDatabase::Main().Find<ItemData>("wood"), Vec3(0.6f, 0, 0), 1);
  StepFrames(1);
  auto* d = tree->GetComponent<Destructible>();
  d->TakeDamage(10);
  ASSERT_TRUE(d->IsDead());
  ASSERT_TRUE(fall->falling);
  std::vector<Item*> logs;
  for (Item* item : Item::GetAll())
    if (item != old_log) logs.push_back(item);
  ASSERT_EQ(logs.size(), 1u);
  // The new log exists from the moment of the blow but is shrunk to almost nothing, while the old
  // one keeps its full scale.
  EXPECT_LT(logs[0]->transform()->local_scale().x, 0.01f);
  EXPECT_EQ(old_log->transform()->local_scale(), Vec3(1.f));

  Run(0.6f);  // half the fall, a quarter of the angle
  // The angle grows with the square of the time: half way gives 90 * 0.5 * 0.5 = 22.5 degrees.
  EXPECT_NEAR(fall->fall_angle, 22.5f, 3.f);
  EXPECT_LT(logs[0]->transform()->local_scale().x, 0.01f);
  EXPECT_EQ(Dust(), 0);
  Run(0.65f);  // down
  EXPECT_FLOAT_EQ(fall->fall_angle, 90.f);
  // Subtracting the position leaves only the model's turned up axis, which at 90 degrees lies flat
  // along +z.
  const Vec3 top = model->transform()->TransformPoint(Vec3(0, 1, 0)) - model->transform()->position();
  EXPECT_NEAR(top.z, 1.f, 1e-3f);  // away from the player
  EXPECT_NEAR(top.y, 0.f, 1e-3f);
  EXPECT_EQ(logs[0]->transform()->local_scale(), Vec3(1.f));
  EXPECT_EQ(Dust(), 1);
  Run(0.6f);  // sunk away, then the object goes with its delay
  // About 1.85 seconds have passed since the blow, just short of the 2 second delay: the model is
  // hidden but its root still stands.
  EXPECT_FALSE(model->active_self());
  ASSERT_TRUE(tree);
  Run(0.7f);
  EXPECT_FALSE(tree);
}

TEST_F(FallingTreeTest, LogsComeBackEvenWhenTheTreeGoesBeforeItLands) {
  MakePlayer(0, Vec3(3, 0, 0));
  Tree(Vec3(0));
  StepFrames(1);
  tree->GetComponent<Destructible>()->TakeDamage(10);
  ASSERT_EQ(Item::GetAll().size(), 1u);
  Item* log = Item::GetAll()[0];
  EXPECT_LT(log->transform()->local_scale().x, 0.01f);
  // The tree is destroyed in mid-fall, so the landing never comes to restore the log's scale.
  engine::Destroy(tree.get());
  StepFrames(1);
  EXPECT_EQ(log->transform()->local_scale(), Vec3(1.f));
}

}  // namespace
