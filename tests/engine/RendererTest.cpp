// The shared planning of every renderer, seen through the null back end and
// the draw lists themselves: culling, batching, draw order, shadow casters.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "TestUtil.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Environment.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderIndex.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/SceneManager.h"

using namespace engine;

namespace {

class RendererTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    SceneManager::CreateScene("r");
    cube = Mesh::CreatePrimitive(PrimitiveType::Box);
    ball = Mesh::CreatePrimitive(PrimitiveType::Sphere);
    red.SetColor(Color::Red());
    glass.SetRenderMode(RenderMode::Fade);
    GameObject* c = scene()->CreateObject("camera");
    camera = c->AddComponent<Camera>();
    camera->far_clip_plane = 100;
  }
  MeshRenderer* Add(Mesh* mesh, Material* m, const Vec3& pos) {
    GameObject* go = scene()->CreateObject("o");
    go->transform()->SetPosition(pos);
    go->AddComponent<MeshFilter>()->SetMesh(mesh);
    auto* r = go->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(m);
    return r;
  }
  const FrameStats& Render() {
    StepFrames(1);
    null.Render(scene(), 640, 480);
    return null.stats();
  }
  RenderList ListFromCamera() {
    RenderList list;
    Mat4 vp = camera->ProjectionMatrix(640.f / 480.f) * camera->world_to_camera_matrix();
    list.Build(*RenderWorld::Current(), Frustum::FromMatrix(vp), camera->transform()->position(), -1);
    return list;
  }

  NullRenderer null;
  std::unique_ptr<Mesh> cube, ball;
  Material plain, red, glass;
  Camera* camera = nullptr;
};

TEST_F(RendererTest, CopiesOfOneMeshShareOneDrawCallEachTintedWithItsMaterialsColour) {
  for (int i = 0; i < 300; ++i) Add(cube.get(), &plain, {static_cast<float>(i % 20) - 10.f, 0, 20.f + i / 20});
  const FrameStats& s = Render();
  EXPECT_EQ(s.visible_renderers, 300);
  EXPECT_EQ(s.instances, 300u);
  EXPECT_EQ(s.scene_draw_calls, 1);
  EXPECT_EQ(s.triangles, 300u * 12);

  // Another colour joins the draw; another mesh or a material that draws
  // otherwise (cut out) does not.
  for (int i = 0; i < 50; ++i) Add(cube.get(), &red, {0, 2, 30.f + i});
  for (int i = 0; i < 50; ++i) Add(ball.get(), &red, {0, -2, 30.f + i});
  Material holes;
  holes.SetRenderMode(RenderMode::Cutout);
  for (int i = 0; i < 5; ++i) Add(cube.get(), &holes, {0, 4, 30.f + i});
  EXPECT_EQ(Render().scene_draw_calls, 3);
  EXPECT_EQ(Render().draw_calls, 3);  // no sun, no shadow pass

  RenderList list = ListFromCamera();
  ASSERT_EQ(list.tints.size(), list.matrices.size());
  int red_cubes = 0, white_cubes = 0;
  for (const DrawBatch& b : list.opaque) {
    if (b.mesh != cube.get() || b.material == &holes) continue;
    EXPECT_EQ(b.count, 350u);
    for (uint32_t i = 0; i < b.count; ++i) {
      const Color& tint = list.tints[b.first + i];
      // The red ones are the row at y = 2.
      EXPECT_EQ(tint, list.matrices[b.first + i][3].y == 2.f ? Color::Red() : Color::White());
      ++(tint == Color::Red() ? red_cubes : white_cubes);
    }
  }
  EXPECT_EQ(red_cubes, 50);
  EXPECT_EQ(white_cubes, 300);
}

