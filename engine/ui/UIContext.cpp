#include "engine/ui/UIContext.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/GuiDepth.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DebugInspector.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UIDraw.h"

namespace engine {

namespace {

struct ContextState {
  bool initialized = false;
  ImGuiContext* context = nullptr;  // the context the fonts were set up for
  bool owns_context = false;
  bool in_frame = false;
  ImFont* ui = nullptr;
  ImFont* debug = nullptr;
  uint64_t toggled_at = UINT64_MAX;  // input frame of the last inspector toggle
  // Kept from frame to frame so that drawing allocates nothing once warm.
  std::vector<Canvas*> world, overlay;
  std::vector<UIElement> elements;
  UIDrawContext draw;
};

ContextState& C() {
  static ContextState c;
  return c;
}

// Latin text plus the symbol blocks drawn icons take their glyphs from.
const ImWchar kGlyphRanges[] = {
    0x0020, 0x00FF,  // Basic Latin, Latin-1
    0x0100, 0x017F,  // Latin Extended-A
    0x2010, 0x205E,  // punctuation
    0x2190, 0x21FF,  // arrows
    0x2300, 0x23FF,  // technical
    0x25A0, 0x25FF,  // geometric shapes
    0x2600, 0x26FF,  // symbols (sun, cloud, hearts...)
    0x2700, 0x27BF,  // dingbats
    0,
};

}  // namespace

bool UIContext::Init() {
  ContextState& c = C();
  if (c.initialized && c.context && ImGui::GetCurrentContext() == c.context) return c.ui != nullptr;
  // Another context became current (the renderer made its own): set that one up.
  if (ImGui::GetCurrentContext() != c.context) c = ContextState{};
  if (!ImGui::GetCurrentContext()) {
    ImGui::CreateContext();
    c.owns_context = true;
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // never write imgui.ini next to the game
    io.LogFilename = nullptr;
  }
  ImGuiIO& io = ImGui::GetIO();
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
  c.initialized = true;
  c.context = ImGui::GetCurrentContext();
  bool ok = true;
  if (io.Fonts->Locked || io.Fonts->IsBuilt()) {
    // The renderer already built its atlas; draw with what it holds.
    c.ui = c.debug = io.Fonts->Fonts.empty() ? nullptr : io.Fonts->Fonts[0];
  } else {
    std::error_code ec;
    if (std::filesystem::is_regular_file(font_path, ec)) {
      ImFontConfig cfg;
      cfg.OversampleH = 2;
      cfg.OversampleV = 1;
      c.ui = io.Fonts->AddFontFromFileTTF(font_path.c_str(), kFontPixels, &cfg, kGlyphRanges);
      c.debug = io.Fonts->AddFontFromFileTTF(font_path.c_str(), kDebugFontPixels, &cfg, kGlyphRanges);
    }
    if (!c.ui || !c.debug) {
      Log::Warning("UI font not found: " + font_path);
      c.ui = c.debug = io.Fonts->AddFontDefault();
      ok = false;
    }
    io.FontDefault = c.debug;
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);  // the renderer uploads these pixels
  }
  return ok && c.ui;
}

bool UIContext::initialized() { return C().initialized && C().context && ImGui::GetCurrentContext() == C().context; }

void UIContext::Shutdown() {
  ContextState& c = C();
  if (c.in_frame && c.context && ImGui::GetCurrentContext() == c.context) ImGui::EndFrame();
  if (c.owns_context && c.context && ImGui::GetCurrentContext() == c.context) ImGui::DestroyContext(c.context);
  c = ContextState{};
}

ImFont* UIContext::ui_font() {
  if (!initialized()) Init();
  return C().ui;
}

ImFont* UIContext::debug_font() {
  if (!initialized()) Init();
  return C().debug;
}

Vec2 UIContext::MeasureText(const std::string& text, float pixel_size, float wrap_width) {
  ImFont* font = ui_font();
  if (!font || text.empty() || pixel_size <= 0.f) return Vec2(0.f);
  ImVec2 s = font->CalcTextSizeA(pixel_size, FLT_MAX, wrap_width, text.c_str(), text.c_str() + text.size());
  return {s.x, s.y};
}

