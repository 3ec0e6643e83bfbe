#pragma once
// A picture for UI images: part of a texture, named by the texture asset's
// name and a pixel rectangle, or an icon drawn from a shape and a glyph so
// that content needs no image files:
//
//   {"kind": "Sprite", "name": "icon_stone", "shape": "Circle",
//    "color": "#8a8d91", "glyph": "\u25c6", "glyph_color": "#ffffff"}
//
// or from drawn parts (polygons, circles, boxes, lines) over the shape.

#include <memory>
#include <string>

#include <vector>

#include "engine/content/Asset.h"
#include "engine/core/Color.h"
#include "engine/ui/IconShapes.h"

namespace engine {

class Texture;

enum class SpriteShape { Rect = 0, RoundedRect = 1, Circle = 2, None = 3 };
KESTRIN_ENUM_NAMES(SpriteShape, {"Rect", 0}, {"RoundedRect", 1}, {"Circle", 2}, {"None", 3})

class Sprite : public Asset {
  KESTRIN_REFLECT(Sprite)

 public:
  // A textured sprite.
  std::string texture;  // name of the texture asset
  Vec4 rect{0.f};       // x, y, width, height in pixels from the image's top-left; zero: all of it
  // A drawn sprite (no texture): the shape in `color` with the glyph over it.
  SpriteShape shape = SpriteShape::Rect;
  Color color = Color::White();
  float corner_radius = 0.2f;  // of the shorter side, rounded rectangles
  std::string glyph;           // UTF-8 text centred on the shape
  Color glyph_color = Color::Black();
  float glyph_scale = 0.7f;    // glyph height as a fraction of the shorter side
  std::vector<IconPart> parts;  // drawn over the shape, before the glyph (see IconShapes.h)

  template <class V>
  void Fields(V& v) {
    Asset::Fields(v);
    v("texture", texture);
    v("rect", rect);
    v("shape", shape);
    v("color", color);
    v("corner_radius", corner_radius);
    v("glyph", glyph);
    v("glyph_color", glyph_color);
    v("glyph_scale", glyph_scale);
    v("parts", parts);
  }

  // A picture made at run time (a downloaded icon) instead of a texture asset.
  std::shared_ptr<Texture> runtime_texture;

  bool is_textured() const { return !texture.empty() || runtime_texture; }
  // The texture drawn: the run-time one, else the asset named `texture`.
  Texture* GetTexture() const;
  // A sprite showing all of `texture`.
  static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> texture);
};

}  // namespace engine
