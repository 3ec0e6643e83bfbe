#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestUtil.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "player/PhysicsTool.h"

using namespace engine;
using Kestrin::PhysicsTool;

namespace {

class PhysicsToolTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    SceneManager::CreateScene("tool");
  }
  BoxCollider* Box(const std::string& name, const Vec3& pos, const Vec3& size, int layer = 0,
                   GameObject* parent = nullptr) {
    GameObject* go = scene()->CreateObject(name, parent);
    go->transform()->SetPosition(pos);
    go->SetLayer(layer);
    auto* b = go->AddComponent<BoxCollider>();
    b->SetSize(size);
    return b;
  }
  // A character standing at the origin: capsule centred 1 unit up, as the
  // player's probe sees it (ray length = half height + 0.1, radius 0.9 * 0.5).
  GameObject* Character() {
    GameObject* go = scene()->CreateObject("player");
    auto* cap = go->AddComponent<CapsuleCollider>();
    cap->SetCenter({0, 1, 0});
    go->AddComponent<Rigidbody>()->SetKinematic(true);
    return go;
  }
  bool Probe(GameObject* root, int layers = kAllLayers) {
    return PhysicsTool::DetectGround(root->transform(), {0, 1, 0}, 1.1f, 0.45f, layers, distance, normal);
  }
  float distance = -1.f;
  Vec3 normal{0.f};
};

TEST_F(PhysicsToolTest, GroundProbeFindsFlatGroundOnItsLayers) {
  Box("floor", {0, -0.5f, 0}, {20, 1, 20}, 9);
  GameObject* player = Character();
  ASSERT_TRUE(Probe(player));
  EXPECT_NEAR(distance, 0.f, 1e-3f);
  EXPECT_NEAR(normal.y, 1.f, 1e-4f);
  // Standing 0.05 above the floor: the distance is negative.
  player->transform()->SetPosition({0, 0.05f, 0});
  ASSERT_TRUE(PhysicsTool::DetectGround(player->transform(), {0, 1.05f, 0}, 1.1f, 0.45f, kAllLayers, distance,
                                        normal));
  EXPECT_NEAR(distance, -0.05f, 1e-3f);
  // Not on the ground layers: no ground.
  EXPECT_FALSE(Probe(player, ~(1 << 9)));
  EXPECT_EQ(normal, vec3::up);
  EXPECT_EQ(distance, 0.f);
}

TEST_F(PhysicsToolTest, GroundProbeAveragesTheNormalsOfASlope) {
  BoxCollider* ramp = Box("ramp", {0, 0, 0}, {20, 1, 20});
  ramp->transform()->SetRotation(Euler(0, 0, 30));
  ramp->transform()->SetPosition(ramp->transform()->rotation() * Vec3(0, -0.5f, 0));  // top face through the origin
  GameObject* player = Character();
  ASSERT_TRUE(PhysicsTool::DetectGround(player->transform(), {0, 1, 0}, 1.5f, 0.45f, kAllLayers, distance, normal));
  EXPECT_NEAR(Angle(normal, vec3::up), 30.f, 0.1f);
  // Left and right rays hit at -+0.26, the others at 0.
  EXPECT_NEAR(distance, 0.f, 1e-3f);
  // With the usual reach the lower side ray misses: the average leans uphill.
  ASSERT_TRUE(Probe(player));
  EXPECT_NEAR(distance, 0.45f * std::tan(30.f * kDeg2Rad) / 5.f, 1e-3f);
}

TEST_F(PhysicsToolTest, GroundProbeIgnoresTheRootsOwnCollidersButNotItsSixthRay) {
  Box("floor", {0, -0.5f, 0}, {20, 1, 20});
  GameObject* player = Character();
  // A small foot under the centre: only the centre rays reach it.
  Box("foot", {0, 0.3f, 0}, {0.2f, 0.2f, 0.2f}, 0, player);
  ASSERT_TRUE(Probe(player));
  // Four side rays at 0; the centre ray's hit on the foot does not count,
  // but the sixth (unfiltered) ray's hit at 0.4 joins the average.
  EXPECT_NEAR(distance, 0.4f / 5.f, 1e-3f);
  EXPECT_NEAR(normal.y, 1.f, 1e-4f);
}

TEST_F(PhysicsToolTest, GroundProbeFailsWhenOnlyOwnCollidersOrTheSixthRayHit) {
  GameObject* player = Character();
  // A wide base of the character's own under all five rays, floor far below.
  Box("base", {0, 0.5f, 0}, {2, 0.2f, 2}, 0, player);
  Box("floor", {0, -5.5f, 0}, {20, 1, 20});
  EXPECT_FALSE(Probe(player));
  EXPECT_EQ(normal, vec3::up);
  EXPECT_EQ(distance, 0.f);

  // Ground just past the five rays' reach: only the longer sixth ray finds it.
  SceneManager::CreateScene("tool2");
  player = Character();
  Box("floor", {0, -0.5f - 0.5f, 0}, {20, 1, 20});  // top at -0.5: 1.5 below the centre
  EXPECT_FALSE(Probe(player));
  // Triggers are not ground either.
  Box("zone", {0, -0.25f, 0}, {20, 0.5f, 20})->SetTrigger(true);
  EXPECT_FALSE(Probe(player));
}

