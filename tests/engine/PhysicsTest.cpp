/*
 * Checks rays, sphere casts, overlaps, collider geometry, body motion and contact callbacks by
 * building small scenes and comparing the results with numbers worked out by hand. The fixture
 * sets up a scene, clears the layer matrix and fixes the step at 0.02 s; its helpers place
 * objects, and Steps advances frames of that same length. Query tests mostly ask straight after a
 * change, without stepping, since queries have to see the present state. Simulation tests step
 * first and then read transforms, velocities or the events that small helper components recorded
 * during the steps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/LoadReport.h"
#include "engine/content/Template.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

using namespace engine;

namespace {

// Records the contact callbacks its object receives.
class ContactLog : public Component {
 public:
  // Kept in order of arrival, so comparing the whole list also catches repeated, missing or
  // unexpected callbacks.
  std::vector<std::string> events;
  void OnTriggerEnter(Collider* other) override { events.push_back("enter " + other->gameObject()->name); }
  void OnTriggerExit(Collider* other) override { events.push_back("exit " + other->gameObject()->name); }
  void OnCollisionEnter(Collider* other) override { events.push_back("hit " + other->gameObject()->name); }
};

// A unit cube (as triangles wound to face outwards) for mesh colliders.
void CubeMesh(std::vector<Vec3>& v, std::vector<int>& t) {
  // Corners 0 to 3 lie at z = -0.5 and 4 to 7 at z = 0.5. The first triangle (0, 2, 1) has edges
  // (1, 1, 0) and (1, 0, 0), whose cross product is (0, 0, -1), out of the -z face.
  v = {{-.5f, -.5f, -.5f}, {.5f, -.5f, -.5f}, {.5f, .5f, -.5f}, {-.5f, .5f, -.5f},
       {-.5f, -.5f, .5f},  {.5f, -.5f, .5f},  {.5f, .5f, .5f},  {-.5f, .5f, .5f}};
  // Clockwise seen from outside, so that cross(b - a, c - a) points out.
  t = {0, 2, 1, 0, 3, 2,   // -z
       4, 5, 6, 4, 6, 7,   // +z
       0, 1, 5, 0, 5, 4,   // -y
       3, 6, 2, 3, 7, 6,   // +y
       0, 4, 7, 0, 7, 3,   // -x
       1, 2, 6, 1, 6, 5};  // +x
}

// The layer matrix is shared by the whole process, so it is reset both before and after a test; a
// pair ignored in one test would otherwise still be ignored in the next.
class PhysicsTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Physics::ResetLayerCollisions();
    Time::fixed_delta_time = 0.02f;
    SceneManager::CreateScene("physics");
  }
  void TearDown() override {
    Physics::ResetLayerCollisions();
    EngineTest::TearDown();
  }
  // The frame time equals the fixed step, so n frames stand for n physics steps and 50 of them
  // make one second.
  void Steps(int n) { StepFrames(n, 0.02f); }

  GameObject* Object(const std::string& name, const Vec3& pos, int layer = 0) {
    GameObject* go = scene()->CreateObject(name);
    go->transform()->SetPosition(pos);
    go->SetLayer(layer);
    return go;
  }
  BoxCollider* Box(const std::string& name, const Vec3& pos, const Vec3& size, int layer = 0) {
    // The size is the full edge length, so a box reaches half of it to either side of its
    // position.
    auto* b = Object(name, pos, layer)->AddComponent<BoxCollider>();
    b->SetSize(size);
    return b;
  }
  // The top face lies at y = -0.5 + 0.5 = 0, so heights in the tests read directly as heights
  // above the floor. It spans -20 to 20 along x and z.
  GameObject* Floor() { return Box("floor", {0, -0.5f, 0}, {40, 1, 40})->gameObject(); }
};

// ---- rays ---------------------------------------------------------------------

TEST_F(PhysicsTest, RayHitsEachColliderKindAtItsSurface) {
  struct Case {
    const char* kind;
    // Adds the collider, and where needed a scale, to an object already placed at x = 3.
    std::function<void(GameObject*)> make;
  };
  const std::vector<Case> cases = {
      {"box", [](GameObject* g) { g->AddComponent<BoxCollider>()->SetSize({2, 2, 2}); }},
      {"sphere", [](GameObject* g) { g->AddComponent<SphereCollider>()->SetRadius(1.f); }},
      {"capsule",
       [](GameObject* g) {
         auto* c = g->AddComponent<CapsuleCollider>();
         // The height includes the round ends: 2 in total reaches y = 1, while the sides stand at
         // 0.5 from the axis.
         c->SetRadius(0.5f);
         c->SetHeight(2.f);
       }},
      {"mesh",
       [](GameObject* g) {
         std::vector<Vec3> v;
         std::vector<int> t;
         CubeMesh(v, t);
         // Scaling the unit cube by 2 gives it the same extent as the box case, so the same
         // expected numbers hold and the mesh's scaling is tested too.
         g->transform()->SetLocalScale({2, 2, 2});
         g->AddComponent<MeshCollider>()->SetMesh(v, t);
       }},
      {"convex mesh",
       [](GameObject* g) {
         std::vector<Vec3> v;
         std::vector<int> t;
         CubeMesh(v, t);
         g->transform()->SetLocalScale({2, 2, 2});
         auto* m = g->AddComponent<MeshCollider>();
         m->SetConvex(true);
         m->SetMesh(v, t);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // A scene of its own for each kind, so that the rays meet just this shape.
    SceneManager::CreateScene(c.kind);
    GameObject* go = Object(c.kind, {3, 0, 0});
    c.make(go);
    // Every shape reaches y = 1 on its axis.
    RaycastHit hit;
    // The direction has length 2 on purpose: the distance must come back in world units, 5 - 1 =
    // 4, and not as a multiple of the vector given.
    ASSERT_TRUE(Physics::Raycast({3, 5, 0}, {0, -2, 0}, hit, 10.f));
    EXPECT_EQ(hit.collider->gameObject(), go);
    EXPECT_NEAR(hit.point.y, 1.f, 0.01f);
    EXPECT_NEAR(hit.distance, 4.f, 0.01f);
    EXPECT_NEAR(hit.normal.y, 1.f, 0.01f);
    // Too short, or pointing away.
    EXPECT_FALSE(Physics::Raycast({3, 5, 0}, vec3::down, hit, 3.9f));
    EXPECT_FALSE(Physics::Raycast({3, 5, 0}, vec3::up, hit, 10.f));
    // From the side, the sphere and capsule are round.
    ASSERT_TRUE(Physics::Raycast({-5, 0, 0}, vec3::right, hit));
    // At mid-height the capsule shows its radius, 0.5, and is hit at x = 2.5; the other kinds
    // reach 1 and are hit at x = 2.
    float side = std::string(c.kind) == "capsule" ? 0.5f : 1.f;
    EXPECT_NEAR(hit.point.x, 3.f - side, 0.01f);
    EXPECT_NEAR(hit.normal.x, -1.f, 0.01f);
  }
}

// Random rays against turned shapes agree with the shapes' own geometry
// (their closest-point queries): a hit lies on the surface with the ray
// outside just before it, a miss never passes through the inside.
TEST_F(PhysicsTest, RaysAgreeWithTheShapesGeometry) {
  // A fixed seed gives the same rays in each run, so a failure can be repeated.
  Random::InitState(99);
  const Vec3 center(1, 2, 3);
  for (int kind = 0; kind < 4; ++kind) {
    SCOPED_TRACE(kind);
    SceneManager::CreateScene("rays");
    GameObject* go = Object("shape", center);
    go->transform()->SetRotation(Euler(20, 30, 40));
    Collider* c = nullptr;
    if (kind == 0) {
      // An uneven scale on a sphere leaves it round, with the largest factor applied to its
      // radius. The ray test and ClosestPoint have to agree on that.
      go->transform()->SetLocalScale({1, 0.5f, 2});
      c = go->AddComponent<SphereCollider>();
    } else if (kind == 1) {
      auto* box = go->AddComponent<BoxCollider>();
      box->SetSize({1, 2, 3});
      c = box;
    } else {
      auto* cap = go->AddComponent<CapsuleCollider>();
      cap->SetHeight(3.f);
      // Directions 0 and 1 lay the capsule's axis along local x and y before the object's
      // rotation.
      cap->SetDirection(kind == 2 ? 0 : 1);
      c = cap;
    }
    // ClosestPoint gives back a point inside the shape unchanged, so a distance of nearly zero
    // means inside.
    auto inside = [&](const Vec3& p) { return Distance(c->ClosestPoint(p), p) < 1e-6f; };
    int hits = 0;
    for (int i = 0; i < 600; ++i) {
      // Starts lie within 5 of the centre along each axis and aims within 2 of it, which yields a
      // mix of hits, near misses and starts inside the shape.
      Vec3 from(Random::Range(-4.f, 6.f), Random::Range(-3.f, 7.f), Random::Range(-2.f, 8.f));
      Vec3 toward = center + Vec3(Random::Range(-2.f, 2.f), Random::Range(-2.f, 2.f), Random::Range(-2.f, 2.f));
      Vec3 dir = SafeNormalize(toward - from);
      // A ray that starts inside passes through the shape, so neither the hit check nor the miss
      // check below would apply to it.
      if (inside(from)) continue;
      RaycastHit hit;
      if (Physics::Raycast(from, dir, hit, 20.f)) {
        ++hits;
        // Stepping 0.01 out along the normal and asking for the closest point must lead back to
        // the hit. This tests the normal as well as the point: one pointing inwards would leave
        // the probe inside, 0.01 away from the hit.
        ASSERT_NEAR(Distance(c->ClosestPoint(hit.point + hit.normal * 0.01f), hit.point), 0.f, 2e-3f);
        ASSERT_FALSE(inside(hit.point - dir * 2e-3f));
        ASSERT_NEAR(Distance(hit.point, from + dir * hit.distance), 0.f, 1e-4f);
        ASSERT_LT(glm::dot(hit.normal, dir), 0.f);  // faces the ray
      } else {
        // Walks the missed ray in steps of 0.01. A start is at most 5 * sqrt(3), about 8.7, from
        // the centre and no shape reaches 2 from it, so 15 goes right past.
        for (float t = 0.f; t < 15.f; t += 0.01f) ASSERT_FALSE(inside(from + dir * t)) << t;
      }
    }
    // Guards against a pass without substance, in which nearly all rays miss and the surface
    // checks hardly run.
    EXPECT_GT(hits, 100);
  }
}

TEST_F(PhysicsTest, RayStartingInsideAConvexColliderPassesThroughIt) {
  Floor();
  Object("ball", {0, 1, 0})->AddComponent<SphereCollider>()->SetRadius(0.5f);
  RaycastHit hit;
  // The start is the ball's centre. Its own surface half a unit below is not reported, and the ray
  // goes on to the floor at y = 0.
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, vec3::down, hit, 5.f));
  EXPECT_EQ(hit.collider->gameObject()->name, "floor");
  EXPECT_NEAR(hit.point.y, 0.f, 0.01f);
}

TEST_F(PhysicsTest, LayerMasksAndTriggersFilterRays) {
  Box("low", {0, 0, 0}, {2, 1, 2}, 9);                     // top at 0.5
  Box("zone", {0, 2, 0}, {2, 1, 2}, 4)->SetTrigger(true);  // top at 2.5
  Box("high", {0, 4, 0}, {2, 1, 2}, 14);                   // top at 4.5
  struct Case {
    int mask;
    QueryTriggers triggers;
    // The topmost box that the mask and trigger setting let through, since the ray comes from
    // above.
    const char* expect;  // "" for no hit
  };
  const std::vector<Case> cases = {
      {kAllLayers, QueryTriggers::Collide, "high"},
      {kAllLayers & ~(1 << 14), QueryTriggers::Collide, "zone"},
      {kAllLayers & ~(1 << 14), QueryTriggers::Ignore, "low"},
      {1 << 4, QueryTriggers::Ignore, ""},
      {1 << 4, QueryTriggers::Collide, "zone"},
      {1 << 9, QueryTriggers::Collide, "low"},
      {0, QueryTriggers::Collide, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("mask ") + std::to_string(c.mask) + " expect " + c.expect);
    RaycastHit hit;
    bool found = Physics::Raycast({0, 10, 0}, vec3::down, hit, 20.f, c.mask, c.triggers);
    // The first character is zero just for the empty string, which stands for no hit.
    EXPECT_EQ(found, *c.expect != 0);
    if (found) {
      EXPECT_EQ(hit.collider->gameObject()->name, c.expect);
    }
  }
  // All hits, nearest first, once per collider.
  auto all = Physics::RaycastAll({0, 10, 0}, vec3::down, 20.f, kAllLayers, QueryTriggers::Ignore);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].collider->gameObject()->name, "high");
  // From y = 10 to the tops at 4.5 and 0.5 the distances are 5.5 and 9.5; the trigger between them
  // is left out.
  EXPECT_NEAR(all[0].distance, 5.5f, 0.01f);
  EXPECT_EQ(all[1].collider->gameObject()->name, "low");
  EXPECT_NEAR(all[1].distance, 9.5f, 0.01f);
  // With the mask and trigger arguments left at their defaults, the trigger box counts too.
  EXPECT_EQ(Physics::RaycastAll({0, 10, 0}, vec3::down, 20.f).size(), 3u);
}

TEST_F(PhysicsTest, MeshRayHitsEachTriangleFrontOnce) {
  std::vector<Vec3> v;
  std::vector<int> t;
  CubeMesh(v, t);
  Object("crate", {0, 0, 0})->AddComponent<MeshCollider>()->SetMesh(v, t);
  // A concave mesh is hollow: from inside, the faces are seen from behind.
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, vec3::up, hit, 5.f));
  // The ray runs through the diagonal shared by the two top triangles, yet must give a single hit.
  // The bottom face is met from behind and adds none.
  auto all = Physics::RaycastAll({0, 5, 0}, vec3::down, 10.f);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_NEAR(all[0].point.y, 0.5f, 1e-3f);
}

// A bumpy ground of 2 x 24 x 24 triangles, as generated terrain is made.
void HillMesh(std::vector<Vec3>& v, std::vector<int>& t) {
  // A grid of 25 x 25 vertices, one unit apart, with heights between -1 and 1. Both vectors are
  // appended to, so they have to come in empty for the indices to match.
  constexpr int n = 24;
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i)
      v.emplace_back(static_cast<float>(i), std::sin(0.7f * static_cast<float>(i)) * std::cos(0.4f * static_cast<float>(j)),
                     static_cast<float>(j));
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      // The four corners of a grid cell: a and b on row j, c and d on the next row. The first cell
      // is 0, 1, 25, 26, and its triangles (0, 25, 1) and (1, 25, 26) are wound to face up,
      // towards the rays from above.
      const int a = j * (n + 1) + i, b = a + 1, c = a + n + 1, d = c + 1;
      t.insert(t.end(), {a, c, b, b, c, d});
    }
}

TEST_F(PhysicsTest, AConcaveMeshTakesBackItsKeptTreeOnlyWhenTheTreeFitsIt) {
  std::vector<Vec3> v;
  std::vector<int> t;
  HillMesh(v, t);
  auto* built = Object("built", {0, 0, 0})->AddComponent<MeshCollider>();
  built->SetMesh(v, t);
  EXPECT_FALSE(built->uses_kept_tree());
  // The tree as bytes, which a later SetMesh with the same mesh can take instead of building one.
  const std::vector<uint8_t> tree = built->KeptTree();
  ASSERT_FALSE(tree.empty());
  // Each ray down meets the one mesh at the same point, whichever tree it has.
  auto heights = [&](MeshCollider* mesh) {
    // Samples 14 x 11 points of the ground from y = 5. The collider check makes sure that the
    // answer comes from the mesh under test and not from another one in the same place.
    std::vector<float> out;
    for (float x = 0.3f; x < 24.f; x += 1.7f)
      for (float z = 0.2f; z < 24.f; z += 2.3f) {
        RaycastHit hit;
        EXPECT_TRUE(Physics::Raycast({x, 5, z}, vec3::down, hit, 10.f));
        EXPECT_EQ(hit.collider, mesh);
        out.push_back(hit.point.y);
      }
    return out;
  };
  const std::vector<float> expected = heights(built);
  // Both meshes lie in the same place, so the first has to be out of the queries before the second
  // is measured.
  built->SetEnabled(false);

  auto* kept = Object("kept", {0, 0, 0})->AddComponent<MeshCollider>();
  kept->SetMesh(v, t, tree);
  EXPECT_TRUE(kept->uses_kept_tree());
  // Compared exactly, without a tolerance: the tree decides which triangles are looked at, not
  // where a ray meets them.
  EXPECT_EQ(heights(kept), expected);
  EXPECT_EQ(kept->KeptTree(), tree);

  // Damaged, cut short, of another mesh or of another scale: built anew, and just as right.
  auto with = [&](size_t at, uint8_t value) {
    // A copy of the good tree with one byte replaced, so a case differs from a valid tree in a
    // single spot.
    std::vector<uint8_t> bad = tree;
    bad[at] = value;
    return bad;
  };
  // Seven bytes fewer is less than one node, so the data ends in the middle of the last one.
  std::vector<uint8_t> short_tree(tree.begin(), tree.end() - 7);
  // After the head (five counts and twelve floats), 16 bytes per node; the last is a leaf.
  uint32_t nodes = 0;
  // The node count is the fourth of the five 4-byte counts, at byte 12. It is copied out because a
  // byte buffer need not be aligned for a uint32_t.
  std::memcpy(&nodes, tree.data() + 12, 4);
  // The head is 5 * 4 + 12 * 4 = 68 bytes, so node k begins at 68 + 16 * k.
  const size_t first_node = 68, last_node = first_node + (nodes - 1) * 16;
  // For the case where the tree itself is intact but one vertex is 3 higher than when it was made.
  std::vector<Vec3> moved = v;
  moved[5].y += 3.f;
  struct Case {
    const char* what;
    std::vector<uint8_t> tree;
    std::vector<Vec3> vertices;
    Vec3 scale;
  };
  // The first five cases spoil the tree; the last two keep it whole and change the mesh or the
  // scale instead. For the leaf, xor with 1 alters the byte whatever it held, where a fixed value
  // might happen to equal it.
  for (const Case& c : std::vector<Case>{
           {"cut short", short_tree, v, Vec3(1.f)},
           {"a box shrunk", with(first_node + 6 + 16, 0), v, Vec3(1.f)},
           {"a leaf for another triangle", with(last_node + 12, static_cast<uint8_t>(tree[last_node + 12] ^ 1)), v, Vec3(1.f)},
           {"an inner node's span", with(first_node + 12, 2), v, Vec3(1.f)},
           {"another version", with(4, 9), v, Vec3(1.f)},
           {"a moved vertex", tree, moved, Vec3(1.f)},
           {"another scale", tree, v, Vec3(2.f)},
       }) {
    SCOPED_TRACE(c.what);
    // The scale is set before the mesh, so the tree is offered to a collider that already has the
    // scale it must be checked against.
    kept->gameObject()->transform()->SetLocalScale(c.scale);
    kept->SetMesh(c.vertices, t, c.tree);
    RaycastHit hit;
    // The start at y = 5 clears the ground in all the cases: doubled, it rises to 2 at most, and
    // the moved vertex stays below 4.
    ASSERT_TRUE(Physics::Raycast({6.3f, 5, 6.2f}, vec3::down, hit, 10.f));
    EXPECT_FALSE(kept->uses_kept_tree());
    // A moved vertex or another scale changes the surface itself, so the recorded heights apply
    // just to the cases that kept both.
    if (c.vertices == v && c.scale == Vec3(1.f)) {
      EXPECT_EQ(heights(kept), expected);
    }
  }
}

TEST_F(PhysicsTest, DisabledAndInactiveCollidersAreOutOfEveryQuery) {
  Floor();
  BoxCollider* off = Box("off", {0, 2, 0}, {1, 1, 1});
  BoxCollider* hidden = Box("hidden", {0, 4, 0}, {1, 1, 1});
  // Two ways out of the queries: the component switched off, or its whole object made inactive.
  off->SetEnabled(false);
  hidden->gameObject()->SetActive(false);
  // A parent going inactive takes its children's colliders along.
  GameObject* parent = Object("parent", {0, 0, 0});
  BoxCollider* child = Box("child", {0, 6, 0}, {1, 1, 1});
  child->transform()->SetParent(parent->transform());
  parent->SetActive(false);

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, vec3::down, hit));
  EXPECT_EQ(hit.collider->gameObject()->name, "floor");
  EXPECT_EQ(Physics::RaycastAll({0, 10, 0}, vec3::down).size(), 1u);
  // The three overlap probes sit at the centres of the boxes taken out, where they would surely
  // find them.
  EXPECT_TRUE(Physics::OverlapSphere({0, 2, 0}, 0.4f).empty());
  EXPECT_TRUE(Physics::OverlapBox({0, 4, 0}, {0.4f, 0.4f, 0.4f}).empty());
  EXPECT_TRUE(Physics::OverlapSphere({0, 6, 0}, 0.4f).empty());

  // Turned back on, they are found again.
  off->SetEnabled(true);
  parent->SetActive(true);
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, vec3::down, hit));
  EXPECT_EQ(hit.collider->gameObject()->name, "child");
  // The child, "off" and the floor; "hidden" was not activated again.
  EXPECT_EQ(Physics::RaycastAll({0, 10, 0}, vec3::down).size(), 3u);
}

TEST_F(PhysicsTest, QueriesSeeTransformsMovedSinceTheLastStep) {
  BoxCollider* b = Box("crate", {0, 0, 0}, {1, 1, 1});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, vec3::down, hit));
  // No step follows, so the query itself has to notice the new position.
  b->transform()->SetPosition({5, 1, 0});
  EXPECT_FALSE(Physics::Raycast({0, 10, 0}, vec3::down, hit));
  ASSERT_TRUE(Physics::Raycast({5, 10, 0}, vec3::down, hit));
  EXPECT_NEAR(hit.point.y, 1.5f, 0.01f);
  // Scale and size changes reshape it.
  b->transform()->SetLocalScale({1, 4, 1});
  ASSERT_TRUE(Physics::Raycast({5, 10, 0}, vec3::down, hit));
  // Height 1 scaled by 4 reaches 2 above the centre at y = 1. With the size doubled below it
  // reaches 4 above it, to y = 5.
  EXPECT_NEAR(hit.point.y, 3.f, 0.01f);
  b->SetSize({1, 2, 1});
  ASSERT_TRUE(Physics::Raycast({5, 10, 0}, vec3::down, hit));
  EXPECT_NEAR(hit.point.y, 5.f, 0.01f);
  // Moving a parent carries the collider along.
  GameObject* cart = Object("cart", {0, 0, 0});
  b->transform()->SetParent(cart->transform());
  // The box keeps its world place when parented, at x = 5, so moving the cart by -5 brings it to x
  // = 0.
  cart->transform()->SetPosition({-5, 0, 0});
  EXPECT_FALSE(Physics::Raycast({5, 10, 0}, vec3::down, hit));
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, vec3::down, hit));
  EXPECT_EQ(hit.collider, b);
}

TEST_F(PhysicsTest, ManyCollidersMovedDisabledOrAddedStayCorrect) {
  // Enough colliders that rays go through the packed tree.
  std::vector<BoxCollider*> boxes;
  for (int i = 0; i < 300; ++i)
    boxes.push_back(Box("b" + std::to_string(i), {static_cast<float>(i % 20) * 3, 0, static_cast<float>(i / 20) * 3},
                        {1, 1, 1}));
  // Name of the first collider below (x, 10, z), or an empty string where the ray meets nothing.
  auto top_at = [](float x, float z) -> std::string {
    RaycastHit hit;
    return Physics::Raycast({x, 10, z}, vec3::down, hit, 20.f) ? hit.collider->gameObject()->name : "";
  };
  // Box i stands at column i % 20 and row i / 20, three units apart: 21 is column 1, row 1, so (3,
  // 3).
  EXPECT_EQ(top_at(3, 3), "b21");
  // Moved, disabled and destroyed: three neighbours leave their places in different ways, and box
  // 24 beside them must still be found.
  boxes[21]->transform()->SetPosition({100, 0, 100});
  boxes[22]->SetEnabled(false);
  Destroy(boxes[23]->gameObject());
  StepFrames(1, 0.02f);
  EXPECT_EQ(top_at(3, 3), "");
  EXPECT_EQ(top_at(100, 100), "b21");
  EXPECT_EQ(top_at(6, 3), "");
  EXPECT_EQ(top_at(9, 3), "");
  EXPECT_EQ(top_at(12, 3), "b24");
  for (int i = 0; i < 100; ++i) Box("new" + std::to_string(i), {-10, static_cast<float>(i), -10}, {1, 0.5f, 1});
  // The new boxes are stacked at y = 0 to 99 and are half a unit high. The ray starts at y = 10,
  // inside "new10", passes out of it and meets "new9" at 9.25.
  EXPECT_EQ(top_at(-10, -10), "new9");
  EXPECT_EQ(Physics::RaycastAll({-10, 200, -10}, vec3::down, 300.f).size(), 100u);
  // An entry switched off must come back at its old place, even after a hundred others were added.
  boxes[22]->SetEnabled(true);
  EXPECT_EQ(top_at(6, 3), "b22");
}

TEST_F(PhysicsTest, SphereCastTouchesFirstWhatTheSphereMeets) {
  Box("wall", {0, 0, 5}, {10, 10, 1}, 3);
  Box("post", {0, 0, -5}, {1, 1, 1});  // behind the start
  // The cast begins around this ball, and a collider overlapped at the start must not count as the
  // first hit.
  Object("ball", {0.f, 0.f, 0.f})->AddComponent<SphereCollider>()->SetRadius(0.3f);  // the caster's own
  RaycastHit hit;
  ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, vec3::forward, hit, 10.f));
  EXPECT_EQ(hit.collider->gameObject()->name, "wall");
  EXPECT_NEAR(hit.distance, 4.f, 0.02f);  // the sphere's front reaches the wall's face at z = 4.5
  // The point is where the surfaces touch, not the sphere's centre, which stands at z = 4 by then.
  EXPECT_NEAR(hit.point.z, 4.5f, 0.02f);
  EXPECT_NEAR(hit.normal.z, -1.f, 0.01f);
  EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 0.5f, vec3::forward, hit, 3.9f));
  EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 0.5f, vec3::forward, hit, 10.f, ~(1 << 3)));
  // Passing beside the wall's end.
  EXPECT_FALSE(Physics::SphereCast({5.6f, 0, 0}, 0.5f, vec3::forward, hit, 10.f));
  // The wall ends at x = 5. A sphere of radius 0.5 at 5.4 overlaps that edge by 0.1, while at 5.6
  // it passes with 0.1 to spare.
  EXPECT_TRUE(Physics::SphereCast({5.4f, 0, 0}, 0.5f, vec3::forward, hit, 10.f));
}

// ---- overlaps, bounds, closest points -----------------------------------------

TEST_F(PhysicsTest, OverlapsFindTouchingCollidersOnly) {
  Box("a", {0, 0, 0}, {1, 1, 1}, 2);
  Object("b", {3, 0, 0}, 3)->AddComponent<SphereCollider>()->SetRadius(0.5f);
  Box("t", {0, 0, 3}, {1, 1, 1}, 2)->SetTrigger(true);
  // Sorted, so the comparisons do not depend on the order in which an overlap reports its
  // colliders.
  auto names = [](const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (Collider* c : cs) out.push_back(c->gameObject()->name);
    std::sort(out.begin(), out.end());
    return out;
  };
  // Both surfaces are 1 away from the centre at x = 1.5, the box's face at 0.5 and the ball's side
  // at 2.5. A radius of 1.1 reaches them and 0.9 does not.
  EXPECT_EQ(names(Physics::OverlapSphere({1.5f, 0, 0}, 1.1f)), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(names(Physics::OverlapSphere({1.5f, 0, 0}, 0.9f)), (std::vector<std::string>{}));
  EXPECT_EQ(names(Physics::OverlapSphere({1.5f, 0, 0}, 1.1f, 1 << 3)), (std::vector<std::string>{"b"}));
  // OverlapBox takes half sizes: z runs from 0.4 to 2.6, just over the faces at 0.5 and 2.5. Read
  // as full sizes the box would touch neither.
  EXPECT_EQ(names(Physics::OverlapBox({0, 0, 1.5f}, {0.6f, 0.6f, 1.1f})), (std::vector<std::string>{"a", "t"}));
  EXPECT_EQ(names(Physics::OverlapBox({0, 0, 1.5f}, {0.6f, 0.6f, 1.1f}, QuatIdentity(), kAllLayers,
                                      QueryTriggers::Ignore)),
            (std::vector<std::string>{"a"}));
  // A thin box along x reaches both; turned to run along z it touches neither.
  EXPECT_EQ(names(Physics::OverlapBox({1.5f, 0, 0}, {1.9f, 0.1f, 0.1f}, Euler(0, 0, 0))),
            (std::vector<std::string>{"a", "b"}));
  // After the turn the probe covers x from 1.4 to 1.6, clear of the box that ends at 0.5 and the
  // ball that begins at 2.5.
  EXPECT_EQ(names(Physics::OverlapBox({1.5f, 0, 0}, {1.9f, 0.1f, 0.1f}, Euler(0, 90, 0))),
            (std::vector<std::string>{}));
}

TEST_F(PhysicsTest, BoundsAndClosestPointsFollowTheTransform) {
  BoxCollider* box = Box("box", {10, 0, 0}, {2, 1, 4});
  // The local centre lifts the box without moving its object: y runs from 0.5 to 1.5 while the
  // transform stays at 0.
  box->SetCenter({0, 1, 0});
  box->transform()->SetRotation(Euler(0, 90, 0));  // size along x becomes 4
  Bounds b = box->bounds();
  EXPECT_NEAR(b.center.x, 10.f, 1e-4f);
  EXPECT_NEAR(b.center.y, 1.f, 1e-4f);
  EXPECT_NEAR(b.size().x, 4.f, 1e-4f);
  EXPECT_NEAR(b.size().z, 2.f, 1e-4f);
  EXPECT_NEAR(b.min().y, 0.5f, 1e-4f);
  EXPECT_NEAR(b.max().x, 12.f, 1e-4f);
  // Inside: the point itself; outside: on the surface.
  EXPECT_EQ(box->ClosestPoint({10.5f, 1.2f, 0.5f}), Vec3(10.5f, 1.2f, 0.5f));
  Vec3 p = box->ClosestPoint({20, 1, 0});
  EXPECT_NEAR(p.x, 12.f, 1e-4f);
  // Measured against the axis-aligned bounds, whose top is at y = 1.5.
  EXPECT_NEAR(box->ClosestPointOnBounds({0, 5, 0}).y, 1.5f, 1e-4f);

  auto* cap = Object("cap", {0, 0, 0})->AddComponent<CapsuleCollider>();
  cap->SetHeight(3.f);
  cap->SetRadius(0.5f);
  // Direction 2 lays the capsule along z. Its height of 3 includes the caps, so it ends at z = 1.5
  // and its straight part runs from -1 to 1.
  cap->SetDirection(2);
  EXPECT_NEAR(cap->bounds().size().z, 3.f, 1e-4f);
  EXPECT_NEAR(cap->bounds().size().x, 1.f, 1e-4f);
  p = cap->ClosestPoint({0, 0, 10});
  EXPECT_NEAR(p.z, 1.5f, 1e-4f);
  // Beside the straight part the nearest point keeps its z and lies one radius from the axis.
  p = cap->ClosestPoint({3, 0, 0.5f});
  EXPECT_NEAR(p.x, 0.5f, 1e-4f);
  EXPECT_NEAR(p.z, 0.5f, 1e-4f);

  auto* ball = Object("ball", {0, 5, 0})->AddComponent<SphereCollider>();
  // The largest factor alone scales the radius: 0.5 * 3 = 1.5 in all directions, so x reaches 1.5
  // although its own scale is 1, and the top lies at 5 + 1.5 = 6.5.
  ball->transform()->SetLocalScale({1, 3, 2});
  EXPECT_NEAR(ball->bounds().extents.x, 1.5f, 1e-4f);
  EXPECT_NEAR(Distance(ball->ClosestPoint({0, 10, 0}), {0, 6.5f, 0}), 0.f, 1e-4f);

  std::vector<Vec3> v;
  std::vector<int> t;
  CubeMesh(v, t);
  auto* hull = Object("hull", {0, -10, 0})->AddComponent<MeshCollider>();
  hull->SetConvex(true);
  hull->SetMesh(v, t);
  // Inside a convex mesh the point comes back exactly as given, as with the other solid shapes.
  EXPECT_EQ(hull->ClosestPoint({0.1f, -10.2f, 0}), Vec3(0.1f, -10.2f, 0));
  p = hull->ClosestPoint({0, -10, 5});
  EXPECT_NEAR(p.z, 0.5f, 1e-3f);
  EXPECT_NEAR(hull->bounds().size().y, 1.f, 1e-4f);
}

TEST_F(PhysicsTest, CollidersAndBodiesComeFromTemplates) {
  // One template with four collider kinds, solid and trigger, on the root and on its children, so
  // a single body has to gather them from the whole hierarchy.
  const char* json = R"({
    "kind": "Template", "name": "deer", "layer": 8,
    "components": [
      {"type": "Rigidbody", "mass": 40, "use_gravity": false, "constraints": 112},
      {"type": "CapsuleCollider", "center": [0, 0.8, 0], "radius": 0.4, "height": 1.6, "friction": 0},
      {"type": "SphereCollider", "radius": 3, "is_trigger": true}
    ],
    "children": [{"name": "antlers", "position": [0, 1.8, 0.3],
                  "components": [{"type": "BoxCollider", "size": [0.8, 0.4, 0.2]}]},
                 {"name": "hull", "components": [{"type": "MeshCollider", "convex": true,
                   "vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0], [0, 0, 1]], "triangles": [0, 1, 2, 0, 2, 3]}]}]
  })";
  LoadReport report;
  AssetDatabase::Main().LoadJsonText(json, "deer.json", report);
  AssetDatabase::Main().Resolve(report);
  ASSERT_TRUE(report.ok());
  // Warnings count as a failure too, and the text of the first problem is printed to show which
  // field caused it.
  EXPECT_EQ(report.warning_count(), 0) << (report.problems().empty() ? "" : report.problems()[0].ToString());
  const Template* t = AssetDatabase::Main().Find<Template>("deer");
  ASSERT_NE(t, nullptr);
  GameObject* deer = t->Instantiate(*scene(), {10, 0, 0}, QuatIdentity());
  auto* body = deer->GetComponent<Rigidbody>();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->mass(), 40.f);
  EXPECT_TRUE(body->freeze_rotation());
  // The solid colliders make the body's shape; the trigger rides along.
  EXPECT_EQ(body->colliders().size(), 3u);
  auto* cap = deer->GetComponent<CapsuleCollider>();
  EXPECT_EQ(cap->friction(), 0.f);
  // The sphere is not among the three counted above (capsule, antlers' box and hull), but it still
  // names the body as its own.
  EXPECT_EQ(deer->GetComponent<SphereCollider>()->attached_rigidbody(), body);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({10, 5, 0.3f}, vec3::down, hit, 10.f, kAllLayers, QueryTriggers::Ignore));
  EXPECT_EQ(hit.collider->gameObject()->name, "antlers");
  // The antlers' centre is at y = 1.8 and half their height is 0.2. The ray runs at z = 0.3
  // because they sit that far forward.
  EXPECT_NEAR(hit.point.y, 2.f, 1e-3f);
  // The antlers' object keeps its own layer (0); the deer's is 8.
  ASSERT_TRUE(Physics::Raycast({10, 5, 0.3f}, vec3::down, hit, 10.f, 1 << 8, QueryTriggers::Ignore));
  EXPECT_EQ(hit.collider, cap);
  // The top cap's centre is at 0.8 + 0.8 - 0.4 = 1.2. At 0.3 off the axis a sphere of radius 0.4
  // still rises by sqrt(0.07), about 0.265, so the hit is near 1.465.
  EXPECT_NEAR(hit.point.y, 1.2f + std::sqrt(0.4f * 0.4f - 0.3f * 0.3f), 1e-3f);  // on the top cap, off its axis
  // With triggers let in, the sphere of radius 3 on the same layer is met first, at almost y = 3.
  ASSERT_TRUE(Physics::Raycast({10, 5, 0.3f}, vec3::down, hit, 10.f, 1 << 8));
  EXPECT_TRUE(hit.collider->is_trigger());
  EXPECT_FALSE(deer->FindChild("hull")->GetComponent<MeshCollider>()->vertices().empty());
}

// ---- simulation ---------------------------------------------------------------

TEST_F(PhysicsTest, CapsuleBodyFallsOntoTheFloorAndRests) {
  Floor();
  GameObject* player = Object("player", {0, 5, 0});
  auto* cap = player->AddComponent<CapsuleCollider>();
  // Raising the centre by 1 puts the object's origin at the capsule's feet, so a resting player
  // stands at y = 0.
  cap->SetCenter({0, 1, 0});
  auto* body = player->AddComponent<Rigidbody>();
  body->SetFreezeRotation(true);
  Steps(25);  // half a second: still in the air, falling
  // It must have fallen more than 1 without having landed; a gravity near 9.8 would bring it to
  // about 3.8 at a speed close to 4.9.
  EXPECT_LT(player->transform()->position().y, 4.f);
  EXPECT_GT(player->transform()->position().y, 1.f);
  EXPECT_LT(body->velocity().y, -3.f);
  // Four more seconds, ample time to land and settle.
  Steps(200);
  EXPECT_NEAR(player->transform()->position().y, 0.f, 0.03f);
  EXPECT_NEAR(body->velocity().y, 0.f, 0.05f);
  // An upright capsule on its round end would tip over easily; the frozen rotation keeps it
  // standing.
  EXPECT_NEAR(Angle(player->transform()->rotation(), QuatIdentity()), 0.f, 0.01f);
  // The probe ray from the capsule's middle sees the floor, not the capsule.
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(player->transform()->position() + Vec3(0, 1, 0), vec3::down, hit, 2.f));
  EXPECT_EQ(hit.collider->gameObject()->name, "floor");
}

// Drives its body the way characters do: velocity set every step, with its
// own gravity, turned by MoveRotation.
class Walker : public Component {
 public:
  Vec3 move{0.f};
  // Vertical speed is kept here because SetVelocity below replaces the body's whole velocity in
  // each step.
  float fall = 0.f;
  void FixedUpdate() override {
    auto* rb = GetComponent<Rigidbody>();
    // Falls faster by 40 * 0.02 = 0.8 per step, held at -20, which it would reach after 25 steps.
    fall = std::max(fall - 40.f * Time::fixed_delta_time, -20.f);
    RaycastHit hit;
    // The ray starts 1 above the feet and reaches 0.1 below them. It begins inside the walker's
    // own capsule, which it passes through, so a hit means ground.
    bool grounded = Physics::Raycast(transform()->position() + Vec3(0, 1, 0), vec3::down, hit, 1.1f);
    if (grounded) fall = 0.f;
    rb->SetVelocity(move + Vec3(0, fall, 0));
    rb->MoveRotation(LookRotation(move));
  }
};

TEST_F(PhysicsTest, VelocityDrivenCapsuleWalksUntilAWallStopsIt) {
  Floor();
  Box("wall", {0, 1.5f, 5}, {10, 3, 1});
  GameObject* go = Object("walker", {0, 0.2f, 0});
  auto* capsule = go->AddComponent<CapsuleCollider>();
  capsule->SetCenter({0, 1, 0});
  auto* rb = go->AddComponent<Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetFreezeRotation(true);
  auto* walker = go->AddComponent<Walker>();
  // At 4 per second along z it reaches the wall after about one second, having gone 1 along x by
  // then.
  walker->move = Vec3(1, 0, 4);  // mostly toward the wall
  Steps(150);                    // 3 s: it would be 12 m on
  Vec3 p = go->transform()->position();
  EXPECT_NEAR(p.z, 4.f, 0.05f);  // the wall's face at 4.5, less the radius
  EXPECT_NEAR(p.x, 1.f, 0.1f);   // held by friction once it reached the wall after 1 s
  EXPECT_NEAR(p.y, 0.f, 0.05f);  // on the floor
  EXPECT_NEAR(Angle(go->transform()->forward(), SafeNormalize(walker->move)), 0.f, 0.5f);

  // Without friction it slides along the wall.
  go->transform()->SetPosition({0, 0.2f, 0});
  // The walk is repeated from the start with just the friction changed: x now goes on for the full
  // 3 s at speed 1 and ends at 3, while z is held at 4 as before.
  capsule->SetFriction(0.f);
  Steps(150);
  p = go->transform()->position();
  EXPECT_NEAR(p.z, 4.f, 0.05f);
  EXPECT_NEAR(p.x, 3.f, 0.1f);
}

TEST_F(PhysicsTest, BodyMovesByVelocityAndByMovePosition) {
  GameObject* go = Object("mover", {0, 1, 0});
  go->AddComponent<SphereCollider>();
  auto* body = go->AddComponent<Rigidbody>();
  body->SetUseGravity(false);
  body->SetVelocity({2, 0, 0});
  Steps(50);
  // Two units per second for 50 * 0.02 = 1 s.
  EXPECT_NEAR(go->transform()->position().x, 2.f, 0.02f);
  EXPECT_NEAR(go->transform()->position().y, 1.f, 1e-4f);
  body->MovePosition({0, 3, 0});
  body->MoveRotation(Euler(0, 90, 0));
  Steps(1);
  // The target is reached within one step, however far away it is; here that is 2 units up and a
  // quarter turn.
  EXPECT_NEAR(go->transform()->position().y, 3.f, 1e-4f);
  EXPECT_NEAR(Angle(go->transform()->rotation(), Euler(0, 90, 0)), 0.f, 0.1f);
  // Setting the transform teleports it; queries see it there.
  go->transform()->SetPosition({-10, 1, 0});
  Steps(1);
  // The velocity of 2 along x outlives both the move and the teleport, so one step adds 2 * 0.02 =
  // 0.04.
  EXPECT_NEAR(go->transform()->position().x, -10.f + 0.04f, 1e-3f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({go->transform()->position().x, 5, 0}, vec3::down, hit));
  EXPECT_EQ(hit.collider->gameObject(), go);
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
  Floor();
  GameObject* pusher = Object("pusher", {-3, 0.5f, 0});
  pusher->AddComponent<BoxCollider>();
  pusher->AddComponent<Rigidbody>()->SetKinematic(true);
  GameObject* crate = Object("crate", {0, 0.5f, 0});
  crate->AddComponent<BoxCollider>();
  // Without rotation the crate slides ahead of the pusher instead of tumbling, which keeps its
  // position predictable.
  crate->AddComponent<Rigidbody>()->SetFreezeRotation(true);
  auto* kin = pusher->GetComponent<Rigidbody>();
  for (int i = 0; i < 100; ++i) {
    // The target is worked out anew from the present position: 100 steps of 0.04 carry the pusher
    // from x = -3 to 1.
    kin->MovePosition(pusher->transform()->position() + Vec3(0.04f, 0, 0));
    Steps(1);
  }
  EXPECT_NEAR(pusher->transform()->position().x, 1.f, 1e-3f);
  EXPECT_NEAR(pusher->transform()->position().y, 0.5f, 1e-4f);  // no gravity on it
  // Two half widths put the crate's centre near x = 2 when the pusher stops at 1; the bound leaves
  // a little slack.
  EXPECT_GT(crate->transform()->position().x, 1.8f);           // pushed ahead
}

TEST_F(PhysicsTest, ChildCollidersMoveWithTheirBody) {
  GameObject* root = Object("cart", {0, 10, 0});
  auto* body = root->AddComponent<Rigidbody>();
  body->SetUseGravity(false);
  GameObject* wheel = scene()->CreateObject("wheel", root);
  wheel->transform()->SetLocalPosition({2, 0, 0});
  wheel->AddComponent<SphereCollider>();
  // The wheel has no body of its own, so its collider belongs to the one on its parent, and a hit
  // on it reports that body.
  EXPECT_EQ(wheel->GetComponent<Collider>()->attached_rigidbody(), body);
  body->SetVelocity({0, -5, 0});
  Steps(50);
  // Only the root's body is driven, 5 down in one second; the wheel follows through the hierarchy
  // from y = 10 to 5.
  EXPECT_NEAR(wheel->transform()->position().y, 5.f, 0.05f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({2, 20, 0}, vec3::down, hit));
  EXPECT_EQ(hit.collider->gameObject(), wheel);
  EXPECT_EQ(hit.rigidbody(), body);
  EXPECT_NEAR(hit.point.y, wheel->transform()->position().y + 0.5f, 0.01f);
  // Without the body the collider is static again.
  body->SetEnabled(false);
  // Disabling the body alone must release the child's collider, which stays in place and can still
  // be found by rays.
  EXPECT_EQ(wheel->GetComponent<Collider>()->attached_rigidbody(), nullptr);
  EXPECT_TRUE(Physics::Raycast({2, 20, 0}, vec3::down, hit));
}

TEST_F(PhysicsTest, IgnoredLayerPairsDoNotCollide) {
  Box("water-blocker", {0, -0.5f, 0}, {10, 1, 10}, 14);
  GameObject* ball = Object("ball", {0, 2, 0}, 8);
  ball->AddComponent<SphereCollider>();
  ball->AddComponent<Rigidbody>();
  Physics::IgnoreLayerCollision(8, 14);
  // Asked in the other order, since an ignored pair holds both ways.
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(14, 8));
  Steps(50);
  // Had the pair collided, the ball would have come to rest at y = 0.5.
  EXPECT_LT(ball->transform()->position().y, 0.f);  // fell through
  // Queries still see the blocker.
  EXPECT_TRUE(Physics::Raycast({3, 5, 3}, vec3::down, 10.f, 1 << 14));
}

TEST_F(PhysicsTest, ChangingAStaticCollidersLayerAppliesTheMatrixToIt) {
  GameObject* floor = Floor();  // layer 0
  GameObject* ball = Object("ball", {0, 2, 0}, 8);
  ball->AddComponent<SphereCollider>();
  ball->AddComponent<Rigidbody>();
  // Has no effect at first, as the floor is on layer 0; it starts to count when the floor moves to
  // layer 14 below.
  Physics::IgnoreLayerCollision(8, 14);
  Steps(50);
  EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.05f);  // resting on the floor
  // The ball lies still by now, so the layer change alone has to drop the existing contact and set
  // it falling.
  floor->SetLayer(14);
  Steps(50);
  EXPECT_LT(ball->transform()->position().y, 0.f);
  // Query masks follow the change as well: the floor has left layer 0 and is found on 14. The ray
  // at (3, 3) is clear of the ball.
  EXPECT_FALSE(Physics::Raycast({3, 5, 3}, vec3::down, 10.f, 1 << 0));
  EXPECT_TRUE(Physics::Raycast({3, 5, 3}, vec3::down, 10.f, 1 << 14));
}

// ---- contacts -----------------------------------------------------------------

TEST_F(PhysicsTest, TriggerEnterAndExitOnceEachWhenABodyPassesThrough) {
  // The zone spans -1 to 1, so a ball of radius 0.25 touches it from x = -1.25 to 1.25. At speed 4
  // that is from about 0.7 s to 1.3 s, between the counts below.
  BoxCollider* zone = Box("zone", {0, 0, 0}, {2, 2, 2});
  zone->SetTrigger(true);
  auto* zone_log = zone->gameObject()->AddComponent<ContactLog>();
  GameObject* ball = Object("ball", {-4, 0, 0});
  ball->AddComponent<SphereCollider>()->SetRadius(0.25f);
  auto* body = ball->AddComponent<Rigidbody>();
  body->SetUseGravity(false);
  auto* ball_log = ball->AddComponent<ContactLog>();
  body->SetVelocity({4, 0, 0});
  Steps(25);  // x = -2: not yet in
  EXPECT_TRUE(zone_log->events.empty());
  Steps(25);  // x = 0: inside
  // Both sides are told, and the steps spent inside add no further events.
  EXPECT_EQ(zone_log->events, (std::vector<std::string>{"enter ball"}));
  EXPECT_EQ(ball_log->events, (std::vector<std::string>{"enter zone"}));
  Steps(50);  // x = 4: out again
  EXPECT_EQ(zone_log->events, (std::vector<std::string>{"enter ball", "exit ball"}));
  EXPECT_EQ(ball_log->events, (std::vector<std::string>{"enter zone", "exit zone"}));
  EXPECT_NEAR(ball->transform()->position().x, 4.f, 0.05f);  // a trigger does not block
}

TEST_F(PhysicsTest, TriggersIgnoreStaticCollidersAndDisabledOnes) {
  BoxCollider* zone = Box("zone", {0, 0, 0}, {4, 4, 4});
  zone->SetTrigger(true);
  auto* log = zone->gameObject()->AddComponent<ContactLog>();
  Box("rock", {0, 0, 0}, {1, 1, 1});  // static inside a static trigger: nothing
  GameObject* ball = Object("ball", {0, 0, 0});
  auto* sphere = ball->AddComponent<SphereCollider>();
  ball->AddComponent<Rigidbody>()->SetUseGravity(false);
  // Switched off before the first step, so the ball's presence must go unnoticed although it lies
  // in the middle of the zone.
  sphere->SetEnabled(false);
  Steps(5);
  EXPECT_TRUE(log->events.empty());
  sphere->SetEnabled(true);
  Steps(1);
  // Being switched on inside the zone counts as entering. The rock is still not listed, since
  // neither it nor the zone has a body.
  EXPECT_EQ(log->events, (std::vector<std::string>{"enter ball"}));
}

// Switches off every other collider that arrives in the same step.
class Bouncer : public Component {
 public:
  std::vector<std::string> events;
  // Plain pointers, so the list has to be cleared before one of these colliders is destroyed.
  std::vector<Collider*> guests;
  void OnTriggerEnter(Collider* other) override {
    events.push_back("enter " + other->gameObject()->name);
    // Changes colliders in the middle of contact delivery: an enter already due for a guest in
    // this step must be dropped once the guest is off.
    for (Collider* g : guests)
      if (g != other) g->SetEnabled(false);
  }
  void OnTriggerExit(Collider* other) override { events.push_back("exit " + other->gameObject()->name); }
};

TEST_F(PhysicsTest, CollidersLeavingDuringOrBetweenStepsEndTheirContactsSilently) {
  BoxCollider* zone = Box("zone", {0, 0, 0}, {4, 4, 4});
  zone->SetTrigger(true);
  auto* bouncer = zone->gameObject()->AddComponent<Bouncer>();
  std::vector<GameObject*> balls;
  for (int i = 0; i < 2; ++i) {
    GameObject* ball = Object("ball" + std::to_string(i), {static_cast<float>(i), 0, 0});
    bouncer->guests.push_back(ball->AddComponent<SphereCollider>());
    ball->AddComponent<Rigidbody>()->SetUseGravity(false);
    balls.push_back(ball);
  }
  Steps(1);
  // Whichever came first switched the other off before its turn.
  ASSERT_EQ(bouncer->events.size(), 1u);
  // The order of delivery is not fixed, so the test reads from the event which ball was first and
  // follows both from there.
  GameObject* first = bouncer->events[0] == "enter ball0" ? balls[0] : balls[1];
  GameObject* second = first == balls[0] ? balls[1] : balls[0];
  // Cleared before the destruction, as the later enter event would otherwise walk over the
  // destroyed ball's collider.
  bouncer->guests.clear();
  Destroy(first);
  Steps(2);
  EXPECT_EQ(bouncer->events.size(), 1u);  // no exit for a destroyed collider
  second->GetComponent<Collider>()->SetEnabled(true);
  Steps(1);
  // Its enter was dropped while it was off, so this is its first event, and it arrives as for a
  // newcomer.
  EXPECT_EQ(bouncer->events.back(), "enter " + second->name);
  second->SetActive(false);
  Steps(2);
  // Deactivating the object adds no exit either: the two events are the two enters.
  EXPECT_EQ(bouncer->events.size(), 2u);
}

TEST_F(PhysicsTest, CollisionEnterOncePerContactStart) {
  GameObject* floor = Floor();
  auto* floor_log = floor->AddComponent<ContactLog>();
  GameObject* ball = Object("ball", {0, 2, 0});
  ball->AddComponent<SphereCollider>();
  ball->AddComponent<Rigidbody>();
  auto* ball_log = ball->AddComponent<ContactLog>();
  // Two seconds, enough to fall 1.5 and lie on the floor for a while. The contact goes on through
  // those later steps, but just its start is reported, once to either side.
  Steps(100);
  EXPECT_EQ(floor_log->events, (std::vector<std::string>{"hit ball"}));
  EXPECT_EQ(ball_log->events, (std::vector<std::string>{"hit floor"}));
}

}  // namespace
