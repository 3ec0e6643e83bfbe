/*
 * Keeps the one ImGui context of the process and copies its font atlas into a Texture. Init
 * creates the context or adopts the current one. After it, each NewFrame opens a UI frame and
 * Render closes it and returns the draw data, until Shutdown lets everything go. All of them share
 * one static State, whose non-null context means that Init has run.
 */
#include "engine/render/Gui.h"

#include "engine/render/GuiDepth.h"

#include <filesystem>
#include <memory>

#include <imgui.h>

#include "engine/render/Texture.h"

namespace engine {

namespace {
struct State {
  ImGuiContext* context = nullptr;
  std::unique_ptr<Texture> font;
  bool font_file = false;
  bool in_frame = false;
  bool owns_context = false;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

bool Gui::Init(const std::string& font_file, float pixel_size) {
  State& s = S();
  if (s.context) return false;
  IMGUI_CHECKVERSION();
  // The UI toolkit may have made the context and put its fonts in the atlas
  // already; then only the texture is made here.
  const bool adopted = ImGui::GetCurrentContext() != nullptr;
  s.context = adopted ? ImGui::GetCurrentContext() : ImGui::CreateContext();
  s.owns_context = !adopted;
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini in whatever folder the game runs from
  io.LogFilename = nullptr;
  io.BackendRendererName = "kestrin_engine";
  std::error_code ec;
  // An adopted atlas that already holds fonts is used as it is: the file and size passed in are
  // ignored, and has_font_file reports true.
  if (adopted && io.Fonts->Fonts.Size > 0) {
    s.font_file = true;
  } else {
    // The file is checked first because ImGui asserts when it can't open a font; the error code
    // keeps the check from throwing.
    s.font_file = !font_file.empty() && std::filesystem::is_regular_file(font_file, ec) &&
                  io.Fonts->AddFontFromFileTTF(font_file.c_str(), pixel_size) != nullptr;
    if (!s.font_file) io.Fonts->AddFontDefault();
  }
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  PixelImage img;
  img.width = w;
  img.height = h;
  // Four bytes per pixel, so a 512 x 64 atlas takes 131072 bytes. The copy must be made before
  // ClearTexData frees the source.
  img.pixels.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  s.font = Texture::FromImage(std::move(img), "gui_font");
  s.font->mipmaps = false;
  s.font->wrap_mode = WrapMode::Clamp;
  io.Fonts->SetTexID(static_cast<ImTextureID>(s.font.get()));
  io.Fonts->ClearTexData();  // the texture holds the pixels now
  return true;
}

void Gui::Shutdown() {
  State& s = S();
  if (!s.context) return;
  // An adopted context is left for its owner to destroy.
  if (s.owns_context) ImGui::DestroyContext(s.context);
  s.context = nullptr;
  s.font.reset();
  s.in_frame = false;
}

bool Gui::IsActive() { return S().context != nullptr; }
Texture* Gui::font_texture() { return S().font.get(); }
bool Gui::has_font_file() { return S().font_file; }

void Gui::NewFrame(float delta_time, int width, int height) {
  State& s = S();
  if (!s.context || width <= 0 || height <= 0) return;
  // A frame that was started but never rendered is closed here, since ImGui asserts on two
  // NewFrame calls in a row.
  if (s.in_frame) ImGui::EndFrame();
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
  io.DisplayFramebufferScale = ImVec2(1.f, 1.f);
  // ImGui needs a positive time step, so zero or less becomes 1/60 s.
  io.DeltaTime = delta_time > 0.f ? delta_time : 1.f / 60.f;
  // This frees the planes that the last frame's markers point to, so that frame's draw data must
  // have been drawn by now.
  GuiDepth::NewFrame();
  ImGui::NewFrame();
  s.in_frame = true;
}

const ImDrawData* Gui::Render() {
  State& s = S();
  if (!s.context || !s.in_frame) return nullptr;
  // ImGui::Render also ends the frame, so no EndFrame is needed.
  ImGui::Render();
  s.in_frame = false;
  return ImGui::GetDrawData();
}

}  // namespace engine
