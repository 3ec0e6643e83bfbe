/*
 * Exercises the per-type lists that objects enter through a link they hold as a member, and the
 * searches run over those lists. An object leaves by calling Leave or when its link is destroyed.
 * Registry may reorder its list on a leave, while OrderedRegistry keeps join order. The lists are
 * static, so members left behind by one test would show up in the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "TestUtil.h"
#include "engine/scene/Component.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

using namespace engine;

namespace {

class Beacon : public Component {
 public:
  int kind = 0;
  Registry<Beacon>::Link link;
  void Awake() override { link.Join(this); }
  void OnDestroy() override { link.Leave(); }
};

// Not a component: the queries only need a position.
struct Marker {
  Vec2 at{0.f};
  Registry<Marker>::Link link;
};

// Joins in its constructor with its own address, so a panel has to stay where it was built while
// joined; the test holds panels by unique_ptr for that.
struct Panel {
  int player = 0;
  Vec3 at{0.f};
  OrderedRegistry<Panel>::Link link;
  explicit Panel(int p = 0, Vec3 pos = Vec3(0.f)) : player(p), at(pos) { link.Join(this); }
};

class RegistryTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    SceneManager::CreateScene("test");
  }
  Beacon* Place(const Vec3& pos, int kind = 0) {
    GameObject* go = scene()->CreateObject("beacon");
    go->transform()->SetPosition(pos);
    auto* b = go->AddComponent<Beacon>();
    // Awake has already joined the beacon by now, so it is listed before its kind is set.
    // Predicates read kind at query time.
    b->kind = kind;
    return b;
  }
};

TEST_F(RegistryTest, JoinsAtAwakeAndLeavesWhenDestroyed) {
  Beacon* a = Place(Vec3(1, 0, 0));
  Beacon* b = Place(Vec3(2, 0, 0));
  EXPECT_EQ(Registry<Beacon>::All(), (std::vector<Beacon*>{a, b}));
  a->link.Join(a);  // idempotent
  EXPECT_EQ(Registry<Beacon>::Count(), 2u);
  engine::Destroy(a->gameObject());
  // Destruction needs this frame to run OnDestroy, which takes the beacon off the list.
  StepFrames(1);
  EXPECT_EQ(Registry<Beacon>::All(), (std::vector<Beacon*>{b}));
  SceneManager::Unload();
  EXPECT_TRUE(Registry<Beacon>::All().empty());
}

TEST_F(RegistryTest, LeavingFromTheMiddleKeepsEveryOtherLinkRight) {
  std::vector<std::unique_ptr<Marker>> m;
  for (int i = 0; i < 5; ++i) {
    m.push_back(std::make_unique<Marker>());
    m.back()->link.Join(m.back().get());
  }
  // By index the list goes 0 1 2 3 4, then 0 4 2 3, then 0 3 2 when m[4] goes, then 2 3. A moved
  // link that kept its old index would remove the wrong entry.
  m[1]->link.Leave();  // the last one moves into its place
  m[1]->link.Leave();  // idempotent
  m[4].reset();        // the destructor leaves, from its new index
  m[0]->link.Leave();
  std::vector<Marker*> left(Registry<Marker>::All());
  // Both sides are sorted because a leave changes the order, so only membership is compared.
  std::sort(left.begin(), left.end());
  std::vector<Marker*> want{m[2].get(), m[3].get()};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(left, want);
  for (auto& p : m)
    if (p) p->link.Leave();
  EXPECT_EQ(Registry<Marker>::Count(), 0u);
}

TEST_F(RegistryTest, NearestIsStrictlyInsideTheRangeAndTiesKeepTheFirstMet) {
  Beacon* first = Place(Vec3(3, 0, 0));
  Beacon* tie = Place(Vec3(-3, 0, 0));
  Beacon* far = Place(Vec3(0, 0, 10), 1);
  EXPECT_EQ(Registry<Beacon>::Nearest(Vec3(0.f)), first);
  EXPECT_EQ(Registry<Beacon>::Nearest(Vec3(0.f), 3.f), nullptr) << "at exactly the range is out";
  EXPECT_EQ(Registry<Beacon>::Nearest(Vec3(0.f), 3.01f), first);
  // From x = -1 the tie is 2 away and the first is 4 away, so distance decides before join order.
  EXPECT_EQ(Registry<Beacon>::Nearest(Vec3(-1, 0, 0)), tie);
  EXPECT_EQ(Registry<Beacon>::Nearest(Vec3(0.f), 999.f, [](const Beacon* b) { return b->kind == 1; }), far);
  EXPECT_EQ(Registry<Beacon>::Nearest(Vec3(0.f), 0.f), nullptr);
  // Comparing squares alone would turn -5 into 25 and let in the beacons at distance 3.
  EXPECT_EQ(Registry<Beacon>::Nearest(Vec3(0.f), -5.f), nullptr);
  EXPECT_EQ(Registry<Beacon>::Find([](const Beacon* b) { return b->kind == 1; }), far);
  EXPECT_EQ(Registry<Beacon>::Filter([](const Beacon* b) { return b->kind == 0; }).size(), 2u);
}

TEST_F(RegistryTest, CountsInRangeWithAPredicateAndACustomPosition) {
  Place(Vec3(1, 0, 0));
  Place(Vec3(0, 0, 2), 1);
  Place(Vec3(0, 5, 0), 1);
  // The beacons are 1, 2 and 5 away, and the one at exactly 2 is out.
  EXPECT_EQ(Registry<Beacon>::CountInRange(Vec3(0.f), 2.f), 1);
  EXPECT_EQ(Registry<Beacon>::CountInRange(Vec3(0.f), 2.5f), 2);
  EXPECT_EQ(Registry<Beacon>::CountInRange(Vec3(0.f), 10.f, [](const Beacon* b) { return b->kind == 1; }), 2);

  Marker a, b;
  a.at = Vec2(1, 1);
  b.at = Vec2(4, 0);
  a.link.Join(&a);
  b.link.Join(&b);
  // Supplies the position a Marker has no transform for. From (3, 0), b is 1 away and a about
  // 2.24.
  auto at = [](const Marker* m) { return m->at; };
  auto any = [](const Marker*) { return true; };
  EXPECT_EQ(Registry<Marker>::Nearest(Vec2(3, 0), 999.f, any, at), &b);
  EXPECT_EQ(Registry<Marker>::CountInRange(Vec2(0, 0), 2.f, any, at), 1);
}

TEST_F(RegistryTest, AnOrderedRegistryKeepsJoinOrderWhateverLeaves) {
  std::vector<std::unique_ptr<Panel>> p;
  // Players run 0 1 0 1 0 1 and x runs 0 1 2 0 1 2.
  for (int i = 0; i < 6; ++i) p.push_back(std::make_unique<Panel>(i % 2, Vec3(static_cast<float>(i % 3), 0, 0)));
  auto all = [] { return OrderedRegistry<Panel>::All(); };
  p[0]->link.Leave();  // the front
  p[3].reset();        // the middle, by the destructor
  p[5]->link.Leave();  // the back
  p[5]->link.Leave();  // idempotent
  EXPECT_EQ(all(), (std::vector<Panel*>{p[1].get(), p[2].get(), p[4].get()}));
  p[5]->link.Join(p[5].get());  // joins again at the end
  p[0]->link.Join(p[0].get());
  EXPECT_EQ(all(), (std::vector<Panel*>{p[1].get(), p[2].get(), p[4].get(), p[5].get(), p[0].get()}));
  p[2]->link.Leave();
  p[4]->link.Leave();
  EXPECT_EQ(all(), (std::vector<Panel*>{p[1].get(), p[5].get(), p[0].get()}));

  // "The first registered panel of player 1", and ties keep the earlier one.
  EXPECT_EQ(OrderedRegistry<Panel>::Find([](const Panel* x) { return x->player == 1; }), p[1].get());
  auto at = [](const Panel* x) { return x->at; };
  auto any = [](const Panel*) { return true; };
  // p[1] at x = 1 and p[5] at x = 2 are both 0.5 away, and p[1] joined earlier.
  EXPECT_EQ(OrderedRegistry<Panel>::Nearest(Vec3(1.5f, 0, 0), 999.f, any, at), p[1].get()) << "p[1] and p[5] tie";
  p.clear();
  EXPECT_EQ(OrderedRegistry<Panel>::Count(), 0u);
}

}  // namespace
