/*
 * Tests a material for the five properties of the standard form and passes a mode change to the
 * engine only when all of them are there. HasColor asks for the colour alone, so passing it
 * doesn't mean the mode can change.
 */
#include "render/MaterialTool.h"

namespace Kestrin {

bool MaterialTool::IsStandard(const engine::Material* material) {
  if (!material) return false;
  for (const char* p : {"_Color", "_MainTex", "_SrcBlend", "_DstBlend", "_ZWrite"})
    if (!material->HasProperty(p)) return false;
  return true;
}

bool MaterialTool::HasColor(const engine::Material* material) {
  return material && material->HasProperty("_Color");
}

void MaterialTool::ChangeRenderMode(engine::Material* material, BlendMode mode) {
  if (!IsStandard(material)) return;
  switch (mode) {
    case BlendMode::Opaque:
    case BlendMode::Cutout:
    case BlendMode::Fade:
    case BlendMode::Transparent:
      material->SetRenderMode(mode);
      break;
    default:
      break;  // unknown values leave the material as it is
  }
}

}  // namespace Kestrin
