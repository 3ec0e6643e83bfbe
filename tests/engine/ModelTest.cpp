// glTF models written by the test itself: import, the node tree, skins,
// the file's clips played by an Animator, the bounds of a posed skin, and
// the GPU skinning drawn where the CPU puts the vertices.

#include <gtest/gtest.h>

#include <filesystem>

#include "GltfTestFile.h"
#include "TestUtil.h"
#include "engine/anim/Animator.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/Template.h"
#include "engine/model/Model.h"
#include "engine/model/ModelInstance.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

const float kRed[4] = {1.f, 0.f, 0.f, 1.f};

// Gives a test its own temporary folder to write model files into. The scene is unloaded before
// the database is cleared, since scene objects point at loaded assets, and the base class is set
// up first and torn down last.
class ModelTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    root = test::MakeTempFolder("models");
  }
  void TearDown() override {
    SceneManager::Unload();
    AssetDatabase::Main().Clear();
    fs::remove_all(root);
    EngineTest::TearDown();
  }
  bool Load() {
    // A new report per load keeps earlier problems out. The whole folder is read, so the files
    // must be written before this call.
    report = LoadReport();
    return AssetDatabase::Main().LoadFolder(root, report);
  }
  // Joins the problems into one text, used as the failure message and searched by the bad-file
  // test.
  std::string Problems() const {
    std::string out;
    for (const auto& p : report.problems()) out += p.ToString() + "\n";
    return out;
  }
  fs::path root;
  LoadReport report;
};

}  // namespace

TEST_F(ModelTest, AFileBecomesAModelWithItsNodesMeshSkinMaterialAndClips) {
  test::WriteText(root / "models" / "arm.gltf", test::SkinnedColumn(2, 2, 2.f, 0.5f, kRed));
  ASSERT_TRUE(Load()) << Problems();
  Model* m = AssetDatabase::Main().Find<Model>("arm");
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->nodes.size(), 4u);
  EXPECT_EQ(m->roots, std::vector<int>({0}));
  EXPECT_EQ(m->NodePath(3), "Root/Joint0/Joint1");
  // The upper joint sits 1 above its parent.
  EXPECT_EQ(m->nodes[3].position, Vec3(0.f, 1.f, 0.f));
  ASSERT_EQ(m->skins.size(), 1u);
  EXPECT_EQ(m->skins[0].joints, std::vector<int>({2, 3}));
  // Column 3 of the matrix is its translation. A joint at height 1 is undone by moving down 1,
  // hence -1.
  EXPECT_EQ(Vec3(m->skins[0].inverse_bind[1][3]), Vec3(0.f, -1.f, 0.f));

  // The mesh and the clip are found by name like any other content.
  const Mesh* mesh = AssetDatabase::Main().Find<Mesh>("arm/Column");
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->vertex_count(), 12);
  ASSERT_TRUE(mesh->has_bone_weights());
  // Bone indices count within the skin's joint list, not the node list: 1 means the second joint,
  // which is node 3.
  EXPECT_EQ(mesh->bone_indices()[11].x, 1u);
  // Mirrored into the left-handed world, triangles still face outwards.
  const auto& tri = mesh->GetTriangles(0);
  for (size_t t = 0; t < tri.size(); t += 3) {
    const Vec3& a = mesh->vertices()[tri[t]];
    // The import flips one axis, which also reverses the winding. The face direction must still
    // agree with the normal.
    const Vec3 face = glm::cross(mesh->vertices()[tri[t + 1]] - a, mesh->vertices()[tri[t + 2]] - a);
    EXPECT_GT(glm::dot(face, mesh->normals()[tri[t]]), 0.f) << "triangle " << t / 3;
  }
  ASSERT_EQ(m->materials.size(), 1u);
  EXPECT_EQ(m->materials[0]->color(), Color::Red());
  const AnimationClip* bend = AssetDatabase::Main().Find<AnimationClip>("arm/Bend");
  ASSERT_NE(bend, nullptr);
  EXPECT_FLOAT_EQ(bend->duration(), 1.f);
  ASSERT_EQ(bend->curves.size(), 1u);
  // The curve addresses its node by the same path NodePath gives, which is how the Animator finds
  // the object to move.
  EXPECT_EQ(bend->curves[0].path, "Root/Joint0/Joint1");
}

