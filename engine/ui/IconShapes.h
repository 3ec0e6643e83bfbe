#pragma once
// The drawn parts of an icon sprite: filled polygons, circles, rounded
// boxes and thick lines in the sprite's own square (0,0 top-left, 1,1
// bottom-right), each in its colour, painted in order over the sprite's
// background shape. A recognisable silhouette in a few parts, no image file:
//
//   "parts": [{"shape": "Polygon", "points": [[0.2, 0.8], [0.5, 0.2], [0.8, 0.8]], "color": "#ffd36b"},
//             {"shape": "Line", "points": [[0.3, 0.7], [0.7, 0.3]], "width": 0.08, "color": "#5c3c22"}]

#include <vector>

#include "engine/content/EnumNames.h"
#include "engine/core/Color.h"
#include "engine/core/Math.h"

namespace engine {

struct UITriangle;

enum class IconShape { Polygon = 0, Circle = 1, Rect = 2, Line = 3 };
KESTRIN_ENUM_NAMES(IconShape, {"Polygon", 0}, {"Circle", 1}, {"Rect", 2}, {"Line", 3})

struct IconPart {
  IconShape shape = IconShape::Polygon;
  std::vector<Vec2> points;  // Polygon corners (either winding), Line points
  Vec2 center{0.5f};         // Circle, Rect
  Vec2 size{0.5f};           // Rect width and height; Circle: the two radii
  float radius = 0.f;        // Rect corner radius
  float width = 0.06f;       // Line thickness
  float rotation = 0.f;      // Rect, Circle: degrees clockwise on screen
  Color color = Color::White();

  template <class V>
  void Fields(V& v) {
    v("shape", shape);
    v("points", points);
    v("center", center);
    v("size", size);
    v("radius", radius);
    v("width", width);
    v("rotation", rotation);
    v("color", color);
  }
};

// The part as triangles in normalised rect space (0,0 lower-left, 1,1
// upper-right, as the UI draws); a box of `aspect` (width / height) keeps
// circles round. Nothing for a part that encloses no area.
void TessellateIconPart(const IconPart& part, float aspect, std::vector<UITriangle>& out);

}  // namespace engine
