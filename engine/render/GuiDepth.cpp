#include "engine/render/GuiDepth.h"

#include <imgui.h>

#include <deque>

namespace engine {

namespace {

// Stable addresses: draw commands point at their plane until the frame is drawn.
std::deque<GuiDepthPlane>& Planes() {
  static std::deque<GuiDepthPlane> planes;
  return planes;
}

// Only its address matters; a back end that calls it anyway draws nothing.
void DepthMarker(const ImDrawList*, const ImDrawCmd*) {}

}  // namespace

void GuiDepth::Begin(ImDrawList* list, const GuiDepthPlane& plane) {
  if (!list) return;
  Planes().push_back(plane);
  list->AddCallback(&DepthMarker, &Planes().back());
}

void GuiDepth::End(ImDrawList* list) {
  if (list) list->AddCallback(&DepthMarker, nullptr);
}

bool GuiDepth::IsMarker(const ImDrawCmd& cmd) { return cmd.UserCallback == &DepthMarker; }

const GuiDepthPlane* GuiDepth::PlaneOf(const ImDrawCmd& cmd) {
  return IsMarker(cmd) ? static_cast<const GuiDepthPlane*>(cmd.UserCallbackData) : nullptr;
}

void GuiDepth::NewFrame() { Planes().clear(); }

}  // namespace engine