TEST_F(RendererTest, OnlyWhatTheCameraSeesIsDrawn) {
  Add(cube.get(), &plain, {0, 0, 10});
  Add(cube.get(), &plain, {0, 0, -10});   // behind
  Add(cube.get(), &plain, {0, 0, 200});   // past the far plane
  Add(cube.get(), &plain, {100, 0, 10});  // far to the side
  MeshRenderer* off = Add(cube.get(), &plain, {0, 1, 10});
  MeshRenderer* hidden = Add(cube.get(), &plain, {0, 2, 10});
  MeshRenderer* other_layer = Add(cube.get(), &plain, {0, 3, 10});
  off->SetEnabled(false);
  hidden->gameObject()->SetActive(false);
  other_layer->gameObject()->SetLayer(5);
  camera->culling_mask = ~(1 << 5);
  const FrameStats& s = Render();
  EXPECT_EQ(s.visible_renderers, 1);
  EXPECT_EQ(s.culled_renderers, 3);
  EXPECT_EQ(s.instances, 1u);
  // A big object whose centre is out of view but which reaches into it is drawn.
  Add(cube.get(), &plain, {30, 0, 10})->transform()->SetLocalScale({50, 1, 1});
  EXPECT_EQ(Render().visible_renderers, 2);
}

TEST_F(RendererTest, TransparentObjectsComeAfterOpaqueOnesBackToFront) {
  Material glass2;  // blends otherwise
  glass2.SetRenderMode(RenderMode::Transparent);
  Material tinted;  // the same glass but for its colour
  tinted.SetRenderMode(RenderMode::Fade);
  tinted.SetColor({1.f, 0.f, 0.f, 0.5f});
  Material late;
  late.SetRenderMode(RenderMode::Fade);
  late.SetRenderQueue(3100);
  Add(cube.get(), &glass, {0, 0, 5});
  Add(cube.get(), &glass, {0, 0, 15});
  Add(cube.get(), &glass2, {0, 0, 10});
  Add(cube.get(), &tinted, {0, 0, 12});
  Add(cube.get(), &late, {0, 0, 2});
  Add(cube.get(), &plain, {0, 0, 30});
  StepFrames(1);
  RenderList list = ListFromCamera();
  ASSERT_EQ(list.opaque.size(), 1u);
  // 15 and 12 draw alike but for colour and are neighbours in the order: one batch.
  ASSERT_EQ(list.transparent.size(), 4u);
  std::vector<float> z;
  std::vector<const Material*> mats;
  for (const DrawBatch& b : list.transparent) {
    mats.push_back(b.material);
    for (uint32_t i = 0; i < b.count; ++i) z.push_back(list.matrices[b.first + i][3].z);
  }
  EXPECT_EQ(z, (std::vector<float>{15, 12, 10, 5, 2}));
  EXPECT_EQ(mats, (std::vector<const Material*>{&glass, &glass2, &glass, &late}));
  EXPECT_EQ(list.transparent[0].count, 2u);
  EXPECT_EQ(list.tints[list.transparent[0].first + 1], (Color{1.f, 0.f, 0.f, 0.5f}));
}

TEST_F(RendererTest, MaterialSlotsDrawSubMeshesAndTheLastOneRepeats) {
  Mesh two("two");
  two.SetVertices({{0, 0, 5}, {0, 1, 5}, {1, 0, 5}, {0, 0, 6}, {0, 1, 6}, {1, 0, 6}});
  two.SetTriangles({0, 1, 2}, 0);
  two.SetTriangles({3, 4, 5}, 1);
  MeshRenderer* r = Add(&two, &plain, {0, 0, 0});
  r->materials = {&plain, &red, &glass};
  StepFrames(1);
  RenderList list = ListFromCamera();
  ASSERT_EQ(list.opaque.size(), 2u);
  ASSERT_EQ(list.transparent.size(), 1u);
  EXPECT_EQ(list.transparent[0].submesh, 1);
  EXPECT_EQ(list.opaque[0].material == &red ? list.opaque[0].submesh : list.opaque[1].submesh, 1);

  // A broken mesh is left out rather than drawn out of bounds.
  two.SetTriangles({0, 1, 9}, 0);
  EXPECT_EQ(Render().instances, 0u);
}

