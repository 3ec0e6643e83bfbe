/*
 * Opens a hidden window without vsync, so that drawing is not held to the display's refresh, then
 * a renderer with a target of the same size.
 */
#pragma once
// An offscreen OpenGL window and renderer for benches that draw.

#include <memory>
#include <string>

#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"

namespace bench {

struct OffscreenGl {
  // Declared before the renderer, so it is destroyed after it.
  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::GlRenderer> renderer;
  std::string error;
  bool Open(int width, int height) {
    engine::WindowSettings ws;
    ws.width = width;
    ws.height = height;
    ws.offscreen = true;
    ws.hidden = true;
    ws.vsync = false;
    window = engine::Window::Create(ws, &error);
    if (window) renderer = engine::GlRenderer::Create(&error);
    if (renderer && !renderer->SetOffscreenTarget(width, height)) error = "no offscreen target";
    return renderer && renderer->has_offscreen_target();
  }
};

}  // namespace bench
