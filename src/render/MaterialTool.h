#pragma once
// Switches a material between opaque, cut-out and blended drawing, as the
// placement previews and see-through occluders need. Only materials of the
// standard form (colour, texture, blend factors and depth write) are
// touched, so a special-purpose shader is never half-converted.

#include "engine/render/Material.h"

namespace Kestrin {

using BlendMode = engine::RenderMode;

struct MaterialTool {
  static bool IsStandard(const engine::Material* material);
  static bool HasColor(const engine::Material* material);
  static void ChangeRenderMode(engine::Material* material, BlendMode mode);
};

}  // namespace Kestrin
