#pragma once
// The one place that deals with the Dear ImGui context. The UI draws into an
// ImGui frame through draw lists; whoever renders takes the frame's
// ImDrawData. A context is created when none exists (tests, headless runs);
// an existing one (made by the renderer) is used as it is. The DejaVu font
// atlas is built on the CPU here; the renderer uploads it as a texture.
//
// Per frame:  UIContext::BeginFrame(dt);  UIContext::DrawScene(scene);
//             ImDrawData* data = UIContext::EndFrame();
// or simply   ImDrawData* data = UIContext::RenderFrame(scene, dt);

#include <string>

#include "engine/core/Math.h"

struct ImDrawData;
struct ImFont;

namespace engine {

class Scene;

class UIContext {
 public:
  static constexpr float kFontPixels = 32.f;       // UI text is baked at this size and scaled
  static constexpr float kDebugFontPixels = 15.f;  // the inspector's text

  // Creates the context if there is none and adds the fonts to its atlas.
  // False when the font file cannot be read (the ImGui default font is used).
  static bool Init();
  static bool initialized();
  // Destroys the context when it was created here.
  static void Shutdown();

  static ImFont* ui_font();
  static ImFont* debug_font();
  // Size of `text` in pixels at `pixel_size`, wrapped at `wrap_width` when above 0.
  static Vec2 MeasureText(const std::string& text, float pixel_size, float wrap_width = 0.f);

  // Starts an ImGui frame sized to the screen and fed from Input (pointer,
  // buttons, wheel); F1 toggles the debug inspector.
  static void BeginFrame(float dt);
  // Draws every canvas of the scene: world-space ones (farthest first), then
  // overlay canvases by sorting order; the inspector when it is shown.
  static void DrawScene(Scene* scene);
  static ImDrawData* EndFrame();
  static ImDrawData* RenderFrame(Scene* scene, float dt);
  static bool in_frame();

  // The debug inspector has the pointer (over one of its windows).
  static bool WantsPointer();

  static inline std::string font_path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
};

}  // namespace engine
