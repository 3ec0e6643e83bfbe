/*
 * Checks that a path request is answered through its callback before CalculatePath returns,
 * whether a path exists or not. The fixture lays a floor with a wall across its middle but builds
 * no navigation mesh; each test builds it when it wants it, which lets one of them ask too early.
 * The requests start on one side of the wall and end on the other, so a straight line is no valid
 * answer.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TestUtil.h"
#include "creatures/NavPathTool.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

using namespace engine;
using Kestrin::NavPathTool;
using Kestrin::NavPathToolPath;

namespace {

class NavPathToolTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    SceneManager::CreateScene("paths");
    auto* floor = scene()->CreateObject("floor")->AddComponent<MeshCollider>();
    // Two triangles sharing the diagonal from corner 0 to corner 2 make a flat square of 40 by 40.
    floor->SetMesh({{-20, 0, -20}, {-20, 0, 20}, {20, 0, 20}, {20, 0, -20}}, {0, 1, 2, 0, 2, 3});
    auto* wall = scene()->CreateObject("wall")->AddComponent<BoxCollider>();
    wall->transform()->SetPosition({0, 1.5f, 0});
    // The wall spans x from -10 to 10 on a floor that spans -20 to 20, which leaves a gap of 10
    // units at either end for the path.
    wall->SetSize({20, 3, 1});
  }
};

// The caller's flag is set and cleared within one request, as creatures use it.
struct Requester {
  bool calculating_path = false;
  bool path_found = false;
  std::vector<Vec3> nav_paths;
  int answers = 0;
  // The flag has to be set before the call: the callback clears it during the call, so setting it
  // afterwards would leave it true for good.
  void Ask(const Vec3& from, const Vec3& to, int mask = 1) {
    calculating_path = true;
    NavPathTool::CalculatePath(from, to, mask, [this](const NavPathToolPath& r) {
      calculating_path = false;
      path_found = r.success;
      nav_paths = r.path;
      ++answers;
    });
  }
};

TEST_F(NavPathToolTest, AnswersWithinTheCall) {
  scene()->GetOrAddSystem<NavMesh>()->Build(scene());
  NavPathToolPath seen;
  bool called = false;
  NavPathTool::CalculatePath({0, 0, -5}, {0, 0, 5}, 1, [&](const NavPathToolPath& r) {
    seen = r;
    called = true;
  });
  ASSERT_TRUE(called);
  EXPECT_EQ(seen.from, Vec3(0, 0, -5));
  EXPECT_EQ(seen.to, Vec3(0, 0, 5));
  EXPECT_EQ(seen.layerMask, 1);
  EXPECT_TRUE(seen.completed);
  EXPECT_TRUE(seen.success);
  // Two points would be a straight line through the wall, so at least one corner is needed between
  // the ends. The ends may differ from the request by up to 0.3.
  ASSERT_GE(seen.path.size(), 3u);  // around the wall
  EXPECT_NEAR(Distance(seen.path.front(), {0, 0, -5}), 0.f, 0.3f);
  EXPECT_NEAR(Distance(seen.path.back(), {0, 0, 5}), 0.f, 0.3f);

  Requester r;
  r.Ask({0, 0, -5}, {0, 0, 5});
  EXPECT_FALSE(r.calculating_path);
  EXPECT_TRUE(r.path_found);
  r.Ask({0, 0, -5}, {0, 0, 5});  // a second request is never blocked by the first
  EXPECT_EQ(r.answers, 2);
}

TEST_F(NavPathToolTest, FailuresAnswerNotSuccess) {
  Requester r;
  // No navigation mesh yet.
  r.Ask({0, 0, -5}, {0, 0, 5});
  EXPECT_EQ(r.answers, 1);
  EXPECT_FALSE(r.path_found);
  EXPECT_TRUE(r.nav_paths.empty());

  scene()->GetOrAddSystem<NavMesh>()->Build(scene());
  // The goal is 180 units past the floor's edge at x = 20.
  r.Ask({0, 0, -5}, {200, 0, 5});  // nowhere near the mesh
  EXPECT_FALSE(r.path_found);
  EXPECT_FALSE(r.calculating_path);
  r.Ask({0, 0, -5}, {0, 0, 5}, 0);  // no area allowed
  EXPECT_FALSE(r.path_found);
  // The same requester succeeds in the end, so earlier failures leave nothing behind.
  r.Ask({0, 0, -5}, {0, 0, 5});
  EXPECT_TRUE(r.path_found);
}

TEST_F(NavPathToolTest, ARequestFromInsideACallbackIsAnsweredToo) {
  scene()->GetOrAddSystem<NavMesh>()->Build(scene());
  std::vector<bool> results;
  NavPathTool::CalculatePath({0, 0, -5}, {0, 0, 5}, 1, [&](const NavPathToolPath& outer) {
    NavPathTool::CalculatePath({0, 0, -5}, {300, 0, 5}, 1,
                               [&](const NavPathToolPath& inner) { results.push_back(inner.success); });
    results.push_back(outer.success);
  });
  // The inner answer is pushed first because it arrives while the outer callback is still running;
  // the outer result stays true beside the inner failure.
  EXPECT_EQ(results, (std::vector<bool>{false, true}));
}

}  // namespace