void UIContext::BeginFrame(float dt) {
  if (!initialized()) Init();
  ContextState& c = C();
  if (c.in_frame) EndFrame();
  ImGuiIO& io = ImGui::GetIO();
  const Vec2 screen = Input::screen_size();
  io.DisplaySize = ImVec2(screen.x, screen.y);
  io.DeltaTime = dt > 0.f ? dt : 1.f / 60.f;
  if (Input::mouse_present() || Input::touch_count() > 0) {
    const Vec2 m = Input::mouse_position();
    io.MousePos = ImVec2(m.x, screen.y - m.y);
  } else {
    io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
  }
  for (int b = 0; b < Input::kMouseButtons; ++b) io.MouseDown[b] = Input::GetMouseButton(b) || Input::GetMouseButtonDown(b);
  io.MouseWheel = Input::mouse_scroll_delta().y;
  io.MouseWheelH = Input::mouse_scroll_delta().x;
  // Once per input frame, however many UI frames are drawn in it.
  if (Input::GetKeyDown(DebugInspector::toggle_key) && c.toggled_at != Input::frame()) {
    DebugInspector::visible = !DebugInspector::visible;
    c.toggled_at = Input::frame();
  }
  GuiDepth::NewFrame();
  ImGui::NewFrame();
  c.in_frame = true;
}

void UIContext::DrawScene(Scene* scene) {
  if (!C().in_frame) return;
  ImDrawList* list = ImGui::GetBackgroundDrawList();

  ContextState& c = C();
  std::vector<Canvas*>& world = c.world;
  std::vector<Canvas*>& overlay = c.overlay;
  world.clear();
  overlay.clear();
  for (Canvas* cv : Canvas::GetAll()) {
    if (!cv->IsActiveAndEnabled() || (scene && cv->scene() != scene)) continue;
    (cv->is_world_space() ? world : overlay).push_back(cv);
  }
  CameraView view;
  if (!world.empty() && UICamera::Get(view)) {
    std::stable_sort(world.begin(), world.end(), [&](const Canvas* a, const Canvas* b) {
      return glm::length(a->transform()->position() - view.position) > glm::length(b->transform()->position() - view.position);
    });
  } else {
    world.clear();
  }
  std::stable_sort(overlay.begin(), overlay.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sorting_order < b->sorting_order; });

  std::vector<UIElement>& elements = c.elements;
  UIDrawContext& ctx = c.draw;
  auto draw = [&](Canvas* cv) {
    if (!ctx.Begin(list, *cv)) return;
    elements.clear();
    cv->CollectElements(elements);
    // World canvases hide behind the scene; without a plane (seen edge-on,
    // or reaching behind the camera) one is drawn on top as before.
    GuiDepthPlane plane;
    const bool depth = cv->is_world_space() && ctx.DepthPlane(plane);
    if (depth) GuiDepth::Begin(list, plane);
    for (const UIElement& e : elements)
      if (e.alpha > 0.f) e.graphic->Draw(ctx, e);
    if (depth) GuiDepth::End(list);
  };
  for (Canvas* cv : world) draw(cv);
  for (Canvas* cv : overlay) draw(cv);

  if (DebugInspector::visible) DebugInspector::Draw(scene);
}

ImDrawData* UIContext::EndFrame() {
  if (!C().in_frame) return nullptr;
  C().in_frame = false;
  ImGui::Render();
  return ImGui::GetDrawData();
}

ImDrawData* UIContext::RenderFrame(Scene* scene, float dt) {
  BeginFrame(dt);
  DrawScene(scene);
  return EndFrame();
}

bool UIContext::in_frame() { return C().in_frame; }

bool UIContext::WantsPointer() {
  return initialized() && DebugInspector::visible && ImGui::GetIO().WantCaptureMouse;
}

}  // namespace engine
