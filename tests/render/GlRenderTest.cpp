// Pictures drawn by the OpenGL back end, offscreen. They need an OpenGL
// context (Mesa's software one serves); only where none can be made do they
// skip, saying why.

#include <gtest/gtest.h>

#include "TestUtil.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Environment.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Gui.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UIContext.h"

#include <imgui.h>

using namespace engine;

namespace {

// Draws small scenes into a 160 by 120 offscreen target and compares the pixels read back with the
// expected colours. The fixture makes the window, the renderer and an empty scene, and its helpers
// fill the scene and draw it. Tests with an overlay run the steps of drawing themselves, since the
// GUI has to be drawn between the scene and the reading of pixels. World points are projected
// through the main camera to find the pixel to look at.
constexpr int kW = 160, kH = 120;

class GlRenderTest : public test::EngineTest, public ::testing::WithParamInterface<bool> {
 protected:
  // The window comes first because the renderer needs its OpenGL context. The skip returns from
  // here with no renderer or scene made, and GoogleTest then leaves out the test body but still
  // calls TearDown.
  void SetUp() override {
    EngineTest::SetUp();
    WindowSettings ws;
    ws.width = kW;
    ws.height = kH;
    ws.hidden = true;
    ws.offscreen = true;
    ws.vsync = false;
    ws.gles = GetParam();
    std::string why;
    window = Window::Create(ws, &why);
    if (!window) GTEST_SKIP() << "no OpenGL context: " << why;
    renderer = GlRenderer::Create(&why);
    ASSERT_TRUE(renderer) << why;
    ASSERT_TRUE(renderer->SetOffscreenTarget(kW, kH));
    Screen::SetSize(kW, kH);
    SceneManager::CreateScene("gl");
  }
  // Goes from users to what they use: the scene's components point at the meshes and materials,
  // and the renderer must be gone before the window takes its context away.
  void TearDown() override {
    SceneManager::Unload();
    meshes.clear();
    materials.clear();
    renderer.reset();
    window.reset();
    Screen::Reset();
    EngineTest::TearDown();
  }

  // The fixture owns the material until TearDown. The vector holds pointers, so materials handed
  // out earlier stay valid as it grows.
  Material* MakeMaterial(const Color& c, RenderMode mode = RenderMode::Opaque, const std::string& shader = "standard") {
    materials.push_back(std::make_unique<Material>(shader));
    Material* m = materials.back().get();
    m->SetColor(c);
    m->SetRenderMode(mode);
    return m;
  }
  // The size is built into the mesh and the transform keeps its scale of one, so a box of size one
  // reaches 0.5 each way from its position.
  GameObject* AddModel(PrimitiveType type, const Vec3& pos, const Vec3& size, Material* m) {
    meshes.push_back(Mesh::CreatePrimitive(type, size));
    GameObject* go = scene()->CreateObject("model");
    go->transform()->SetPosition(pos);
    go->AddComponent<MeshFilter>()->SetMesh(meshes.back().get());
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(m);
    return go;
  }
  // Each test adds one camera, which is also the one Camera::main() must return when world points
  // are turned into pixels.
  Camera* AddCamera(const Vec3& pos, const Vec3& euler, const Color& background) {
    GameObject* go = scene()->CreateObject("camera");
    go->transform()->SetPosition(pos);
    go->transform()->SetEulerAngles(euler);
    Camera* c = go->AddComponent<Camera>();
    c->background_color = background;
    return c;
  }
  Light* AddSun(const Vec3& euler) {
    GameObject* go = scene()->CreateObject("sun");
    go->transform()->SetEulerAngles(euler);
    return go->AddComponent<Light>();
  }
  // Steps one frame before drawing, so the scene has updated by the time it is rendered. The read
  // is checked with EXPECT because ASSERT cannot be used in a function that returns a value.
  PixelImage Draw() {
    StepFrames(1);
    renderer->Render(scene(), kW, kH);
    PixelImage img;
    EXPECT_TRUE(renderer->ReadPixels(img));
    return img;
  }

  std::unique_ptr<Window> window;
  std::unique_ptr<GlRenderer> renderer;
  std::vector<std::unique_ptr<Mesh>> meshes;
  std::vector<std::unique_ptr<Material>> materials;
};

// Runs each test once per kind of context; the parameter goes to the window's gles setting, and
// the name generator puts the kind in the test's name.
INSTANTIATE_TEST_SUITE_P(Contexts, GlRenderTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "OpenGLES3" : "OpenGL33"; });

