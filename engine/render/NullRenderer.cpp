/*
 * Counts the draws each pass would need without issuing them, adding the result both to the pass's
 * own counter and to the total.
 */
#include "engine/render/NullRenderer.h"

#include <imgui.h>

#include "engine/render/RenderSettings.h"

namespace engine {

void NullRenderer::DrawShadows(const ShadowPass& pass) {
  int n = static_cast<int>(pass.casters.opaque.size());
  stats_.shadow_draw_calls += n;
  stats_.draw_calls += n;
}

void NullRenderer::DrawCamera(const CameraPass& pass) {
  int n = static_cast<int>(pass.list->opaque.size() + pass.list->transparent.size());
  // The sky is one draw, as in the GL back end.
  if (pass.clear == ClearFlags::SolidColor && pass.settings && pass.settings->sky) ++n;
  stats_.scene_draw_calls += n;
  stats_.draw_calls += n;
}

void NullRenderer::DrawGui(const ImDrawData& data) {
  int n = 0;
  // The condition adds 1 or 0, so callbacks and empty commands are left out: three commands, one
  // of them a callback, count as 2.
  for (int i = 0; i < data.CmdListsCount; ++i)
    for (const ImDrawCmd& cmd : data.CmdLists[i]->CmdBuffer) n += cmd.UserCallback == nullptr && cmd.ElemCount > 0;
  stats_.gui_draw_calls += n;
  stats_.draw_calls += n;
}

}  // namespace engine
