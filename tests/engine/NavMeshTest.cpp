#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestUtil.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

using namespace engine;

namespace {

class NavMeshTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    SceneManager::CreateScene("nav");
    // A 40 x 40 floor made of two triangles.
    auto* floor = scene()->CreateObject("floor")->AddComponent<MeshCollider>();
    floor->gameObject()->SetLayer(9);
    floor->SetMesh({{-20, 0, -20}, {-20, 0, 20}, {20, 0, 20}, {20, 0, -20}}, {0, 1, 2, 0, 2, 3});
  }
  BoxCollider* Wall(const std::string& name, const Vec3& pos, const Vec3& size, int layer = 0) {
    GameObject* go = scene()->CreateObject(name);
    go->SetLayer(layer);
    go->transform()->SetPosition(pos);
    auto* b = go->AddComponent<BoxCollider>();
    b->SetSize(size);
    return b;
  }
  NavMesh* Build(int mask = kAllLayers) {
    NavMesh* nav = scene()->GetOrAddSystem<NavMesh>();
    EXPECT_TRUE(nav->Build(scene(), mask));
    return nav;
  }
  static float Length(const std::vector<Vec3>& corners) {
    float d = 0.f;
    for (size_t i = 1; i < corners.size(); ++i) d += Distance(corners[i - 1], corners[i]);
    return d;
  }
};

TEST_F(NavMeshTest, PathGoesAroundAWall) {
  Wall("wall", {0, 1.5f, 0}, {20, 3, 1});  // across x = -10..10 at z = 0
  NavMesh* nav = Build();
  EXPECT_GT(nav->polygon_count(), 0);
  std::vector<Vec3> corners;
  ASSERT_TRUE(nav->FindPath({0, 0, -5}, {0, 0, 5}, 1, corners));
  ASSERT_GE(corners.size(), 3u);
  EXPECT_NEAR(Distance(corners.front(), {0, 0, -5}), 0.f, 0.3f);
  EXPECT_NEAR(Distance(corners.back(), {0, 0, 5}), 0.f, 0.3f);
  // Around an end of the wall, keeping the agent radius from it.
  for (const Vec3& c : corners) {
    if (std::abs(c.z) < 1.f) {
      EXPECT_GT(std::abs(c.x), 10.4f) << ToString(c);
    }
  }
  float around = 2.f * std::sqrt(10.f * 10.f + 5.f * 5.f);
  EXPECT_GT(Length(corners), around - 0.5f);
  EXPECT_LT(Length(corners), around + 2.f);
}

TEST_F(NavMeshTest, UnreachableOrOffMeshDestinationsAreNotComplete) {
  // A closed pen: its inside is walkable but cut off.
  Wall("n", {10, 1.5f, 14}, {9, 3, 1});
  Wall("s", {10, 1.5f, 6}, {9, 3, 1});
  Wall("e", {14, 1.5f, 10}, {1, 3, 9});
  Wall("w", {6, 1.5f, 10}, {1, 3, 9});
  NavMesh* nav = Build();
  std::vector<Vec3> corners;
  EXPECT_EQ(nav->CalculatePath({-10, 0, -10}, {10, 0, 10}, 1, corners), NavPathStatus::Partial);
  EXPECT_FALSE(nav->FindPath({-10, 0, -10}, {10, 0, 10}, 1, corners));
  // A partial path still leads toward the pen, from the start point.
  ASSERT_GE(corners.size(), 2u);
  EXPECT_NEAR(Distance(corners.front(), {-10, 0, -10}), 0.f, 0.3f);
  EXPECT_LT(Distance(corners.back(), {10, 0, 10}), 6.f);

  struct Case {
    const char* what;
    Vec3 from, to;
    int mask;
  };
  const std::vector<Case> invalid = {
      {"destination far off the mesh", {-10, 0, -10}, {100, 0, 100}, 1},
      {"start high above the mesh", {-10, 30, -10}, {-5, 0, -5}, 1},
      {"no area allowed", {-10, 0, -10}, {-5, 0, -5}, 0},
      {"another area only", {-10, 0, -10}, {-5, 0, -5}, 2},
  };
  for (const Case& c : invalid) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(nav->CalculatePath(c.from, c.to, c.mask, corners), NavPathStatus::Invalid);
    EXPECT_TRUE(corners.empty());
  }
  // Every area allowed is fine.
  EXPECT_TRUE(nav->FindPath({-10, 0, -10}, {-5, 0, -5}, -1, corners));
}

