#pragma once
// Base of everything a canvas draws. Graphics are drawn in hierarchy order
// (children over parents, later siblings over earlier ones) and are what the
// event system hits.

#include "engine/content/Reflect.h"
#include "engine/core/Color.h"
#include "engine/scene/Component.h"
#include "engine/ui/UIGeometry.h"

namespace engine {

class RectTransform;
class UIDrawContext;
struct UIElement;

class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycast_target = true;

  template <class V>
  void Fields(V& v) {
    v("color", color);
    v("raycast_target", raycast_target);
  }

  // Multiplies `color` while drawing; set by buttons for their highlight.
  Color tint = Color::White();

  RectTransform* rect_transform() const;
  // The colour drawn, with tint and the canvas groups' alpha.
  Color DrawColor(float group_alpha) const;

  virtual void Draw(UIDrawContext& ctx, const UIElement& element) const {}
};

}  // namespace engine
