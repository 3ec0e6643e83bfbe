#pragma once
// The renderer without a GPU: plans every frame like the real one and counts
// the draw calls it would make.

#include "engine/render/Renderer.h"

namespace engine {

class NullRenderer : public Renderer {
 public:
  NullRenderer() = default;
  bool IsNull() const override { return true; }

 protected:
  void DrawShadows(const ShadowPass& pass) override;
  void DrawCamera(const CameraPass& pass) override;
  void DrawGui(const ImDrawData& data) override;
};

}  // namespace engine