TEST_F(RendererTest, TheSunCastsShadowsFromOpaqueCastersUnlessTurnedOff) {
  camera->transform()->SetPosition({0, 10, -10});
  camera->transform()->SetEulerAngles({40, 0, 0});
  Add(cube.get(), &plain, {0, 0, 5})->transform()->SetLocalScale({40, 0.1f, 40});
  Add(cube.get(), &plain, {0, 1, 2});
  Add(ball.get(), &plain, {2, 1, 2});
  Add(ball.get(), &glass, {-2, 1, 2});                   // transparent: casts nothing
  Add(ball.get(), &red, {4, 1, 2})->cast_shadows = false;  // asked not to
  EXPECT_EQ(Render().shadow_draw_calls, 0);  // no light yet

  GameObject* sun_go = scene()->CreateObject("sun");
  sun_go->transform()->SetEulerAngles({50, 30, 0});
  Light* sun = sun_go->AddComponent<Light>();
  const FrameStats& s = Render();
  EXPECT_EQ(s.shadow_casters, 3);
  EXPECT_EQ(s.shadow_draw_calls, 2);  // by mesh: cubes, spheres
  EXPECT_EQ(s.scene_draw_calls, 3);   // the red sphere is drawn with the plain ones
  EXPECT_EQ(s.draw_calls, 5);

  for (auto off : {+[](Light* l) { l->shadow_strength = 0; }, +[](Light* l) { l->shadows = LightShadows::None; },
                   +[](Light* l) { l->light_type = LightType::Point; }}) {
    off(sun);
    EXPECT_EQ(Render().shadow_draw_calls, 0);
    sun->shadow_strength = 1;
    sun->shadows = LightShadows::Soft;
    sun->light_type = LightType::Directional;
    EXPECT_EQ(Render().shadow_draw_calls, 2);
  }
  RenderWorld::Current()->settings.shadow_distance = 0;
  EXPECT_EQ(Render().shadow_draw_calls, 0);
}

TEST_F(RendererTest, NoCameraDrawsNothingAndEnvironmentSetsTheScenesLighting) {
  Add(cube.get(), &plain, {0, 0, 10});
  camera->SetEnabled(false);
  const FrameStats& s = Render();
  EXPECT_EQ(s.cameras, 0);
  EXPECT_EQ(s.draw_calls, 0);

  scene()->BeginBuild();
  auto* env = scene()->CreateObject("env")->AddComponent<Environment>();
  env->settings.fog = true;
  env->settings.ambient_intensity = 0.25f;
  EXPECT_FALSE(RenderSettings::Current().fog);
  scene()->EndBuild();
  EXPECT_TRUE(RenderSettings::Current().fog);
  EXPECT_EQ(RenderSettings::Current().ambient_intensity, 0.25f);
  EXPECT_TRUE(Renderer::Main().IsNull());
}

TEST_F(RendererTest, RenderersAreCulledWhereTheyAreAfterMovingOrChangingShape) {
  MeshRenderer* r = Add(cube.get(), &plain, {0, 0, 10});
  EXPECT_EQ(Render().visible_renderers, 1);
  r->transform()->SetPosition({0, 0, -10});
  EXPECT_EQ(Render().visible_renderers, 0);
  // Moved by its parent, from far away into view.
  GameObject* parent = scene()->CreateObject("parent");
  parent->transform()->SetPosition({-400, 0, 0});
  r->transform()->SetParent(parent->transform());
  EXPECT_EQ(Render().visible_renderers, 0);
  parent->transform()->SetPosition({-400, 0, 20});
  EXPECT_EQ(Render().visible_renderers, 1);

  // Its mesh swapped for one far off, then edited back into view.
  Mesh far("far");
  far.SetVertices({{0, 0, 500}, {0, 1, 500}, {1, 0, 500}});
  far.SetTriangles({0, 1, 2}, 0);
  r->GetComponent<MeshFilter>()->SetMesh(&far);
  EXPECT_EQ(Render().visible_renderers, 0);
  far.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
  const FrameStats& s = Render();
  EXPECT_EQ(s.visible_renderers, 1);
  EXPECT_EQ(s.triangles, 1u);

  // A mesh of its own whose filter is taken away: nothing is left to draw,
  // and later mesh edits elsewhere do not look at the freed one.
  auto own = std::make_shared<Mesh>("own");
  own->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
  own->SetTriangles({0, 1, 2}, 0);
  r->GetComponent<MeshFilter>()->SetMesh(std::move(own));
  EXPECT_EQ(Render().visible_renderers, 1);
  engine::Destroy(r->GetComponent<MeshFilter>());
  StepFrames(1);  // freed at the end of the frame
  far.SetVertices({{0, 0, 1}, {0, 1, 1}, {1, 0, 1}});
  const FrameStats& gone = Render();
  EXPECT_EQ(gone.visible_renderers, 0);
  EXPECT_EQ(gone.triangles, 0u);
}