TEST_P(GlRenderTest, RedCubeInTheMiddleOverTheBackground) {
  const Color background{0.1f, 0.2f, 0.9f, 1.f};
  AddCamera({0, 0, -5}, {0, 0, 0}, background);
  AddSun({0, 0, 0});  // shines along +z, onto the face the camera sees
  AddModel(PrimitiveType::Box, {0, 0, 0}, vec3::one, MakeMaterial(Color::Red()));
  PixelImage img = Draw();
  ASSERT_EQ(img.width, kW);
  ASSERT_EQ(img.height, kH);
  // The middle pixel sees the cube's face at z = -0.5, which the sun strikes head on, so the red
  // is close to full.
  Color centre = img.GetPixel(kW / 2, kH / 2);
  EXPECT_GT(centre.r, 0.8f);
  EXPECT_LT(centre.g, 0.1f);
  EXPECT_LT(centre.b, 0.1f);
  Color corner = img.GetPixel(3, 3);
  EXPECT_NEAR(corner.r, background.r, 0.02f);
  EXPECT_NEAR(corner.g, background.g, 0.02f);
  EXPECT_NEAR(corner.b, background.b, 0.02f);
  // One model must cost one scene draw call; clearing to the background does not count.
  EXPECT_EQ(renderer->stats().scene_draw_calls, 1);
}

// A front-culled copy pushed out from the model's origin rings the model:
// the hover outline.
TEST_P(GlRenderTest, AnOutlineMaterialDrawsAShellAroundTheModel) {
  AddCamera({0, 0, -5}, {0, 0, 0}, Color::Blue());
  AddSun({0, 0, 0});
  AddModel(PrimitiveType::Sphere, {0, 0, 0}, vec3::one, MakeMaterial(Color::Red()));
  Material* outline = MakeMaterial(Color::Green(), RenderMode::Opaque, "unlit");
  outline->SetInt("_Cull", 1);
  GameObject* shell = AddModel(PrimitiveType::Sphere, {0, 0, 0}, vec3::one, outline);
  // Screen points count y from the bottom and image rows from the top, hence the flip: a y of 20
  // is row 99.
  const auto at = [](const PixelImage& img, const Vec3& world) {
    const Vec3 p = Camera::main()->WorldToScreenPoint(world);
    return img.GetPixel(static_cast<int>(p.x), kH - 1 - static_cast<int>(p.y));
  };
  // The ring point lies just outside the sphere's radius of 0.5 and inside the shell once it is
  // pushed out by 0.15, to 0.65.
  const Vec3 centre{0, 0, 0}, ring{0.58f, 0.f, 0};
  // Without the push the back faces hide behind the model.
  PixelImage img = Draw();
  EXPECT_GT(at(img, centre).r, 0.8f);
  EXPECT_LT(at(img, centre).g, 0.1f);
  EXPECT_EQ(at(img, ring), Color::Blue());

  outline->SetFloat("_Outline", 0.15f);
  img = Draw();
  EXPECT_GT(at(img, centre).r, 0.8f);
  EXPECT_LT(at(img, centre).g, 0.1f) << "the model stays in front of its shell";
  EXPECT_EQ(at(img, ring), Color::Green());
  // With the shell off the ring turns back to the background, so the green came from the shell and
  // not from the model.
  shell->SetActive(false);
  EXPECT_EQ(at(Draw(), ring), Color::Blue());
}

TEST_P(GlRenderTest, FadedPlaneInFrontBlendsOverTheCube) {
  AddCamera({0, 0, -5}, {0, 0, 0}, Color::Black());
  AddSun({0, 0, 0});
  AddModel(PrimitiveType::Box, {0, 0, 0}, vec3::one, MakeMaterial(Color::Red(), RenderMode::Opaque, "unlit"));
  // A plane stood up to face the camera, half see-through, unlit green.
  GameObject* pane = AddModel(PrimitiveType::Plane, {0, 0, -1.5f}, vec3::one,
                              MakeMaterial({0.f, 1.f, 0.f, 0.5f}, RenderMode::Fade, "unlit"));
  // Turning by -90 degrees about x points the plane's upper side along -z, towards the camera.
  pane->transform()->SetEulerAngles({-90, 0, 0});
  Color c = Draw().GetPixel(kW / 2, kH / 2);
  // Half of the green pane over the red cube gives 0.5 * green + 0.5 * red, so both channels end
  // near 0.5. Both materials are unlit, so the sun does not shift these values.
  EXPECT_NEAR(c.r, 0.5f, 0.05f);
  EXPECT_NEAR(c.g, 0.5f, 0.05f);
  EXPECT_LT(c.b, 0.05f);
}

