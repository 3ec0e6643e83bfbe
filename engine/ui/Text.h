#pragma once
// A line or block of text in the DejaVu font, aligned in its rectangle.

#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAnchor {
  UpperLeft = 0, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight
};
KESTRIN_ENUM_NAMES(TextAnchor, {"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2}, {"MiddleLeft", 3},
                   {"MiddleCenter", 4}, {"MiddleRight", 5}, {"LowerLeft", 6}, {"LowerCenter", 7},
                   {"LowerRight", 8})

class Text : public Graphic {
  KESTRIN_REFLECT(Text)

 public:
  std::string text;
  float font_size = 24.f;  // canvas units
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;        // break lines at the rectangle's width
  Color outline_color = Color::Clear();  // drawn around the glyphs when not transparent

  template <class V>
  void Fields(V& v) {
    Graphic::Fields(v);
    v("text", text);
    v("font_size", font_size);
    v("alignment", alignment);
    v("wrap", wrap);
    v("outline_color", outline_color);
  }

  // Size of the text in canvas units (wrapped at `wrap_width` when above 0).
  Vec2 GetPreferredSize(float wrap_width = 0.f) const;
  // Where a block of `text_size` starts inside `box` for this alignment; both
  // in y-down pixels (box.min is the top-left corner).
  static Vec2 AlignedOrigin(const UIRect& box, Vec2 text_size, TextAnchor alignment);

  void Draw(UIDrawContext& ctx, const UIElement& element) const override;
};

}  // namespace engine
