#pragma once
// Where a UI element sits: a rectangle laid out inside its parent's
// rectangle by anchors (fractions of the parent), a pivot (fraction of its
// own rectangle), an offset of the pivot from the anchors and a size beyond
// the anchors' span. The object's Transform adds a rotation about z and a
// scale around the pivot. Canvas coordinates are canvas units from the
// canvas's centre, y up.

#include <array>

#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"
#include "engine/ui/UIGeometry.h"

namespace engine {

class Canvas;

class RectTransform : public Component {
  KESTRIN_REFLECT(RectTransform)

 public:
  Vec2 anchor_min{0.5f};
  Vec2 anchor_max{0.5f};
  Vec2 pivot{0.5f};
  Vec2 anchored_position{0.f};
  Vec2 size_delta{100.f};

  template <class V>
  void Fields(V& v) {
    v("anchor_min", anchor_min);
    v("anchor_max", anchor_max);
    v("pivot", pivot);
    v("anchored_position", anchored_position);
    v("size_delta", size_delta);
  }

  // The canvas this element is drawn on (the nearest one above, or its own).
  Canvas* canvas() const;

  // This element's rectangle relative to its pivot, in its own units.
  UIRect rect() const;
  Vec2 GetSize() const { return rect().size(); }
  // Sets size_delta so that the rectangle has this size with the current anchors.
  void SetSize(Vec2 size);
  // Maps points of rect() to canvas coordinates.
  Affine2 LocalToCanvas() const;

  // The pivot in canvas coordinates, on the screen (pixels, bottom-left
  // origin) and in the world (screen pixels for overlay canvases, as z 0).
  Vec2 GetCanvasPosition() const;
  Vec2 GetScreenPosition() const;
  Vec3 GetWorldPosition() const;
  // Corners in canvas coordinates: bottom-left, top-left, top-right, bottom-right.
  std::array<Vec2, 4> GetCanvasCorners() const;

  // A screen point as a point of rect(); false when the canvas cannot see it.
  bool ScreenPointToLocalPoint(Vec2 screen, Vec2& local) const;
  bool ContainsScreenPoint(Vec2 screen) const;
  // Moves anchored_position so that the pivot lands on this canvas point.
  void SetCanvasPosition(Vec2 canvas_point);

  // One layout step, shared by on-demand queries and the canvas walk: the
  // map and rectangle of a child inside a parent with `parent_map` and
  // `parent_rect`.
  void Layout(const Affine2& parent_map, const UIRect& parent_rect, Affine2& map, UIRect& local) const;
  // The map and rectangle of the parent this element is laid out in.
  void ParentLayout(Affine2& map, UIRect& rect) const;
};

}  // namespace engine