TEST_F(RendererTest, ARendererMovingEveryFrameIsCulledWhereItIsAndSettlesWhenItStops) {
  MeshRenderer* r = Add(cube.get(), &plain, {0, 0, 10});
  Add(cube.get(), &plain, {0, 0, 12});  // a neighbour in the same cell
  RenderIndex& index = RenderWorld::Current()->index();
  // In and out of view on alternate frames, as a walking animal's part may be.
  for (int f = 0; f < 6; ++f) {
    r->transform()->SetPosition({0, 0, f % 2 ? -10.f : 10.f});
    EXPECT_EQ(Render().visible_renderers, f % 2 ? 1 : 2) << "frame " << f;
  }
  EXPECT_EQ(index.moving_count(), 1u);
  // Its mesh changes while it moves: the new shape is what is culled.
  Mesh far("far");
  far.SetVertices({{0, 0, 500}, {0, 1, 500}, {1, 0, 500}});
  far.SetTriangles({0, 1, 2}, 0);
  r->transform()->SetPosition({0, 0, 10});
  r->GetComponent<MeshFilter>()->SetMesh(&far);
  EXPECT_EQ(Render().visible_renderers, 1);
  r->GetComponent<MeshFilter>()->SetMesh(cube.get());
  // At rest it goes back to the grid and is still drawn where it stopped.
  for (uint32_t f = 0; f < RenderIndex::kSettlePlans + 20; ++f) Render();
  EXPECT_EQ(index.moving_count(), 0u);
  EXPECT_EQ(Render().visible_renderers, 2);
  r->SetEnabled(false);
  EXPECT_EQ(Render().visible_renderers, 1);
}

TEST_F(RendererTest, StaticRenderersOfOneMaterialDrawAsOneUntilOneChanges) {
  // Marked while the scene is built, as content is, so it counts from the start.
  scene()->BeginBuild();
  std::vector<MeshRenderer*> tiles;
  for (int i = 0; i < 40; ++i) {
    MeshRenderer* r = Add(i % 2 ? cube.get() : ball.get(), &plain, {static_cast<float>(i % 8) + 1.f, 0, 20.f + i / 8});
    r->static_batching = true;
    tiles.push_back(r);
  }
  scene()->EndBuild();
  const uint64_t triangles = 20 * cube->index_count() / 3 + 20 * ball->index_count() / 3;
  const FrameStats& s = Render();
  EXPECT_EQ(s.scene_draw_calls, 1);
  EXPECT_EQ(s.visible_renderers, 40);
  EXPECT_EQ(s.triangles, triangles);

  // One moves out of view: it leaves the batch and is culled on its own.
  tiles[0]->transform()->SetPosition({0, 0, -50});
  EXPECT_EQ(Render().visible_renderers, 39);
  EXPECT_EQ(Render().triangles, triangles - ball->index_count() / 3);
  // One given another material is drawn with it.
  tiles[1]->SetSharedMaterial(&red);
  const FrameStats& t = Render();
  EXPECT_EQ(t.scene_draw_calls, 2);
  EXPECT_EQ(t.visible_renderers, 39);
  EXPECT_EQ(t.triangles, triangles - ball->index_count() / 3);
  // Disabled, it is not drawn; the batch holds only what is enabled.
  tiles[2]->SetEnabled(false);
  EXPECT_EQ(Render().visible_renderers, 38);
  EXPECT_EQ(Render().triangles, triangles - 2 * (ball->index_count() / 3));
}

