/*
 * Checks what the UI layer really draws, from the clipping of fill triangles up to whole ImGui
 * frames. Tests build elements on a canvas, render a frame and compare the bounds of the vertices,
 * picked out by colour, with hand-computed pixels. Fill geometry is also measured directly by area
 * and centroid, without rendering. Further tests cover the debug inspector, a UI template loaded
 * from content and an ImGui context owned by someone else. The context, the inspector's state and
 * the input are shared through static calls, so the order of input, frame and check matters.
 */
#include <gtest/gtest.h>

#include <imgui.h>

#include <cfloat>
#include <cmath>

#include "UITestUtil.h"
#include "engine/content/AssetDatabase.h"
#include "engine/ui/DebugInspector.h"
#include "engine/ui/InspectorSection.h"
#include "engine/ui/Sprite.h"

using namespace engine;

namespace {

// A window of the inspector that counts how often it is read.
class CountingSection : public InspectorSection {
 public:
  // Mutable because InspectorState is const and still has to count its calls.
  mutable int reads = 0;
  std::string InspectorTitle() const override { return "Saved state"; }
  nlohmann::json InspectorState() const override {
    ++reads;
    return nlohmann::json{{"day", 3}, {"master_volume", 1.0}};
  }
};

class UIDrawTest : public test::UITest {
 protected:
  // The inspector's visibility and selection are static and would carry over into the next test.
  // The selection points at a scene object, so it is dropped before the base class tears down.
  void TearDown() override {
    DebugInspector::visible = false;
    DebugInspector::Select(nullptr);
    UITest::TearDown();
  }
};

// Starts inside out, so the first vertex sets both corners. With no vertices the corners keep
// their FLT_MAX values, which is why callers check the count before they trust the bounds.
struct Bounds {
  ImVec2 min{FLT_MAX, FLT_MAX}, max{-FLT_MAX, -FLT_MAX};
  int vertices = 0;
};

// Every vertex the frame drew, optionally only those of one colour.
Bounds VertexBounds(const ImDrawData* data, const ImU32* colour = nullptr) {
  Bounds b;
  for (int l = 0; l < data->CmdListsCount; ++l) {
    const ImDrawList* list = data->CmdLists[l];
    for (const ImDrawVert& v : list->VtxBuffer) {
      // The match is on the whole packed colour, alpha included, so a half-transparent red does
      // not count as red. Clip rectangles are not applied to the positions.
      if (colour && v.col != *colour) continue;
      b.min = ImVec2(std::min(b.min.x, v.pos.x), std::min(b.min.y, v.pos.y));
      b.max = ImVec2(std::max(b.max.x, v.pos.x), std::max(b.max.y, v.pos.y));
      ++b.vertices;
    }
  }
  return b;
}

struct Coverage {
  float area = 0.f;
  Vec2 centroid{0.f};
};

// Weights the centre of each triangle by its area, so the way a shape is split does not change the
// result. The two halves of the unit square have area 0.5 and centres (2/3, 1/3) and (1/3, 2/3),
// which gives (0.5, 0.5). Overlapping triangles count twice and show up as too much area.
Coverage Measure(const std::vector<UITriangle>& tris) {
  Coverage c;
  for (const UITriangle& t : tris) {
    float a = TriangleArea(t);
    c.area += a;
    c.centroid += (t.p[0] + t.p[1] + t.p[2]) / 3.f * a;
  }
  // An empty shape has no area to divide by and keeps the centroid (0, 0).
  if (c.area > 0.f) c.centroid /= c.area;
  return c;
}

// The unit square with y up, split along the diagonal from (0, 0) to (1, 1). Both triangles run
// counter-clockwise.
const std::vector<UITriangle> kSquare = {{{{0.f, 0.f}, {1.f, 0.f}, {1.f, 1.f}}}, {{{0.f, 0.f}, {1.f, 1.f}, {0.f, 1.f}}}};

}  // namespace