TEST_F(NavMeshTest, RebuildsOnDemandFromTheChosenLayers) {
  BoxCollider* wall = Wall("wall", {0, 1.5f, 0}, {20, 3, 1}, 3);
  NavMesh* nav = Build();
  std::vector<Vec3> corners;
  ASSERT_TRUE(nav->FindPath({0, 0, -5}, {0, 0, 5}, 1, corners));
  EXPECT_GT(corners.size(), 2u);
  // Without the wall's layer, the path is straight.
  Build(~(1 << 3));
  ASSERT_TRUE(nav->FindPath({0, 0, -5}, {0, 0, 5}, 1, corners));
  EXPECT_EQ(corners.size(), 2u);
  // Rebuilt after the wall moved away, the path is straight too.
  Build();
  ASSERT_TRUE(nav->FindPath({0, 0, -5}, {0, 0, 5}, 1, corners));
  EXPECT_GT(corners.size(), 2u);
  wall->transform()->SetPosition({0, 1.5f, 15});
  Build();
  ASSERT_TRUE(nav->FindPath({0, 0, -5}, {0, 0, 5}, 1, corners));
  EXPECT_EQ(corners.size(), 2u);
  // Without the floor's layer there is nothing to walk on but the wall's top.
  NavMesh* only_wall = scene()->GetOrAddSystem<NavMesh>();
  only_wall->Build(scene(), 1 << 3);
  EXPECT_FALSE(only_wall->FindPath({0, 0, -5}, {0, 0, 5}, 1, corners));
}

TEST_F(NavMeshTest, TriggersAndBodiesAreNotObstacles) {
  Wall("zone", {0, 1.5f, 0}, {20, 3, 1})->SetTrigger(true);
  Wall("crate", {0, 1.5f, 0}, {20, 3, 1})->gameObject()->AddComponent<Rigidbody>()->SetKinematic(true);
  NavMesh* nav = Build();
  std::vector<Vec3> corners;
  ASSERT_TRUE(nav->FindPath({0, 0, -5}, {0, 0, 5}, 1, corners));
  EXPECT_EQ(corners.size(), 2u);
}

TEST_F(NavMeshTest, SurfaceBuildsBeforeTheFirstFrameFromItsLayers) {
  Wall("wall", {0, 1.5f, 0}, {20, 3, 1}, 3);
  auto* surface = scene()->CreateObject("nav")->AddComponent<NavMeshSurface>();
  surface->layer_mask = 1 << 9;  // the floor only
  EXPECT_EQ(NavMesh::Current(), nullptr);
  StepFrames(1);
  ASSERT_NE(NavMesh::Current(), nullptr);
  std::vector<Vec3> corners;
  ASSERT_TRUE(NavMesh::Current()->FindPath({0, 0, -5}, {0, 0, 5}, 1, corners));
  EXPECT_EQ(corners.size(), 2u);  // the wall's layer was left out
  surface->layer_mask = kAllLayers;
  EXPECT_TRUE(surface->BuildNavMesh());
  ASSERT_TRUE(NavMesh::Current()->FindPath({0, 0, -5}, {0, 0, 5}, 1, corners));
  EXPECT_GT(corners.size(), 2u);
}

TEST_F(NavMeshTest, NothingToBuildGivesNoMesh) {
  NavMesh* nav = scene()->GetOrAddSystem<NavMesh>();
  EXPECT_FALSE(nav->Build(NavMeshGeometry{}));
  EXPECT_FALSE(nav->IsBuilt());
  std::vector<Vec3> corners{{1, 2, 3}};
  EXPECT_EQ(nav->CalculatePath({0, 0, 0}, {1, 0, 1}, 1, corners), NavPathStatus::Invalid);
  EXPECT_TRUE(corners.empty());
  // A slope too steep to walk builds nothing walkable.
  NavMeshGeometry steep;
  steep.AddTriangle({0, 0, 0}, {0, 10, 5}, {5, 10, 5});
  EXPECT_FALSE(nav->Build(steep));
}

}  // namespace

// Geometry very far apart (a construction saved at x = z = -1e9) or not
// finite asks for more tiles than a mesh can have: refused at once, rather
// than overflowing the tile count and spinning.
TEST_F(NavMeshTest, GeometryTooFarApartOrNotFiniteIsRefused) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (Vec3 far : {Vec3(-1e9f, 0, -1e9f), Vec3(3e38f, 0, -3e38f), Vec3(nan, 0, 0)}) {
    SCOPED_TRACE(far.x);
    NavMeshGeometry g;
    g.AddTriangle({-20, 0, -20}, {-20, 0, 20}, {20, 0, 20});
    g.AddBox(far, engine::QuatIdentity(), Vec3(1));
    NavMesh nav;
    LogCapture log;
    EXPECT_FALSE(nav.Build(g));
    EXPECT_FALSE(nav.IsBuilt());
    EXPECT_TRUE(log.ContainsSubstring("Navigation mesh not built")) << (log.lines().empty() ? "" : log.lines()[0].text);
  }
}