TEST_F(ModelTest, TheFilesClipBendsTheSkinThroughAnAnimator) {
  test::WriteText(root / "models" / "arm.gltf", test::SkinnedColumn(2, 2, 2.f, 0.5f, kRed));
  // The controller names the clip by file and clip name. Looping is off so that the arm stays bent
  // after the clip ends.
  test::WriteText(root / "arm_anim.json", R"({"kind": "AnimatorController", "name": "arm_anim",
    "layers": [{"states": [{"name": "Bend", "clip": "arm/Bend", "loop": false}]}]})");
  test::WriteText(root / "arm.json", R"({"kind": "Template", "name": "arm_object", "components": [
    {"type": "ModelInstance", "model": "arm"}, {"type": "Animator", "controller": "arm_anim"}]})");
  ASSERT_TRUE(Load()) << Problems();
  SceneManager::CreateScene("models");
  GameObject* go = Instantiate(AssetDatabase::Main().Find<Template>("arm_object"), Vec3(5.f, 0.f, 0.f), QuatIdentity());
  ASSERT_TRUE(go->GetComponent<ModelInstance>()->built());
  auto* skin = go->GetComponentInChildren<SkinnedMeshRenderer>();
  ASSERT_NE(skin, nullptr);
  ASSERT_EQ(skin->bones.size(), 2u);
  Mesh rest, bent;
  // Baked before any frame has run, so this is the pose without animation.
  ASSERT_TRUE(skin->BakeMesh(rest));
  EXPECT_NEAR(rest.vertices()[11].y, 2.f, 1e-5f);  // unbent, the bind pose

  // 80 frames of 1/60 second are about 1.33 seconds, and the clip lasts 1.
  StepFrames(80, 1.f / 60.f);  // past the clip's end: held bent
  ASSERT_TRUE(skin->BakeMesh(bent));
  // The top ring turned about the joint at height 1 onto +x; the bottom stayed.
  Vec3 top(0.f);
  // The mean of the four top vertices is the middle of the ring, so the column's width cancels
  // out. That middle was at height 2, 1 above the joint, and a quarter turn puts it at (1, 1).
  for (int v = 8; v < 12; ++v) top += bent.vertices()[static_cast<size_t>(v)] / 4.f;
  EXPECT_NEAR(top.x, 1.f, 1e-4f);
  EXPECT_NEAR(top.y, 1.f, 1e-4f);
  EXPECT_EQ(bent.vertices()[0], rest.vertices()[0]);

  // The culling box holds every posed vertex, wherever the object stands.
  const Bounds b = skin->bounds();
  for (const Vec3& p : bent.vertices()) EXPECT_TRUE(b.Contains(skin->transform()->TransformPoint(p))) << ToString(p);
  // The object stands at x = 5 and the arm reaches 1 further. The upper limit below 2 shows that
  // the box follows the bent pose and not the upright one.
  EXPECT_GT(b.max().x, 5.9f);
  EXPECT_LT(b.max().y, 2.f);

  // One draw per skinned renderer, even for two copies of the same mesh.
  Instantiate(AssetDatabase::Main().Find<Template>("arm_object"), Vec3(-5.f, 0.f, 0.f), QuatIdentity());
  GameObject* cam = scene()->CreateObject("camera");
  // From 12 units back, the camera has both copies, at x = 5 and x = -5, in front of it.
  cam->transform()->SetPosition({0.f, 1.f, -12.f});
  cam->AddComponent<Camera>();
  StepFrames(1);
  NullRenderer null;
  null.Render(scene(), 320, 200);
  EXPECT_EQ(null.stats().scene_draw_calls, 2);
}

TEST_F(ModelTest, BadFilesAreReportedAndFilesOutsideTheFolderAreNotRead) {
  std::string outside = test::SkinnedColumn(1, 1, 1.f, 1.f, kRed);
  nlohmann::json doc = nlohmann::json::parse(outside);
  // The path climbs out of the models folder. The target is written below, so the refusal cannot
  // come from a file that is not there.
  doc["buffers"][0]["uri"] = "../secret.bin";
  test::WriteText(root / "secret.bin", std::string(4096, 'x'));
  test::WriteText(root / "models" / "sneaky.gltf", doc.dump());
  nlohmann::json broken = nlohmann::json::parse(outside);
  broken["accessors"][0]["count"] = 100000;  // past its buffer
  test::WriteText(root / "models" / "broken.gltf", broken.dump());
  test::WriteText(root / "models" / "junk.glb", "not a model");
  EXPECT_FALSE(Load());
  const std::string problems = Problems();
  EXPECT_NE(problems.find("models/sneaky.gltf: "), std::string::npos) << problems;
  EXPECT_NE(problems.find("outside the model's folder"), std::string::npos) << problems;
  // The message names the mesh as well as the file, so the faulty part can be found.
  EXPECT_NE(problems.find("models/broken.gltf: mesh \"Column\": an accessor reaches past its buffer"),
            std::string::npos)
      << problems;
  EXPECT_NE(problems.find("models/junk.glb: "), std::string::npos) << problems;
  // A refused file leaves no half-built model in the database.
  EXPECT_EQ(AssetDatabase::Main().Find<Model>("sneaky"), nullptr);
}