TEST_P(GlRenderTest, FloatingSlabCastsItsShadowAlongTheSunlight) {
  // Looking straight down at white ground; a white slab floats 3 units up
  // at x = -3 and the sun shines down at 60 degrees towards +x, so the
  // shadow lies 3 / tan(60) further along x, on open ground.
  AddCamera({0, 10, 0}, {90, 0, 0}, Color::Black());
  // The first angle tips the light 60 degrees down and the second turns it towards +x.
  Light* sun = AddSun({60, 90, 0});
  sun->shadows = LightShadows::Hard;
  RenderWorld::Current()->settings.ambient_light = {0.2f, 0.2f, 0.2f, 1.f};
  AddModel(PrimitiveType::Plane, {0, 0, 0}, {20, 1, 20}, MakeMaterial(Color::White()));
  AddModel(PrimitiveType::Box, {-3, 3, 0}, {2, 0.2f, 2}, MakeMaterial(Color::White()));
  auto red_at = [&](const PixelImage& img, const Vec3& world) {
    Vec3 p = Camera::main()->WorldToScreenPoint(world);
    return img.GetPixel(static_cast<int>(p.x), kH - 1 - static_cast<int>(p.y)).r;
  };
  // 3 / tan(60) is about 1.73, so the middle of the shadow is at x = -1.27. Seen from 10 units up,
  // the slab hides the ground only beyond about x = -2.8, so it does not cover this spot.
  const Vec3 shadow_spot{-3.f + 3.f / std::tan(60.f * kDeg2Rad), 0, 0}, open_ground{3, 0, 0};
  PixelImage img = Draw();
  EXPECT_GT(renderer->stats().shadow_draw_calls, 0);
  EXPECT_GT(red_at(img, open_ground), 0.9f);
  EXPECT_NEAR(red_at(img, shadow_spot), 0.2f, 0.03f);  // ambient only

  // At zero strength the shadow pass must be left out altogether, not just drawn without effect,
  // and the same spot is then fully lit.
  sun->shadow_strength = 0.f;
  img = Draw();
  EXPECT_EQ(renderer->stats().shadow_draw_calls, 0);
  EXPECT_GT(red_at(img, shadow_spot), 0.9f);
}

TEST_P(GlRenderTest, ChangedMeshesAndTexturesAreUploadedAgain) {
  AddCamera({0, 0, -5}, {0, 0, 0}, Color::Black());
  Material* m = MakeMaterial(Color::White(), RenderMode::Opaque, "unlit");
  Texture tex(1, 1, Color::White());
  m->SetTexture("_MainTex", &tex);
  GameObject* cube = AddModel(PrimitiveType::Box, {0, 0, 0}, vec3::one, m);
  Mesh* mesh = cube->GetComponent<MeshFilter>()->GetMesh();
  // The colours need one entry per vertex, so the count is taken from the mesh.
  mesh->SetColors(std::vector<Color>(static_cast<size_t>(mesh->vertex_count()), Color::Red()));
  Color c = Draw().GetPixel(kW / 2, kH / 2);
  EXPECT_GT(c.r, 0.95f);
  EXPECT_LT(c.g, 0.05f);
  // The mesh has been drawn once already, so green shows only if the renderer notices the change
  // and does not reuse its first upload.
  mesh->SetColors(std::vector<Color>(static_cast<size_t>(mesh->vertex_count()), Color::Green()));
  c = Draw().GetPixel(kW / 2, kH / 2);
  EXPECT_LT(c.r, 0.05f);
  EXPECT_GT(c.g, 0.95f);
  // The texel multiplies the green vertex colour: 1 * 0.5 gives the 0.5 expected below. Apply
  // follows the pixel change and comes before the draw.
  tex.SetPixel(0, 0, {0.f, 0.5f, 0.f, 1.f});
  tex.Apply();
  EXPECT_NEAR(Draw().GetPixel(kW / 2, kH / 2).g, 0.5f, 0.02f);
  // The texture is a local and is destroyed before TearDown would unload the scene that draws with
  // it.
  SceneManager::Unload();  // before the texture goes
}