TEST_F(UIDrawTest, RadialFillSweepsFromItsOriginInEitherDirection) {
  struct Case {
    const char* what;
    FillMethod method;
    // A plain int, because the origins of radial and straight fills come from different sets of
    // constants and have a meaning only together with the method.
    int origin;
    float amount;
    bool clockwise;
    float area;
    Vec2 centroid;
  };
  const float third = 1.f / 3.f;
  // The area equals the amount, since these sweeps and bars cut the square in proportion, and the
  // centroid tells which part was kept. An eighth clockwise from the top is the triangle (0.5,
  // 0.5), (0.5, 1), (1, 1), with centre (2/3, 5/6). Three quarters from the right leave out the
  // top-right quarter, so each coordinate is (0.5 - 0.25 * 0.75) / 0.75 = 5/12. A NaN amount has
  // to give an empty fill.
  const Case cases[] = {
      {"quarter clockwise from the top", FillMethod::Radial360, fill_origin::Top360, 0.25f, true, 0.25f, {0.75f, 0.75f}},
      {"quarter anticlockwise from the top", FillMethod::Radial360, fill_origin::Top360, 0.25f, false, 0.25f,
       {0.25f, 0.75f}},
      {"eighth clockwise from the top", FillMethod::Radial360, fill_origin::Top360, 0.125f, true, 0.125f,
       {2.f * third, 1.f - third * 0.5f}},
      {"half clockwise from the bottom", FillMethod::Radial360, fill_origin::Bottom360, 0.5f, true, 0.5f,
       {0.25f, 0.5f}},
      {"three quarters clockwise from the right", FillMethod::Radial360, fill_origin::Right360, 0.75f, true, 0.75f,
       {5.f / 12.f, 5.f / 12.f}},
      {"nothing", FillMethod::Radial360, fill_origin::Top360, 0.f, true, 0.f, {0.f, 0.f}},
      {"not a number (0 of 0 hit points)", FillMethod::Horizontal, fill_origin::Left, std::nanf(""), true, 0.f,
       {0.f, 0.f}},
      {"everything", FillMethod::Radial360, fill_origin::Top360, 1.f, true, 1.f, {0.5f, 0.5f}},
      {"corner half clockwise", FillMethod::Radial90, fill_origin::BottomLeft90, 0.5f, true, 0.5f,
       {third, 2.f * third}},
      {"corner half anticlockwise", FillMethod::Radial90, fill_origin::BottomLeft90, 0.5f, false, 0.5f,
       {2.f * third, third}},
      {"edge half anticlockwise", FillMethod::Radial180, fill_origin::Bottom180, 0.5f, false, 0.5f, {0.75f, 0.5f}},
      {"bar from the left", FillMethod::Horizontal, fill_origin::Left, 0.3f, true, 0.3f, {0.15f, 0.5f}},
      {"bar from the right", FillMethod::Horizontal, fill_origin::Right, 0.3f, true, 0.3f, {0.85f, 0.5f}},
      {"bar from the top", FillMethod::Vertical, fill_origin::Top, 0.4f, true, 0.4f, {0.5f, 0.8f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<UITriangle> out;
    Image::ClipToFill(kSquare, c.method, c.origin, c.amount, c.clockwise, out);
    Coverage cov = Measure(out);
    EXPECT_NEAR(cov.area, c.area, 1e-4f);
    if (c.area > 0.f) {
      EXPECT_NEAR(cov.centroid.x, c.centroid.x, 1e-3f);
      EXPECT_NEAR(cov.centroid.y, c.centroid.y, 1e-3f);
    }
  }

  // A round sprite filled half way covers half of the disc.
  Sprite round;
  round.shape = SpriteShape::Circle;
  Image image;
  image.sprite = &round;
  image.image_type = ImageType::Filled;
  // The fill method stays at its default here, so the half expected on the right depends on that
  // default too.
  image.fill_origin = fill_origin::Top360;
  image.fill_amount = 0.5f;
  std::vector<UITriangle> disc, half;
  SpriteShapeMesh(&round, 1.f, disc);
  image.BuildMesh(1.f, half);
  // Compared with the disc's own mesh and not with pi / 4, because a circle made of triangles
  // covers slightly less than the true one.
  EXPECT_NEAR(Measure(half).area, Measure(disc).area * 0.5f, 1e-4f);
  // The centroid of a half disc of radius 0.5 lies 4 * 0.5 / (3 * pi), about 0.21, from the
  // centre, so about 0.71 is expected.
  EXPECT_GT(Measure(half).centroid.x, 0.6f);  // the right half, going clockwise from the top
}

TEST_F(UIDrawTest, FilledImageIsDrawnWhereItsFillIs) {
  // The canvas origin is the screen centre, so pixel x is 640 + x and pixel y is 360 - y. The
  // whole element covers canvas 0..200 both ways, which is pixels 640..840 across and 160..360
  // down.
  GameObject* clock = Element("Clock", nullptr, {100.f, 100.f}, {200.f, 200.f});
  auto* image = clock->AddComponent<Image>();
  image->color = {1.f, 0.f, 0.f, 1.f};
  image->image_type = ImageType::Filled;
  image->fill_method = FillMethod::Radial360;
  image->fill_origin = fill_origin::Top360;
  image->fill_amount = 0.25f;

  const ImU32 red = IM_COL32(255, 0, 0, 255);
  ImDrawData* data = UIContext::RenderFrame(scene(), 1.f / 60.f);
  ASSERT_TRUE(data);
  Bounds b = VertexBounds(data, &red);
  ASSERT_GT(b.vertices, 0);
  // Canvas (100..200, 100..200) is the top-right quarter; ImGui pixels run down.
  EXPECT_NEAR(b.min.x, 740.f, 0.01f);
  EXPECT_NEAR(b.max.x, 840.f, 0.01f);
  EXPECT_NEAR(b.min.y, 160.f, 0.01f);
  EXPECT_NEAR(b.max.y, 260.f, 0.01f);

  // The drawn shape follows every change of the fill from one frame to the next.
  struct Step {
    FillMethod method;
    int origin;
    float amount;
    ImVec2 min, max;
  };
  // Half a turn from the top keeps the right half, x 740..840. Half from the left keeps 640..740,
  // and a quarter from the right keeps 200 * 0.25 = 50 pixels, 790..840.
  for (const Step& step : {Step{FillMethod::Radial360, fill_origin::Top360, 0.5f, {740.f, 160.f}, {840.f, 360.f}},
                           Step{FillMethod::Horizontal, fill_origin::Left, 0.5f, {640.f, 160.f}, {740.f, 360.f}},
                           Step{FillMethod::Horizontal, fill_origin::Right, 0.25f, {790.f, 160.f}, {840.f, 360.f}}}) {
    image->fill_method = step.method;
    image->fill_origin = step.origin;
    image->fill_amount = step.amount;
    // The bounds are taken at once because ImGui reuses its draw data for the next frame.
    b = VertexBounds(UIContext::RenderFrame(scene(), 1.f / 60.f), &red);
    SCOPED_TRACE(testing::Message() << "method " << static_cast<int>(step.method) << " amount " << step.amount);
    EXPECT_NEAR(b.min.x, step.min.x, 0.01f);
    EXPECT_NEAR(b.max.x, step.max.x, 0.01f);
    EXPECT_NEAR(b.min.y, step.min.y, 0.01f);
    EXPECT_NEAR(b.max.y, step.max.y, 0.01f);
  }
  // The fill is still a quarter from the right, so a left edge at 640 and not 790 shows that
  // Simple ignores the fill settings.
  image->image_type = ImageType::Simple;  // the whole of it again
  b = VertexBounds(UIContext::RenderFrame(scene(), 1.f / 60.f), &red);
  EXPECT_NEAR(b.min.x, 640.f, 0.01f);
  EXPECT_NEAR(b.max.y, 360.f, 0.01f);
  image->image_type = ImageType::Filled;
  image->fill_method = FillMethod::Radial360;
  image->fill_origin = fill_origin::Top360;
  image->fill_amount = 0.25f;

  // Faded by its group, and gone when the group is fully transparent.
  auto* group = clock->AddComponent<CanvasGroup>();
  group->SetAlpha(0.5f);
  // Half of 255 is 127.5, which is packed as 128.
  const ImU32 half_red = IM_COL32(255, 0, 0, 128);
  data = UIContext::RenderFrame(scene(), 1.f / 60.f);
  EXPECT_GT(VertexBounds(data, &half_red).vertices, 0);
  group->SetAlpha(0.f);
  data = UIContext::RenderFrame(scene(), 1.f / 60.f);
  // No colour filter here: a fully transparent group must produce no vertices at all, not vertices
  // with zero alpha.
  EXPECT_EQ(VertexBounds(data).vertices, 0);
}

TEST_F(UIDrawTest, TextIsAlignedInItsRectangle) {
  struct Case {
    TextAnchor alignment;
    Vec2 origin;  // top-left of a 40 x 20 block in a 100 x 50 box at (10, 10), y down
  };
  // The free space is 100 - 40 = 60 across and 50 - 20 = 30 down. Centring adds half of it to the
  // box's corner, giving (10 + 30, 10 + 15) = (40, 25), and the lower right adds all of it, giving
  // (70, 40).
  const Case cases[] = {
      {TextAnchor::UpperLeft, {10.f, 10.f}},   {TextAnchor::MiddleCenter, {40.f, 25.f}},
      {TextAnchor::LowerRight, {70.f, 40.f}},  {TextAnchor::UpperRight, {70.f, 10.f}},
      {TextAnchor::MiddleLeft, {10.f, 25.f}},  {TextAnchor::LowerCenter, {40.f, 40.f}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Text::AlignedOrigin({{10.f, 10.f}, {110.f, 60.f}}, {40.f, 20.f}, c.alignment), c.origin);

  GameObject* label = Element("Label", nullptr, {0.f, 0.f}, {400.f, 100.f});
  auto* text = label->AddComponent<Text>();
  text->text = "Craft";
  text->font_size = 40.f;
  text->alignment = TextAnchor::MiddleCenter;
  text->color = Color::White();
  Vec2 size = text->GetPreferredSize();
  EXPECT_GT(size.x, 60.f);
  EXPECT_NEAR(size.y, 40.f, 1.f);
  // The measured width has to scale with the font size, so half the size gives half the width. The
  // size goes back to 40 for the drawing below.
  text->font_size = 20.f;
  EXPECT_NEAR(text->GetPreferredSize().x, size.x / 2.f, 1.f);
  text->font_size = 40.f;

  ImDrawData* data = UIContext::RenderFrame(scene(), 1.f / 60.f);
  const ImU32 white = IM_COL32(255, 255, 255, 255);
  Bounds b = VertexBounds(data, &white);
  ASSERT_GT(b.vertices, 0);
  // Centred on the screen centre (640, 360), within the glyphs' own margins.
  EXPECT_NEAR((b.min.x + b.max.x) * 0.5f, 640.f, 4.f);
  EXPECT_NEAR((b.min.y + b.max.y) * 0.5f, 360.f, 8.f);
  EXPECT_LT(b.max.x - b.min.x, size.x + 1.f);

  // Long text wraps inside a narrow rectangle and stays within its width.
  label->GetComponent<RectTransform>()->size_delta = {120.f, 200.f};
  text->font_size = 20.f;
  text->text = "gather wood and stone before night";
  data = UIContext::RenderFrame(scene(), 1.f / 60.f);
  // The rectangle is 120 wide around x = 640, which is 580..700, and one pixel of slack is allowed
  // for glyph edges.
  b = VertexBounds(data, &white);
  EXPECT_GE(b.min.x, 580.f - 1.f);
  EXPECT_LE(b.max.x, 700.f + 1.f);
  EXPECT_GT(b.max.y - b.min.y, 40.f);  // several lines
}

TEST_F(UIDrawTest, InspectorShowsTheSceneAndTheSavedStateAndTogglesWithF1) {
  GameObject* bar = Element("HealthBar", nullptr, {0.f, 0.f}, {100.f, 20.f});
  auto* image = bar->AddComponent<Image>();
  image->image_type = ImageType::Filled;
  image->fill_method = FillMethod::Horizontal;
  image->fill_amount = 0.5f;

  // The descriptions are built straight from the objects, so no frame is needed and the inspector
  // can stay closed. Enum fields come out as names, not numbers.
  nlohmann::json fields = DebugInspector::DescribeComponent(*image);
  EXPECT_EQ(fields["image_type"], "Filled");
  EXPECT_EQ(fields["fill_method"], "Horizontal");
  EXPECT_FLOAT_EQ(fields["fill_amount"].get<float>(), 0.5f);
  nlohmann::json obj = DebugInspector::DescribeObject(*bar);
  EXPECT_EQ(obj["name"], "HealthBar");
  ASSERT_EQ(obj["components"].size(), 2u);
  EXPECT_EQ(obj["components"][0]["type"], "RectTransform");
  EXPECT_EQ(obj["components"][1]["type"], "Image");

  const CountingSection* section = scene()->GetOrAddSystem<CountingSection>();
  ImDrawData* data = UIContext::RenderFrame(scene(), 1.f / 60.f);
  // Copied as a number, because the draw data behind the pointer changes with the next frame.
  const int lists_closed = data->CmdListsCount;
  EXPECT_EQ(section->reads, 0) << "nothing is read while the inspector is closed";

  Input::BeginFrame();
  // The injected key is acted on during RenderFrame, so visible is checked after the frame and not
  // right after the injection.
  Input::InjectKeyDown(KeyCode::F1);
  data = UIContext::RenderFrame(scene(), 1.f / 60.f);
  EXPECT_TRUE(DebugInspector::visible);
  EXPECT_GT(data->CmdListsCount, lists_closed);  // the inspector windows were drawn
  EXPECT_GT(section->reads, 0) << "the scene's section has a window";
  DebugInspector::Select(bar);
  EXPECT_EQ(DebugInspector::selected(), bar);
  data = UIContext::RenderFrame(scene(), 1.f / 60.f);
  EXPECT_GT(data->TotalVtxCount, 0);

  // While the pointer is over the inspector the game's UI and world do not get it.
  Input::BeginFrame();
  // F1 goes up here so that the key-down further on is a new press and toggles again.
  Input::InjectKeyUp(KeyCode::F1);
  Input::InjectPointerMove({100.f, 700.f});  // near the window's top-left corner
  // ImGui decides at the start of a frame which window is under the pointer, from windows it
  // already knows, so a second frame lets the answer settle.
  UIContext::RenderFrame(scene(), 1.f / 60.f);
  UIContext::RenderFrame(scene(), 1.f / 60.f);
  EXPECT_TRUE(UIContext::WantsPointer());
  EXPECT_TRUE(EventSystem::IsPointerOverUI({100.f, 700.f}));

  Input::BeginFrame();
  Input::InjectKeyDown(KeyCode::F1);
  UIContext::RenderFrame(scene(), 1.f / 60.f);
  EXPECT_FALSE(DebugInspector::visible);
  // The pointer has not moved, so closing the inspector alone must give it back to the game.
  EXPECT_FALSE(UIContext::WantsPointer());
}

TEST_F(UIDrawTest, DemoLayoutTemplateLoadsAndAScenePlacesIt) {
  LoadReport report;
  ASSERT_TRUE(AssetDatabase::Main().LoadFolder(KESTRIN_SOURCE_CONTENT_DIR, report));
  // Reports each problem by its own text, since a successful load may still carry some.
  for (const auto& p : report.problems()) ADD_FAILURE() << p.ToString();
  const char* scene_text = R"({"kind": "Scene", "name": "ui_scene", "objects": [
    {"name": "Camera", "position": [0, 6, -10]},
    {"template": "ui_demo"}
  ]})";
  // The order matters: the folder supplies the ui_demo template this scene names, Resolve then
  // runs over the loaded content, and the scene can be started by name after that.
  ASSERT_TRUE(AssetDatabase::Main().LoadJsonText(scene_text, "scenes/ui_scene.json", report));
  ASSERT_TRUE(AssetDatabase::Main().Resolve(report));
  Scene* s = SceneManager::LoadNow("ui_scene");
  ASSERT_TRUE(s);
  StepFrames(1);

  GameObject* ui = s->Find("ui_demo");
  ASSERT_TRUE(ui);
  ASSERT_TRUE(ui->GetComponent<Canvas>());
  // The scene brings its own event system, and that one has to be current for the click below to
  // arrive.
  EXPECT_EQ(EventSystem::current()->gameObject(), s->Find("ui_demo/EventSystem"));
  GameObject* craft = s->Find("ui_demo/CraftButton");
  ASSERT_TRUE(craft && craft->GetComponent<Button>());
  // Bottom-right corner of a 1280 x 720 screen, 16 px in.
  Vec2 at = craft->GetComponent<RectTransform>()->GetScreenPosition();
  EXPECT_NEAR(at.x, 1264.f, 0.01f);
  EXPECT_NEAR(at.y, 16.f, 0.01f);
  int clicks = 0;
  craft->GetComponent<Button>()->onClick.Subscribe([&] { ++clicks; });
  // The position is the button's outer corner, so the click goes 40 left and 20 up from it, to
  // (1224, 36), where the button lies.
  Click(at + Vec2(-40.f, 20.f));
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(EventSystem::IsPointerOverUI({640.f, 360.f}));  // the world in the middle stays free

  GameObject* icon = s->Find("ui_demo/ItemBar/Slot2/Icon");
  ASSERT_TRUE(icon);
  Sprite* stone = icon->GetComponent<Image>()->sprite;
  ASSERT_TRUE(stone);
  EXPECT_EQ(stone->name, "icon_stone");
  // Find returns inactive objects as well, so the icon of this slot is found although it is
  // switched off.
  EXPECT_FALSE(s->Find("ui_demo/ItemBar/Slot5/Icon")->active_self());

  ImDrawData* data = UIContext::RenderFrame(s, 1.f / 60.f);
  ASSERT_TRUE(data);
  EXPECT_GT(data->TotalVtxCount, 500);
}