TEST_F(ModelTest, TheGpuSkinsWhereTheCpuDoes) {
  WindowSettings ws;
  ws.width = 160;
  ws.height = 120;
  ws.hidden = ws.offscreen = true;
  ws.vsync = false;
  std::string why;
  auto window = Window::Create(ws, &why);
  // A machine without OpenGL skips the test instead of failing it.
  if (!window) GTEST_SKIP() << "no OpenGL context: " << why;
  auto gl = GlRenderer::Create(&why);
  ASSERT_TRUE(gl) << why;
  ASSERT_TRUE(gl->SetOffscreenTarget(160, 120));
  // The screen size must match the render target, because the camera's screen points are used as
  // pixel positions below.
  Screen::SetSize(160, 120);
  test::WriteText(root / "models" / "arm.gltf", test::SkinnedColumn(8, 2, 2.f, 0.5f, kRed));
  ASSERT_TRUE(Load()) << Problems();
  SceneManager::CreateScene("gl");
  GameObject* cam = scene()->CreateObject("camera");
  cam->transform()->SetPosition({0.f, 1.f, -6.f});
  auto* camera = cam->AddComponent<Camera>();
  camera->background_color = Color::Black();
  Model* m = AssetDatabase::Main().Find<Model>("arm");
  GameObject* arm = m->Instantiate(*scene());
  for (MeshRenderer* r : arm->GetComponentsInChildren<MeshRenderer>()) {
    // The shader is changed on the renderer's own copy. Unlit drawing keeps the red at full
    // strength, so a simple threshold can recognise it.
    Material* own = r->GetMaterialInstance(0);
    own->SetShader("unlit");
  }
  // Bend the upper joint by hand; the skin follows on the GPU.
  arm->FindChild("Root/Joint0/Joint1")->transform()->SetLocalEulerAngles({0.f, 0.f, -90.f});
  StepFrames(1);
  gl->Render(scene(), 160, 120);
  PixelImage img;
  ASSERT_TRUE(gl->ReadPixels(img));
  EXPECT_EQ(gl->stats().scene_draw_calls, 1);
  auto red_at = [&](const Vec3& world) {
    const Vec3 s = camera->WorldToScreenPoint(world);
    // Screen points count from the bottom and image rows from the top. With a height of 120,
    // screen row 0 is image row 119.
    const int x = static_cast<int>(s.x), y = img.height - 1 - static_cast<int>(s.y);
    // Pixels take four bytes, row after row.
    const uint8_t* p = &img.pixels[(static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)) * 4];
    return p[0] > 200 && p[1] < 60;
  };
  // The CPU's pose of the same skin says where the upper half went.
  Mesh baked;
  ASSERT_TRUE(arm->GetComponentInChildren<SkinnedMeshRenderer>()->BakeMesh(baked));
  EXPECT_TRUE(red_at({0.f, 0.5f, 0.f})) << "the lower half stands";
  EXPECT_TRUE(red_at({0.8f, 1.f, 0.f})) << "the upper half lies along +x";
  EXPECT_FALSE(red_at({0.f, 1.8f, 0.f})) << "nothing is left standing above the joint";
  // The last vertex began at x = 0.25 and height 2. Turned about the joint at height 1, its height
  // above the joint becomes x = 1 and its x is taken off the height, giving 0.75.
  EXPECT_NEAR(baked.vertices().back().x, 1.f, 1e-4f);
  EXPECT_NEAR(baked.vertices().back().y, 0.75f, 1e-4f);
  // The scene goes before the assets it uses, and the renderer is released while the window that
  // owns its OpenGL context still exists.
  SceneManager::Unload();
  AssetDatabase::Main().Clear();
  gl.reset();
  Screen::Reset();
}