TEST_P(GlRenderTest, CutoutDropsPixelsBelowTheAlphaLimit) {
  AddCamera({0, 0, -5}, {0, 0, 0}, {0.f, 0.f, 1.f, 1.f});
  Texture tex(2, 1, Color::White());
  tex.SetPixel(0, 0, {1.f, 1.f, 1.f, 0.2f});  // the plane's -x half
  // Point filtering without mipmaps keeps the two texels apart; blending would give alphas between
  // 0.2 and 1 around the middle.
  tex.filter_mode = FilterMode::Point;
  tex.mipmaps = false;
  Material* m = MakeMaterial(Color::White(), RenderMode::Cutout, "unlit");
  m->SetTexture("_MainTex", &tex);
  AddModel(PrimitiveType::Plane, {0, 0, 0}, {4, 1, 2}, m)->transform()->SetEulerAngles({-90, 0, 0});
  PixelImage img = Draw();
  // The plane is 4 wide, so x = -1 and x = 1 are the middles of its two halves, well away from the
  // seam.
  Vec3 left = Camera::main()->WorldToScreenPoint({-1, 0, 0}), right = Camera::main()->WorldToScreenPoint({1, 0, 0});
  EXPECT_EQ(img.GetPixel(static_cast<int>(left.x), kH / 2), Color::Blue());
  EXPECT_EQ(img.GetPixel(static_cast<int>(right.x), kH / 2), Color::White());
  // The faint half has alpha 0.2: it was dropped under the default limit, and a limit of 0.1 now
  // lets it through.
  m->SetFloat("_Cutoff", 0.1f);
  img = Draw();
  EXPECT_EQ(img.GetPixel(static_cast<int>(left.x), kH / 2), Color::White());
  SceneManager::Unload();
}

TEST_P(GlRenderTest, TexturesAreUprightOnMeshesAndInTheOverlay) {
  AddCamera({0, 0, -5}, {0, 0, 0}, Color::Black());
  Texture tex(1, 2, Color::Green());
  tex.SetPixel(0, 0, Color::Red());  // top row
  tex.filter_mode = FilterMode::Point;
  tex.mipmaps = false;
  Material* m = MakeMaterial(Color::White(), RenderMode::Opaque, "unlit");
  m->SetTexture("_MainTex", &tex);
  // Stood up facing the camera: the plane's +z (texture v) points up.
  AddModel(PrimitiveType::Plane, {0, 0, 0}, {2, 1, 2}, m)->transform()->SetEulerAngles({-90, 0, 0});
  ASSERT_TRUE(Gui::Init());
  Gui::NewFrame(1.f / 60.f, kW, kH);
  // The image covers rows 4 to 44, so its halves meet at row 24; rows 10 and 38, read below, lie
  // well inside each. ImGui keeps only the texture's address, so the texture must live until the
  // GUI is rendered.
  ImGui::GetForegroundDrawList()->AddImage(&tex, {4, 4}, {24, 44});
  StepFrames(1);
  renderer->Render(scene(), kW, kH);
  // The GUI is drawn after the scene so that it lies on top, and both are done before the pixels
  // are read.
  renderer->RenderGui(Gui::Render());
  PixelImage img;
  ASSERT_TRUE(renderer->ReadPixels(img));
  // Shut down only now, because the draw data handed to the renderer belongs to ImGui.
  Gui::Shutdown();
  Vec3 top = Camera::main()->WorldToScreenPoint({0, 0.5f, 0}), bottom = Camera::main()->WorldToScreenPoint({0, -0.5f, 0});
  EXPECT_EQ(img.GetPixel(static_cast<int>(top.x), kH - 1 - static_cast<int>(top.y)), Color::Red());
  EXPECT_EQ(img.GetPixel(static_cast<int>(bottom.x), kH - 1 - static_cast<int>(bottom.y)), Color::Green());
  EXPECT_EQ(img.GetPixel(14, 10), Color::Red());  // the overlay's image, top half
  EXPECT_EQ(img.GetPixel(14, 38), Color::Green());
  SceneManager::Unload();
}

TEST_P(GlRenderTest, OverlayTextIsDrawnOverTheScene) {
  AddCamera({0, 0, -5}, {0, 0, 0}, Color::Black());
  ASSERT_TRUE(Gui::Init());
  Gui::NewFrame(1.f / 60.f, kW, kH);
  ImGui::GetForegroundDrawList()->AddRectFilled({10, 10}, {40, 30}, IM_COL32(255, 255, 0, 255));
  ImGui::GetForegroundDrawList()->AddText({50, 10}, IM_COL32(255, 255, 255, 255), "Kestrin");
  StepFrames(1);
  renderer->Render(scene(), kW, kH);
  renderer->RenderGui(Gui::Render());
  PixelImage img;
  ASSERT_TRUE(renderer->ReadPixels(img));
  Gui::Shutdown();
  Color box = img.GetPixel(25, 20);  // ImGui's y runs down, like the image's rows
  EXPECT_GT(box.r, 0.95f);
  EXPECT_GT(box.g, 0.95f);
  EXPECT_LT(box.b, 0.05f);
  // Blue tells the text from the rest, since the background is black and the box is yellow. The
  // brightest pixel is sought because the exact place of a glyph's strokes depends on the font.
  float brightest = 0.f;
  for (int x = 50; x < 110; ++x)
    for (int y = 10; y < 30; ++y) brightest = std::max(brightest, img.GetPixel(x, y).b);
  EXPECT_GT(brightest, 0.8f);  // some glyph pixels are white
  EXPECT_GE(renderer->stats().gui_draw_calls, 1);
}

