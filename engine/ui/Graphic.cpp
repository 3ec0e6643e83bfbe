/*
 * Looks up the rectangle on each call; group alpha scales only the colour's alpha.
 */
#include "engine/ui/Graphic.h"

#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::rect_transform() const { return GetComponent<RectTransform>(); }

Color Graphic::DrawColor(float group_alpha) const {
  Color c = color * tint;
  c.a *= group_alpha;
  return c;
}

}  // namespace engine