TEST_F(PhysicsToolTest, FindGroundPositionChecksTheLayerOfWhatItHits) {
  Box("floor", {0, -0.5f, 0}, {10, 1, 10}, 9);
  Box("rock", {3, 0.5f, 0}, {1, 1, 1}, 2);
  struct Case {
    Vec3 pos;
    float max_y;
    int layers;
    bool found;
    Vec3 ground;
  };
  const std::vector<Case> cases = {
      {{0, 2, 0}, 5, 1 << 9, true, {0, 0, 0}},
      {{0, 2, 0}, 5, kAllLayers, true, {0, 0, 0}},
      {{3, 2, 0}, 5, 1 << 9, false, {3, 1, 0}},  // the rock is hit; not floor
      {{3, 2, 0}, 5, 1 << 2, true, {3, 1, 0}},
      {{0, 10, 0}, 5, kAllLayers, false, {0, 0, 0}},  // reaches down to 5 only
      {{20, 0, 0}, 5, kAllLayers, false, {0, 0, 0}},  // nothing there
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToString(c.pos) + " mask " + std::to_string(c.layers));
    Vec3 ground(-1.f);
    EXPECT_EQ(PhysicsTool::FindGroundPosition(c.pos, c.max_y, c.layers, ground), c.found);
    EXPECT_NEAR(Distance(ground, c.ground), 0.f, 1e-3f);
  }
  Vec3 ground;
  EXPECT_TRUE(PhysicsTool::FindGroundPosition({3, 2, 0}, 5, ground));
}

TEST_F(PhysicsToolTest, GroundLayersListsEveryColliderBelow) {
  Box("water-floor", {0, -0.5f, 0}, {10, 1, 10}, 4);
  Box("shallows", {0, 0.25f, 0}, {10, 0.5f, 10}, 9);
  Box("drink", {0, 1, 0}, {10, 0.5f, 10}, 14)->SetTrigger(true);
  EXPECT_EQ(PhysicsTool::DetectGroundLayers({0, 2, 0}, 3.f), (std::vector<int>{9, 4}));
  EXPECT_EQ(PhysicsTool::DetectGroundLayers({0, 2, 0}, 1.f), (std::vector<int>{}));
  EXPECT_TRUE(PhysicsTool::IsAnyLayerInLayerMask(PhysicsTool::DetectGroundLayers({0, 2, 0}, 3.f), 1 << 4));
}

TEST_F(PhysicsToolTest, RaycastCollisionUsesTheDirectionsLengthAsRange) {
  Box("wall", {0, 0, 5}, {10, 10, 1}, 3);
  Box("zone", {0, 0, 2}, {10, 10, 1})->SetTrigger(true);
  RaycastHit hit;
  EXPECT_FALSE(PhysicsTool::RaycastCollision({0, 0, 0}, {0, 0, 4.4f}, hit));
  ASSERT_TRUE(PhysicsTool::RaycastCollision({0, 0, 0}, {0, 0, 4.6f}, hit));
  EXPECT_EQ(hit.collider->gameObject()->name, "wall");
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  EXPECT_TRUE(PhysicsTool::RaycastCollisionLayer({0, 0, 0}, {0, 0, 10}, 1 << 3, hit));
  EXPECT_FALSE(PhysicsTool::RaycastCollisionLayer({0, 0, 0}, {0, 0, 10}, ~(1 << 3), hit));
  EXPECT_FALSE(PhysicsTool::RaycastCollision({0, 0, 0}, {0, 0, 0}, hit));
}

TEST(PhysicsToolLayers, MasksAndLayers) {
  EXPECT_TRUE(PhysicsTool::IsLayerInLayerMask(0, 1));
  EXPECT_TRUE(PhysicsTool::IsLayerInLayerMask(9, 1 << 9));
  EXPECT_FALSE(PhysicsTool::IsLayerInLayerMask(9, ~(1 << 9)));
  EXPECT_TRUE(PhysicsTool::IsLayerInLayerMask(30, -1));
  EXPECT_FALSE(PhysicsTool::IsLayerInLayerMask(31, -1));  // the sign bit never counts
  EXPECT_FALSE(PhysicsTool::IsLayerInLayerMask(32, -1));
  EXPECT_FALSE(PhysicsTool::IsLayerInLayerMask(-1, -1));
  EXPECT_TRUE(PhysicsTool::IsAnyLayerInLayerMask({2, 4}, 1 << 4));
  EXPECT_FALSE(PhysicsTool::IsAnyLayerInLayerMask({2, 4}, 1 << 3));
  EXPECT_FALSE(PhysicsTool::IsAnyLayerInLayerMask({}, -1));
  EXPECT_EQ(PhysicsTool::LayerToLayerMask(14), 16384);
  EXPECT_EQ(PhysicsTool::LayerToLayerMask(31), std::numeric_limits<int>::min());
  EXPECT_EQ(PhysicsTool::LayerMaskToLayers((1 << 14) | (1 << 4) | 1), (std::vector<int>{14, 4, 0}));
  std::vector<int> all = PhysicsTool::LayerMaskToLayers(-1);
  ASSERT_EQ(all.size(), 32u);
  EXPECT_EQ(all.front(), 31);
  EXPECT_EQ(all.back(), 0);
  EXPECT_TRUE(PhysicsTool::LayerMaskToLayers(0).empty());
}

}  // namespace
