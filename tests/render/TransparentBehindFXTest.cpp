// See-through occluders: copies made once, swapped on the camera's side of
// the focus within the distance, never for materials without a colour.

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/RenderIndex.h"
#include "engine/render/RenderList.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "player/PlayerTestUtil.h"
#include "player/TheCamera.h"
#include "render/TransparentBehindFX.h"
#include "world/Selectable.h"

using namespace engine;
using namespace Kestrin;

namespace {

class TransparentBehindFXTest : public test::PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    bark.SetColor(Color{0.5f, 0.3f, 0.2f, 1.f});
    Floor();
    Player({0, 0, 0});
    CameraRig({0, 6, -8}, {0, 0, 0});  // looks along +z at the player
    Frame();
  }

  // A tree: trunk (bark) and crown (a colourless material) as children.
  TransparentBehindFX* Tree(const Vec3& pos, bool selectable = false, bool crown_shown = true) {
    scene()->BeginBuild();
    GameObject* go = scene()->CreateObject("Tree");
    go->transform()->SetPosition(pos);
    if (selectable) go->AddComponent<Selectable>();
    trunk = scene()->CreateObject("Trunk", go)->AddComponent<MeshRenderer>();
    trunk->SetSharedMaterial(&bark);
    crown = scene()->CreateObject("Crown", go)->AddComponent<MeshRenderer>();
    crown->materials = {&plain, &bark};
    crown->gameObject()->SetActive(crown_shown);
    auto* fx = go->AddComponent<TransparentBehindFX>();
    scene()->EndBuild();
    return fx;
  }

  Material bark{"standard"};
  Material plain{"vertex_color"};  // no "_Color"
  MeshRenderer* trunk = nullptr;
  MeshRenderer* crown = nullptr;
};

TEST_F(TransparentBehindFXTest, CopiesAlignWithTheSlotsAndSkipColourlessMaterials) {
  TransparentBehindFX* fx = Tree({0, 0, -2}, false, false);
  ASSERT_EQ(fx->materials.size(), 3u);  // trunk's slot, then the (hidden) crown's two
  ASSERT_EQ(fx->materials_transparent.size(), 3u);
  EXPECT_EQ(fx->materials[1], nullptr);
  EXPECT_EQ(fx->materials_transparent[1], nullptr);
  for (size_t i : {0u, 2u}) {
    Material* opaque = fx->materials[i];
    Material* clear = fx->materials_transparent[i];
    ASSERT_TRUE(opaque && clear);
    EXPECT_EQ(opaque, &bark);  // unfaded, it keeps batching with its kind
    EXPECT_FLOAT_EQ(clear->color().a, 0.5f);
    EXPECT_EQ(clear->render_queue(), 3000);
    EXPECT_EQ(clear->GetInt("_SrcBlend"), 5);
    EXPECT_EQ(clear->GetInt("_DstBlend"), 10);
  }
  EXPECT_EQ(bark.color().a, 1.f);  // the shared material is left alone
  EXPECT_NE(std::find(TransparentBehindFX::GetAll().begin(), TransparentBehindFX::GetAll().end(), fx),
            TransparentBehindFX::GetAll().end());
  Destroy(fx->gameObject());
  Frame();
  EXPECT_EQ(std::find(TransparentBehindFX::GetAll().begin(), TransparentBehindFX::GetAll().end(), fx),
            TransparentBehindFX::GetAll().end());
}

TEST_F(TransparentBehindFXTest, SeeThroughOnlyOnTheCameraSideWithinTheDistance) {
  struct Case {
    Vec3 pos;
    bool see_through;
  };
  const std::vector<Case> cases = {
      {{0, 0, -2}, true},    // between the camera and the player
      {{1, 0, -4.5f}, true},
      {{0, 0, -6}, false},   // too far from the player
      {{0, 0, 2}, false},    // behind the player
      {{3, 0, 0}, false},    // beside it: not on the camera's side
      {{0, 0, 0}, false},    // on the focus itself
  };
  for (const Case& c : cases) {
    TransparentBehindFX* fx = Tree(c.pos);
    EXPECT_EQ(fx->IsSeeThrough(), c.see_through) << c.pos.x << " " << c.pos.z;
    Seconds(0.3f);  // one test at 0.25 s
    const auto& want = c.see_through ? fx->materials_transparent : fx->materials;
    EXPECT_EQ(trunk->materials[0], want[0]);
    EXPECT_EQ(crown->materials[0], &plain);  // never swapped
    EXPECT_EQ(crown->materials[1], want[2]);
    Destroy(fx->gameObject());
    Frame();
  }
}

TEST_F(TransparentBehindFXTest, SwapsBackWhenTheFocusMovesAndWaitsWhileItsSelectableIsOff) {
  TransparentBehindFX* fx = Tree({0, 0, -2}, true);
  Seconds(0.3f);
  EXPECT_EQ(trunk->materials[0], fx->materials_transparent[0]);
  fx->transform()->SetPosition({0, 0, 3});
  Seconds(0.3f);
  EXPECT_EQ(trunk->materials[0], fx->materials[0]);

  fx->GetComponent<Selectable>()->SetActive(false);
  fx->transform()->SetPosition({0, 0, -2});
  Seconds(1.f);
  EXPECT_EQ(trunk->materials[0], fx->materials[0]);  // culled: no tests
  fx->GetComponent<Selectable>()->SetActive(true);
  Seconds(0.3f);
  EXPECT_EQ(trunk->materials[0], fx->materials_transparent[0]);
}

}  // namespace