TEST_F(UIDrawTest, UsesTheContextTheRendererMadeAndLeavesItAlive) {
  // The fixture's UI is shut down first, so that the next Init meets a context it did not create.
  UIContext::Shutdown();
  ImGuiContext* theirs = ImGui::CreateContext();
  // Adds a font without building the atlas, which leaves Init free to add its own fonts and build
  // it.
  ImGui::GetIO().Fonts->AddFontDefault();
  ASSERT_TRUE(UIContext::Init());
  EXPECT_EQ(ImGui::GetCurrentContext(), theirs);
  EXPECT_EQ(ImGui::GetIO().Fonts->Fonts.Size, 3);  // theirs plus the UI and inspector sizes
  EXPECT_FLOAT_EQ(UIContext::ui_font()->FontSize, UIContext::kFontPixels);
  EXPECT_TRUE(ImGui::GetIO().Fonts->IsBuilt());  // ready for the renderer to upload
  ImDrawData* data = UIContext::RenderFrame(scene(), 1.f / 60.f);
  EXPECT_TRUE(data && data->Valid);
  UIContext::Shutdown();
  EXPECT_EQ(ImGui::GetCurrentContext(), theirs);

  // An atlas the renderer already built is used as it is.
  ASSERT_TRUE(UIContext::Init());
  // The first Init left the atlas built, so this one adds nothing. The count stays at 3 and the
  // first font in the atlas serves as the UI font.
  EXPECT_EQ(ImGui::GetIO().Fonts->Fonts.Size, 3);
  EXPECT_EQ(UIContext::ui_font(), ImGui::GetIO().Fonts->Fonts[0]);
  UIContext::Shutdown();
  // Whoever created the context destroys it, as Shutdown leaves it alive.
  ImGui::DestroyContext(theirs);
}
