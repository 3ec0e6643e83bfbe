#pragma once
// The OpenGL back end (OpenGL 3.3 core or OpenGL ES 3.0). It draws into the
// window's framebuffer, or into an offscreen target of a chosen size (for
// screenshots and tests) that BlitToWindow can show. Meshes and textures are
// uploaded on first use and again whenever their version changes; every
// batch is one instanced draw call.

#include <memory>
#include <string>

#include "engine/render/Renderer.h"

namespace engine {

class GlRenderer : public Renderer {
 public:
  // Needs a current context; null, with the reason, when it cannot start.
  static std::unique_ptr<GlRenderer> Create(std::string* error = nullptr);
  ~GlRenderer() override;

  // Draw into a colour and depth target of this size; 0 x 0 goes back to
  // the window's framebuffer. False when the target cannot be made.
  bool SetOffscreenTarget(int width, int height);
  bool has_offscreen_target() const;
  // Scales the offscreen picture into the window's framebuffer, keeping its
  // shape. Nothing without an offscreen target.
  void BlitToWindow(int window_width, int window_height);

  bool ReadPixels(PixelImage& out) override;
  bool gles() const;

 protected:
  void BeginFrame(int width, int height) override;
  void ClearTarget(const Color& color) override;
  void DrawShadows(const ShadowPass& pass) override;
  void DrawCamera(const CameraPass& pass) override;
  void DrawGui(const ImDrawData& data) override;
  void OnMeshForgotten(uint64_t id) override;
  void OnTextureForgotten(uint64_t id) override;

 private:
  GlRenderer();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
