#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include <chrono>
#include <filesystem>
#include <thread>

#include "TestUtil.h"
#include "engine/core/Files.h"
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

// Small tiles (4 m) so that the 40 m floor spreads over many of them.
NavMeshBuildSettings SmallTiles() {
  NavMeshBuildSettings s;
  s.tile_size = 16;
  return s;
}

TEST_F(NavMeshTest, ACachedTileIsTakenAsItIsAndOnlyChangedGroundIsBuiltAgain) {
  NavMesh* nav = scene()->GetOrAddSystem<NavMesh>();
  NavTileCache cache;
  ASSERT_TRUE(nav->Build(scene(), kAllLayers, SmallTiles(), &cache));
  const int planned = nav->tiles_planned();
  EXPECT_GT(planned, 50);
  EXPECT_EQ(nav->tiles_from_cache(), 0);
  EXPECT_EQ(static_cast<int>(cache.size()), planned);
  std::vector<Vec3> first;
  ASSERT_TRUE(nav->FindPath({-15, 0, -15}, {15, 0, 12}, 1, first));

  const std::filesystem::path file = data_dir / "nav.tiles";
  ASSERT_TRUE(cache.Save(file));
  NavTileCache loaded;
  ASSERT_TRUE(loaded.Load(file));
  ASSERT_TRUE(nav->Build(scene(), kAllLayers, SmallTiles(), &loaded));
  EXPECT_EQ(nav->tiles_from_cache(), planned);
  std::vector<Vec3> again;
  ASSERT_TRUE(nav->FindPath({-15, 0, -15}, {15, 0, 12}, 1, again));
  EXPECT_EQ(again, first);

  // A wall changes the tiles it stands in (and those within the agent's reach).
  Wall("wall", {0, 1.5f, 0}, {6, 3, 1});
  ASSERT_TRUE(nav->Build(scene(), kAllLayers, SmallTiles(), &loaded));
  EXPECT_LT(nav->tiles_from_cache(), planned);
  EXPECT_GT(nav->tiles_from_cache(), planned - 20);
  EXPECT_EQ(static_cast<int>(loaded.size()), planned);  // stale tiles are dropped

  // The same ground given in another order is the same ground.
  auto ground = [](bool reversed) {
    NavMeshGeometry g;
    std::vector<std::pair<Vec3, Vec3>> boxes = {{{0, -0.5f, 0}, {10, 0.5f, 10}}, {{3, 0.5f, 2}, {1, 0.5f, 1}},
                                                {{-4, 0.75f, -3}, {0.5f, 0.75f, 2}}};
    if (reversed) std::reverse(boxes.begin(), boxes.end());
    for (const auto& [at, half] : boxes) g.AddBox(at, QuatIdentity(), half);
    return g;
  };
  NavTileCache ordered;
  ASSERT_TRUE(nav->Build(ground(false), SmallTiles(), &ordered));
  const int ground_tiles = nav->tiles_planned();
  ASSERT_TRUE(nav->Build(ground(true), SmallTiles(), &ordered));
  EXPECT_EQ(nav->tiles_from_cache(), ground_tiles);

  // A damaged file reads as nothing.
  std::string bytes;
  ASSERT_TRUE(files::ReadFile(file, bytes));
  bytes[bytes.size() / 2] ^= 0x10;
  ASSERT_TRUE(files::WriteFileAtomic(file, bytes));
  EXPECT_FALSE(loaded.Load(file));
  EXPECT_EQ(loaded.size(), 0u);
}

TEST_F(NavMeshTest, ABuildSpreadOverStepsGivesTheSameMesh) {
  Wall("wall", {0, 1.5f, 0}, {20, 3, 1});
  NavMesh* nav = scene()->GetOrAddSystem<NavMesh>();
  ASSERT_TRUE(nav->Build(scene(), kAllLayers, SmallTiles()));
  std::vector<Vec3> whole;
  ASSERT_TRUE(nav->FindPath({0, 0, -5}, {0, 0, 5}, 1, whole));
  const int polygons = nav->polygon_count();

  ASSERT_TRUE(nav->BeginBuild(scene(), kAllLayers, SmallTiles()));
  const int planned = nav->tiles_to_build();
  int steps = 1;
  while (!nav->StepBuild(10)) {
    ++steps;
    EXPECT_TRUE(nav->IsBuilding());
  }
  EXPECT_EQ(steps, (planned + 9) / 10);
  EXPECT_FALSE(nav->IsBuilding());
  EXPECT_EQ(nav->polygon_count(), polygons);
  std::vector<Vec3> stepped;
  ASSERT_TRUE(nav->FindPath({0, 0, -5}, {0, 0, 5}, 1, stepped));
  EXPECT_EQ(stepped, whole);
}

TEST_F(NavMeshTest, TilesUnderAChangeAreRebuiltAtTheEndOfAFrame) {
  NavMesh* nav = scene()->GetOrAddSystem<NavMesh>();
  ASSERT_TRUE(nav->Build(scene(), kAllLayers, SmallTiles()));
  std::vector<Vec3> corners;
  ASSERT_TRUE(nav->FindPath({1.3f, 0, -5}, {1.3f, 0, 5}, 1, corners));
  ASSERT_EQ(corners.size(), 2u);  // (off the tile corners, where a straight path bends)

  BoxCollider* wall = Wall("wall", {0, 1.5f, 0}, {12, 3, 1});
  NavMesh::MarkDirtyAround(wall->gameObject());
  EXPECT_TRUE(nav->HasDirtyTiles());
  // Built on a worker thread while frames go on.
  for (int i = 0; i < 5000 && nav->HasDirtyTiles(); ++i) {
    StepFrames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_FALSE(nav->HasDirtyTiles());
  ASSERT_TRUE(nav->FindPath({1.3f, 0, -5}, {1.3f, 0, 5}, 1, corners));
  EXPECT_GT(corners.size(), 2u);
  const int rebuilt = nav->tile_rebuilds();
  EXPECT_GT(rebuilt, 0);
  EXPECT_LT(rebuilt, nav->tile_count() / 2);

  // The wall goes: its tiles open again. Unchanged ground is left alone.
  Bounds area = wall->bounds();
  scene()->Destroy(wall->gameObject());
  StepFrames(1);
  nav->MarkDirty(area);
  nav->MarkDirty(Bounds(Vec3(-17, 0, -17), Vec3(1, 1, 1)));
  nav->RebuildDirtyTiles();
  ASSERT_TRUE(nav->FindPath({1.3f, 0, -5}, {1.3f, 0, 5}, 1, corners));
  EXPECT_EQ(corners.size(), 2u);
  EXPECT_EQ(nav->tile_rebuilds(), 2 * rebuilt);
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
