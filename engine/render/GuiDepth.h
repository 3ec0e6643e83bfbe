#pragma once
// World-space UI (bars over trees, labels) is drawn with the 2D overlay but
// must hide behind the scene like any object. ImGui vertices carry no depth,
// and a world-space canvas is flat, so its depth is an affine function of
// the pixel position: depth = a x + b y + c, in normalised device depth
// (-1 near, 1 far) over ImGui pixels (top-left origin). Drawing code brackets
// a canvas's commands with Begin/End markers in the draw list; the renderer
// then tests those commands against the scene's depth buffer, without
// writing it. Commands outside the markers (screen overlay UI) stay on top.

struct ImDrawList;
struct ImDrawCmd;

namespace engine {

struct GuiDepthPlane {
  float a = 0.f, b = 0.f, c = 0.f;
};

class GuiDepth {
 public:
  // Later commands of the list are depth-tested against this plane.
  static void Begin(ImDrawList* list, const GuiDepthPlane& plane);
  // Back to drawing on top.
  static void End(ImDrawList* list);

  // For renderers: whether the command is a marker, and its plane (null
  // for an End marker).
  static bool IsMarker(const ImDrawCmd& cmd);
  static const GuiDepthPlane* PlaneOf(const ImDrawCmd& cmd);

  // The planes live until the next UI frame starts; whoever starts an ImGui
  // frame calls this first.
  static void NewFrame();
};

}  // namespace engine