// Bars over trees must hide behind hills: a world-space canvas is tested
// against the scene's depth, while overlay UI stays on top of everything.
TEST_P(GlRenderTest, WorldCanvasesHideBehindTheSceneAndOverlaysStayOnTop) {
  AddCamera({0, 0, -5}, {0, 0, 0}, Color::Black());
  AddSun({0, 0, 0});
  AddModel(PrimitiveType::Box, {0, 0, 0}, vec3::one, MakeMaterial(Color::Red()));
  Input::SetScreenSize({static_cast<float>(kW), static_cast<float>(kH)});
  // A canvas of 4 x 1 m, 1 cm a unit, facing away from the camera as HP bars do.
  auto world_canvas = [&](const std::string& name, float z, const Color& c) {
    GameObject* go = scene()->CreateObject(name);
    go->transform()->SetPosition({0, 0, z});
    go->transform()->SetLocalScale(Vec3(0.01f));
    auto* canvas = go->AddComponent<Canvas>();
    canvas->render_mode = CanvasRenderMode::WorldSpace;
    canvas->size = {400.f, 100.f};
    GameObject* fill = scene()->CreateObject("Fill", go);
    auto* rt = fill->AddComponent<RectTransform>();
    // Anchors at opposite corners with no extra size stretch the fill over the whole canvas.
    rt->anchor_min = {0.f, 0.f};
    rt->anchor_max = {1.f, 1.f};
    rt->size_delta = {0.f, 0.f};
    fill->AddComponent<Image>()->color = c;
    return go;
  };
  GameObject* behind = world_canvas("Behind", 2.f, Color::Green());
  GameObject* front = world_canvas("Front", -1.f, Color::Blue());
  // The canvas is 1 high, so it now reaches from y = -0.95 to 0.05 and leaves the box's upper part
  // in view.
  front->transform()->SetPosition({0, -0.45f, -1.f});  // its top half covers the box's lower edge
  GameObject* overlay = scene()->CreateObject("Overlay");
  overlay->AddComponent<Canvas>();
  GameObject* box = scene()->CreateObject("Box", overlay);
  auto* brt = box->AddComponent<RectTransform>();
  // The square is only 8 pixels wide in the middle of the screen, so the world points tested below
  // fall outside it.
  brt->anchored_position = {0.f, 0.f};
  brt->size_delta = {8.f, 8.f};
  const Color yellow{1.f, 1.f, 0.f, 1.f};
  box->AddComponent<Image>()->color = yellow;
  StepFrames(1);

  ASSERT_TRUE(Gui::Init());
  UIContext::Init();
  UIContext::BeginFrame(1.f / 60.f);
  // The canvases are recorded between BeginFrame and EndFrame, but their draw data is rendered
  // after the scene, whose depth decides which parts of the world canvases show.
  UIContext::DrawScene(scene());
  ImDrawData* ui = UIContext::EndFrame();
  renderer->Render(scene(), kW, kH);
  renderer->RenderGui(ui);
  PixelImage img;
  ASSERT_TRUE(renderer->ReadPixels(img));
  // The two are shut down in the reverse order of their start.
  UIContext::Shutdown();
  Gui::Shutdown();

  auto pixel = [&](const Vec3& world) {
    Vec3 s = Camera::main()->WorldToScreenPoint(world);
    return img.GetPixel(static_cast<int>(s.x), kH - 1 - static_cast<int>(s.y));
  };
  // The far canvas: hidden by the box, seen beside it.
  EXPECT_EQ(pixel({0.2f, 0.3f, -0.5f}), Color::Red());
  // The line of sight to this point is at about x = 0.96 by the box's front face, past its edge at
  // 0.5, and crosses z = -1 at y = 0.23, above the near canvas.
  EXPECT_EQ(pixel({1.5f, 0.4f, 2.f}), Color::Green());
  // The near canvas covers the box's lower part.
  EXPECT_EQ(pixel({0.2f, -0.3f, -0.5f}), Color::Blue());
  // The overlay square in the middle of the screen is drawn over the box.
  EXPECT_EQ(img.GetPixel(kW / 2, kH / 2), yellow);
  (void)behind;
}

}  // namespace
