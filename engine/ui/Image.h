#pragma once
// Shows a sprite (or a plain rectangle of its colour). A filled image shows
// only `fill_amount` of itself: a horizontal or vertical bar, or a radial
// sweep around a corner, an edge's middle or the centre, clockwise or not.

#include <vector>

#include "engine/ui/Graphic.h"

namespace engine {

class Sprite;

enum class ImageType { Simple = 0, Filled = 3 };
KESTRIN_ENUM_NAMES(ImageType, {"Simple", 0}, {"Filled", 3})

enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
KESTRIN_ENUM_NAMES(FillMethod, {"Horizontal", 0}, {"Vertical", 1}, {"Radial90", 2}, {"Radial180", 3},
                   {"Radial360", 4})

// fill_origin values per method.
namespace fill_origin {
enum Horizontal { Left = 0, Right = 1 };
enum Vertical { Bottom = 0, Top = 1 };
enum Radial90 { BottomLeft90 = 0, TopLeft90 = 1, TopRight90 = 2, BottomRight90 = 3 };
enum Radial180 { Bottom180 = 0, Left180 = 1, Top180 = 2, Right180 = 3 };
enum Radial360 { Bottom360 = 0, Right360 = 1, Top360 = 2, Left360 = 3 };
}  // namespace fill_origin

// A triangle in normalised rectangle coordinates (0..1 on both axes).
struct UITriangle {
  Vec2 p[3];
};

class Image : public Graphic {
  KESTRIN_REFLECT(Image)

 public:
  Sprite* sprite = nullptr;
  ImageType image_type = ImageType::Simple;  // "type" names the component in content
  FillMethod fill_method = FillMethod::Radial360;
  int fill_origin = 0;
  float fill_amount = 1.f;
  bool fill_clockwise = true;
  bool preserve_aspect = false;

  template <class V>
  void Fields(V& v) {
    Graphic::Fields(v);
    v("sprite", sprite);
    v("image_type", image_type);
    v("fill_method", fill_method);
    v("fill_origin", fill_origin);
    v("fill_amount", fill_amount);
    v("fill_clockwise", fill_clockwise);
    v("preserve_aspect", preserve_aspect);
  }

  // The visible part of `shape` (triangles in normalised coordinates) once
  // the fill settings are applied.
  static void ClipToFill(const std::vector<UITriangle>& shape, FillMethod method, int origin, float amount,
                         bool clockwise, std::vector<UITriangle>& out);
  // The triangles this image draws, in normalised coordinates, for a
  // rectangle `aspect` times as wide as it is high.
  void BuildMesh(float aspect, std::vector<UITriangle>& out) const;

  void Draw(UIDrawContext& ctx, const UIElement& element) const override;

 private:
  // What the last meshes were built from: most images draw the same shape
  // every frame, and a bar whose fill moves keeps its shape and parts and
  // clips them again.
  struct ShapeKey {
    const Sprite* sprite = nullptr;
    int shape = -1;
    float corner_radius = 0.f;
    size_t part_count = 0;
    float aspect = 0.f;
    bool operator==(const ShapeKey&) const = default;
  };
  struct FillKey {
    ImageType image_type = ImageType::Simple;
    FillMethod fill_method = FillMethod::Radial360;
    int fill_origin = 0;
    float fill_amount = 0.f;
    bool fill_clockwise = false;
    bool operator==(const FillKey&) const = default;
  };
  ShapeKey ShapeKeyFor(float aspect) const;
  FillKey FillKeyFor() const;
  // The triangles to draw: the shape as it is, or its filled part.
  const std::vector<UITriangle>& CachedMesh(float aspect) const;
  mutable ShapeKey shape_key_;
  mutable FillKey fill_key_;
  mutable bool mesh_built_ = false;
  mutable std::vector<UITriangle> shape_;
  mutable std::vector<UITriangle> filled_;
  mutable std::vector<std::vector<UITriangle>> part_meshes_;
};

// The shape of a sprite as triangles in normalised coordinates.
void SpriteShapeMesh(const Sprite* sprite, float aspect, std::vector<UITriangle>& out);
float TriangleArea(const UITriangle& t);

}  // namespace engine
