#pragma once
// The Dear ImGui context the 2D overlay is drawn with: its font atlas (DejaVu
// Sans, or ImGui's own font when that file is missing) lives in an engine
// Texture, so every renderer draws ImGui data like any other texture, and
// ImTextureID values are Texture pointers.
//
// Per frame: NewFrame before the scene steps (components may then draw with
// ImGui), Render after it; hand the result to Renderer::RenderGui.

#include <string>

struct ImDrawData;

namespace engine {

class Texture;

class Gui {
 public:
  static constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

  // Creates the context once; false when it already exists.
  static bool Init(const std::string& font_file = kDefaultFont, float pixel_size = 18.f);
  static void Shutdown();
  static bool IsActive();

  static void NewFrame(float delta_time, int width, int height);
  // Ends the frame: null when none was started.
  static const ImDrawData* Render();

  static Texture* font_texture();
  // The font came from the file asked for (not ImGui's fallback).
  static bool has_font_file();
};

}  // namespace engine