TEST_F(RendererTest, SmallStaticThingsAreMergedOverSmallerSquaresThanLargeOnes) {
  scene()->BeginBuild();
  const float apart = RenderIndex::kSmallRegion + 1.f;  // inside one large square, across two small ones
  for (float x : {1.f, 1.f + apart}) {
    Add(cube.get(), &plain, {x, 0, 20})->static_batching = true;
    MeshRenderer* floor = Add(cube.get(), &plain, {x, -5, 20});
    floor->transform()->SetLocalScale(Vec3(RenderIndex::kSmallExtent * 2.f, 1.f, RenderIndex::kSmallExtent * 2.f));
    floor->static_batching = true;
  }
  scene()->EndBuild();
  Render();
  EXPECT_EQ(RenderWorld::Current()->index().batched_renderer_count(), 4u);
  EXPECT_EQ(RenderWorld::Current()->index().static_batch_count(), 3u);  // the floors together, the cubes apart
}

TEST_F(RendererTest, StaticBatchesBakeTheirMaterialsColoursIntoOneMesh) {
  scene()->BeginBuild();
  std::vector<MeshRenderer*> tiles;
  for (int i = 0; i < 12; ++i) {
    MeshRenderer* r = Add(cube.get(), i < 4 ? &red : &plain, {static_cast<float>(i % 4) + 1.f, 0, 20.f + i / 4});
    r->static_batching = true;
    tiles.push_back(r);
  }
  scene()->EndBuild();
  EXPECT_EQ(Render().scene_draw_calls, 1);
  RenderList list = ListFromCamera();
  ASSERT_EQ(list.opaque.size(), 1u);
  const Mesh* merged = list.opaque[0].mesh;
  ASSERT_EQ(merged->colors().size(), merged->vertices().size());
  EXPECT_EQ(list.tints[list.opaque[0].first], Color::White());  // the colours are in the vertices
  const auto reds = std::count(merged->colors().begin(), merged->colors().end(), Color::Red());
  EXPECT_EQ(static_cast<size_t>(reds), 4 * cube->vertex_count());
  EXPECT_EQ(merged->vertices().size(), 12 * cube->vertex_count());

  // A copy of its material that draws the same keeps a member in the batch.
  std::unique_ptr<Material> copy = plain.Clone();
  tiles[6]->SetSharedMaterial(copy.get());
  EXPECT_EQ(Render().scene_draw_calls, 1);
  EXPECT_EQ(RenderWorld::Current()->index().batched_renderer_count(), 12u);
  // A copy given another colour leaves it, drawn on its own.
  copy->SetColor(Color::Blue());
  EXPECT_EQ(Render().scene_draw_calls, 2);
  EXPECT_EQ(RenderWorld::Current()->index().batched_renderer_count(), 11u);
  tiles[6]->SetEnabled(false);  // before its material goes
  // One whose own mesh is edited leaves and is drawn as it is now.
  Mesh own("own");
  own.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
  own.SetTriangles({0, 1, 2}, 0);
  tiles[7]->GetComponent<MeshFilter>()->SetMesh(&own);
  Render();  // a changed mesh takes it out at once
  EXPECT_EQ(RenderWorld::Current()->index().batched_renderer_count(), 10u);
  tiles[7]->SetEnabled(false);
  tiles[7]->SetEnabled(true);  // enabled anew, it joins again
  EXPECT_EQ(Render().scene_draw_calls, 2);  // without normals, its batch is another one
  EXPECT_EQ(RenderWorld::Current()->index().batched_renderer_count(), 11u);
  own.SetVertices({{0, 0, 0}, {0, 2, 0}, {2, 0, 0}});
  const FrameStats& edited = Render();
  EXPECT_EQ(RenderWorld::Current()->index().batched_renderer_count(), 10u);
  EXPECT_EQ(edited.triangles, 10 * (cube->index_count() / 3) + 1);  // the batch and the edited one
  tiles[7]->SetEnabled(false);  // before its mesh goes

  // The shared material recoloured takes its users out too.
  red.SetColor(Color::Green());
  EXPECT_EQ(Render().scene_draw_calls, 2);  // the batch, and the four green ones instanced
  EXPECT_EQ(RenderWorld::Current()->index().batched_renderer_count(), 6u);
}

}  // namespace
