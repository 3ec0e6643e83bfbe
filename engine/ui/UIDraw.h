#pragma once
// Drawing helpers shared by the graphics: canvas points to ImGui pixels and
// triangles into a draw list. Only UI sources include this (it pulls in ImGui).

#include <imgui.h>

#include <vector>

#include "engine/core/Color.h"
#include "engine/render/GuiDepth.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UICamera.h"

namespace engine {

class UIDrawContext {
 public:
  // False when the canvas cannot be drawn (a world-space canvas without a camera).
  bool Begin(ImDrawList* list, const Canvas& canvas);

  ImDrawList* list = nullptr;
  const Canvas* canvas = nullptr;

  // Canvas point -> ImGui pixels (top-left origin); false behind the camera.
  bool ToPixels(Vec2 canvas_point, ImVec2& out) const;
  // The depth of a world-space canvas over ImGui pixels; false for overlay
  // canvases and where it cannot be found.
  bool DepthPlane(GuiDepthPlane& out) const;
  // Screen pixels per canvas unit around a canvas point.
  float PixelsPerUnit(const Affine2& map, Vec2 local_point) const;

  // Triangles in normalised coordinates of `rect` (mapped by `map`), with
  // texture coordinates between uv0 (top-left) and uv1 (bottom-right).
  void Triangles(const std::vector<UITriangle>& tris, const Affine2& map, const UIRect& rect, ImU32 col,
                 void* texture, ImVec2 uv0, ImVec2 uv1);

 private:
  bool world_ = false;
  float scale_ = 1.f;
  Vec2 screen_{0.f};
  CameraView view_;
  std::vector<ImVec2> pixels_;  // reused by every Triangles call
};

ImU32 ToImColor(const Color& c);

}  // namespace engine