namespace {

class LineOfSightTest : public TransparentBehindFXTest {
 protected:
  // A tree on the line of sight whose faded copy leaves its shadow to a twin on layer 31.
  TransparentBehindFX* ShadowedTree(Mesh* mesh, bool static_batching) {
    scene()->BeginBuild();
    GameObject* go = scene()->CreateObject("Tree");
    go->transform()->SetPosition({0, 0, -3});
    GameObject* model = scene()->CreateObject("Model", go);
    model->AddComponent<MeshFilter>()->SetMesh(mesh);
    auto* r = model->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(&bark);
    r->static_batching = static_batching;
    auto* fx = go->AddComponent<TransparentBehindFX>();
    fx->width = 2.f;
    fx->shadow_layer = 31;
    scene()->EndBuild();
    return fx;
  }
};

// With a width, only what stands on the line from the camera to the player
// fades; a faded tree keeps its shadow through an opaque twin on a layer the
// camera leaves out.
TEST_F(LineOfSightTest, OnlyTheLineOfSightFadesAndAFadedTreeStillCastsItsShadow) {
  auto cube = Mesh::CreatePrimitive(PrimitiveType::Box);
  struct Case {
    Vec3 pos;
    bool see_through;
  };
  const Case cases[] = {
      {{0, 0, -3}, true},      // between the camera and the player
      {{1.5f, 0, -4}, true},   // a little to the side
      {{4, 0, -3}, false},     // beside the line: stays
      {{-4, 0, -1}, false},
      {{0, 0, 3}, false},      // behind the player
  };
  for (const Case& c : cases) {
    TransparentBehindFX* fx = Tree(c.pos);
    fx->width = 2.f;
    EXPECT_EQ(fx->IsSeeThrough(), c.see_through) << c.pos.x << " " << c.pos.z;
    Destroy(fx->gameObject());
    Frame();
  }

  TransparentBehindFX* fx = ShadowedTree(cube.get(), false);
  GameObject* go = fx->gameObject();
  GameObject* model = go->FindChild("Model");
  auto* r = model->GetComponent<MeshRenderer>();
  GameObject* twin = model->FindChild("ShadowTwin");
  ASSERT_NE(twin, nullptr);
  EXPECT_FALSE(twin->active_self());
  Seconds(0.3f);
  ASSERT_TRUE(fx->IsFaded());
  EXPECT_TRUE(r->GetSharedMaterial()->IsTransparent());
  ASSERT_TRUE(twin->active_self());
  EXPECT_EQ(twin->layer(), 31);
  auto* tr = twin->GetComponent<MeshRenderer>();
  EXPECT_EQ(tr->GetSharedMaterial(), &bark);  // opaque: it casts
  EXPECT_TRUE(tr->cast_shadows);
  EXPECT_EQ(tr->GetMesh(), cube.get());
  // The caster list has the twin; a camera without layer 31 does not draw it.
  RenderList casters;
  casters.BuildShadowCasters(*RenderWorld::Current(), Frustum::FromMatrix(glm::orthoLH_NO(-20.f, 20.f, -20.f, 20.f, -50.f, 50.f)));
  EXPECT_EQ(casters.visible, 1);
  RenderList seen;
  Camera* cam = TheCamera::GetCamera();
  seen.Build(*RenderWorld::Current(), Frustum::FromMatrix(cam->ProjectionMatrix(16.f / 9.f) * cam->world_to_camera_matrix()),
             cam->transform()->position(), ~(1 << 31));
  ASSERT_EQ(seen.transparent.size(), 1u);
  EXPECT_TRUE(seen.opaque.empty() || seen.opaque[0].mesh != cube.get());

  // Off the line of sight: opaque again, the twin goes.
  go->transform()->SetPosition({5, 0, -3});
  Seconds(0.6f);
  EXPECT_FALSE(fx->IsFaded());
  EXPECT_FALSE(twin->active_self());
}

// The island's trees are statically batched: one that fades leaves its
// batch and is drawn see-through on its own, its twin casting the shadow.
TEST_F(LineOfSightTest, AStaticallyBatchedTreeLeavesItsBatchToFade) {
  auto cube = Mesh::CreatePrimitive(PrimitiveType::Box);
  TransparentBehindFX* fx = ShadowedTree(cube.get(), true);
  Camera* cam = TheCamera::GetCamera();
  auto plan = [&] {
    RenderList seen;
    seen.Build(*RenderWorld::Current(),
               Frustum::FromMatrix(cam->ProjectionMatrix(16.f / 9.f) * cam->world_to_camera_matrix()),
               cam->transform()->position(), ~(1 << 31));
    return seen;
  };
  plan();
  EXPECT_EQ(RenderWorld::Current()->index().batched_renderer_count(), 1u);
  Seconds(0.3f);
  ASSERT_TRUE(fx->IsFaded());
  RenderList seen = plan();
  EXPECT_EQ(RenderWorld::Current()->index().batched_renderer_count(), 0u);
  ASSERT_EQ(seen.transparent.size(), 1u);
  EXPECT_EQ(seen.transparent[0].mesh, cube.get());
  for (const DrawBatch& b : seen.opaque) EXPECT_NE(b.material, &bark);  // not also drawn opaque
}

}  // namespace
