/*
 * Measures and draws text through ImGui's font. Draw turns the element's rectangle into a pixel
 * box, splits the text into lines at newlines and at the wrap width, then places the block
 * vertically and each line horizontally. Positions in Draw are y-down pixels, while font_size and
 * GetPreferredSize are in canvas units.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cfloat>

#include "engine/content/Serialize.h"
#include "engine/ui/UIContext.h"
#include "engine/ui/UIDraw.h"

namespace engine {

KESTRIN_REFLECT_IMPL(Text)

Vec2 Text::GetPreferredSize(float wrap_width) const {
  return UIContext::MeasureText(text, font_size, wrap ? wrap_width : 0.f);
}

// The enum's order encodes a 3 by 3 grid: MiddleRight is 5, so column 2 and row 1. With 40 by 20
// free, the block starts 40 right and 10 down.
Vec2 Text::AlignedOrigin(const UIRect& box, Vec2 text_size, TextAnchor alignment) {
  const int a = static_cast<int>(alignment);
  const int col = a % 3, row = a / 3;
  const Vec2 free = box.size() - text_size;
  return {box.min.x + free.x * 0.5f * static_cast<float>(col), box.min.y + free.y * 0.5f * static_cast<float>(row)};
}

void Text::Draw(UIDrawContext& ctx, const UIElement& e) const {
  ImFont* font = UIContext::ui_font();
  if (!font || text.empty()) return;
  Color col = DrawColor(e.alpha);
  if (col.a <= 0.f) return;
  const float px = font_size * ctx.PixelsPerUnit(e.map, e.rect.center());
  if (px < 1.f) return;

  // Text is not rotated: it is laid out in the box around the rectangle.
  ImVec2 corners[4];
  const Vec2 local[4] = {e.rect.min, {e.rect.min.x, e.rect.max.y}, e.rect.max, {e.rect.max.x, e.rect.min.y}};
  // One corner that cannot be mapped to pixels drops the whole text.
  for (int i = 0; i < 4; ++i)
    if (!ctx.ToPixels(e.map.Apply(local[i]), corners[i])) return;
  UIRect box{{FLT_MAX, FLT_MAX}, {-FLT_MAX, -FLT_MAX}};
  for (const ImVec2& c : corners) {
    box.min = glm::min(box.min, Vec2(c.x, c.y));
    box.max = glm::max(box.max, Vec2(c.x, c.y));
  }
  const float wrap_px = wrap ? std::max(1.f, box.size().x) : 0.f;

  // Break into lines first, so that each line is aligned on its own.
  struct Line {
    const char* begin;
    const char* end;
    float width;
  };
  std::vector<Line> lines;
  const char* s = text.c_str();
  const char* end = s + text.size();
  // The wrap call takes a scale relative to the font's built size, while the measuring call takes
  // pixels.
  const float scale = px / font->FontSize;
  // The test includes end so that text finishing in a newline still gets its empty last line.
  while (s <= end) {
    const char* nl = std::find(s, end, '\n');
    const char* p = s;
    do {
      const char* stop = wrap_px > 0.f ? font->CalcWordWrapPositionA(scale, p, nl, wrap_px) : nl;
      if (stop == p && p < nl) stop = p + 1;  // a word wider than the box still advances
      lines.push_back({p, stop, font->CalcTextSizeA(px, FLT_MAX, 0.f, p, stop).x});
      // Spaces at a break are dropped, so a wrapped line starts with a word; leading spaces after
      // a newline stay.
      p = stop;
      while (p < nl && *p == ' ') ++p;
    } while (p < nl);
    if (nl == end) break;
    s = nl + 1;
  }
  const float line_h = px;
  float block_w = 0.f;
  for (const Line& l : lines) block_w = std::max(block_w, l.width);
  const Vec2 origin = AlignedOrigin(box, {block_w, line_h * static_cast<float>(lines.size())}, alignment);
  const int column = static_cast<int>(alignment) % 3;

  const ImU32 main = ToImColor(col);
  Color oc = outline_color;
  // The outline fades together with the text.
  oc.a *= col.a;
  const ImU32 outline = ToImColor(oc);
  float y = origin.y;
  for (const Line& l : lines) {
    const float x = box.min.x + (box.size().x - l.width) * 0.5f * static_cast<float>(column);
    if (oc.a > 0.f) {
      // At 48 pixels the outline is 2 wide; at 24 or below it stays 1.
      const float o = std::max(1.f, px / 24.f);
      const ImVec2 offsets[4] = {{-o, 0.f}, {o, 0.f}, {0.f, -o}, {0.f, o}};
      for (const ImVec2& d : offsets) ctx.list->AddText(font, px, ImVec2(x + d.x, y + d.y), outline, l.begin, l.end);
    }
    ctx.list->AddText(font, px, ImVec2(x, y), main, l.begin, l.end);
    y += line_h;
  }
}

}  // namespace engine
