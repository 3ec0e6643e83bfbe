/*
 * Builds an image's triangles in the unit square and draws them scaled to its rectangle. The
 * sprite's shape is triangulated first, then clipped to the fill; CachedMesh keeps both results
 * and redoes only the stage whose key changed. Draw picks the texture or colour, paints that mesh,
 * then the icon parts, and the glyph last. The mesh helpers append to their output, so callers
 * clear it when they need a fresh list.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/content/AssetDatabase.h"
#include "engine/content/Serialize.h"
#include "engine/render/Texture.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIContext.h"
#include "engine/ui/UIDraw.h"

namespace engine {

KESTRIN_REFLECT_IMPL(Image)

namespace {

// A triangle clipped by at most a few half-planes: a small convex polygon,
// kept on the stack.
struct Polygon {
  // Each half-plane adds at most one corner to a convex polygon, so a triangle cut by the two
  // planes of a wedge has at most five.
  static constexpr int kMax = 12;
  Vec2 v[kMax];
  int n = 0;
  void Add(Vec2 p) {
    if (n < kMax) v[n++] = p;
  }
};

// Keeps the part of a convex polygon where dot(n, p) >= d.
void ClipHalfPlane(const Polygon& in, Vec2 n, float d, Polygon& out) {
  // Cleared before reading, so in and out must be different polygons.
  out.n = 0;
  for (int i = 0; i < in.n; ++i) {
    const Vec2 a = in.v[i];
    const Vec2 b = in.v[(i + 1) % in.n];
    const float da = glm::dot(n, a) - d;
    const float db = glm::dot(n, b) - d;
    if (da >= 0.f) out.Add(a);
    // The edge crosses the line, so da and db differ and the division is defined. With da = 0.3
    // and db = -0.1 the new corner lies 0.75 of the way from a to b.
    if ((da >= 0.f) != (db >= 0.f)) out.Add(a + (b - a) * (da / (da - db)));
  }
}

struct HalfPlane {
  Vec2 n;
  float d;
};

// Fans out from the first corner, which works because the polygon is convex; slivers with almost
// no area are dropped.
void Emit(const Polygon& poly, std::vector<UITriangle>& out) {
  for (int i = 1; i + 1 < poly.n; ++i) {
    UITriangle t{{poly.v[0], poly.v[i], poly.v[i + 1]}};
    if (TriangleArea(t) > 1e-9f) out.push_back(t);
  }
}

void ClipAll(const std::vector<UITriangle>& shape, std::initializer_list<HalfPlane> planes, std::vector<UITriangle>& out) {
  for (const UITriangle& t : shape) {
    Polygon a, b;
    a.Add(t.p[0]);
    a.Add(t.p[1]);
    a.Add(t.p[2]);
    Polygon* cur = &a;
    Polygon* next = &b;
    for (const HalfPlane& h : planes) {
      ClipHalfPlane(*cur, h.n, h.d, *next);
      // The two buffers trade places, so cur holds the latest result after each plane.
      std::swap(cur, next);
      if (cur->n < 3) break;
    }
    if (cur->n >= 3) Emit(*cur, out);
  }
}

Vec2 Dir(float degrees) { return {std::cos(degrees * kDeg2Rad), std::sin(degrees * kDeg2Rad)}; }

// Centre and counter-clockwise angular range of each radial fill.
void RadialFrame(FillMethod method, int origin, Vec2& centre, float& lo, float& span) {
  // Content may hold any number; the tables below have four entries.
  origin = std::clamp(origin, 0, 3);
  if (method == FillMethod::Radial90) {
    static const Vec2 kCentre[4] = {{0.f, 0.f}, {0.f, 1.f}, {1.f, 1.f}, {1.f, 0.f}};
    // The angle at which the quarter facing into the rectangle begins: from the top-left corner it
    // runs from 270 to 360 degrees.
    static const float kLo[4] = {0.f, 270.f, 180.f, 90.f};
    centre = kCentre[origin];
    lo = kLo[origin];
    span = 90.f;
  } else if (method == FillMethod::Radial180) {
    static const Vec2 kCentre[4] = {{0.5f, 0.f}, {0.f, 0.5f}, {0.5f, 1.f}, {1.f, 0.5f}};
    static const float kLo[4] = {0.f, 270.f, 180.f, 90.f};
    centre = kCentre[origin];
    lo = kLo[origin];
    span = 180.f;
  } else {
    // Here lo is the direction of the origin, where the sweep starts, not yet its lower end;
    // ClipToFill moves it for a clockwise fill.
    static const float kStart[4] = {270.f, 0.f, 90.f, 180.f};
    centre = {0.5f, 0.5f};
    lo = kStart[origin];
    span = 360.f;
  }
}

}  // namespace

float TriangleArea(const UITriangle& t) {
  const Vec2 a = t.p[1] - t.p[0];
  const Vec2 b = t.p[2] - t.p[0];
  // The absolute value makes either winding acceptable.
  return 0.5f * std::abs(a.x * b.y - a.y * b.x);
}

void Image::ClipToFill(const std::vector<UITriangle>& shape, FillMethod method, int origin, float amount,
                       bool clockwise, std::vector<UITriangle>& out) {
  if (!(amount > 0.f)) return;  // also NaN, as from 0 / 0 hit points
  if (amount >= 1.f) {
    out.insert(out.end(), shape.begin(), shape.end());
    return;
  }
  if (method == FillMethod::Horizontal || method == FillMethod::Vertical) {
    const Vec2 axis = method == FillMethod::Horizontal ? Vec2(1.f, 0.f) : Vec2(0.f, 1.f);
    // From the left (bottom): keep x <= amount; from the right (top): x >= 1 - amount.
    if (origin == 0)
      ClipAll(shape, {{-axis, -amount}}, out);
    else
      ClipAll(shape, {{axis, 1.f - amount}}, out);
    return;
  }

  Vec2 c;
  float lo, span;
  RadialFrame(method, origin, c, lo, span);
  // A clockwise quarter from the top starts at 90 degrees, so lo becomes 0 and the wedge covers 0
  // to 90, the upper right.
  if (method == FillMethod::Radial360) {
    // The start is the origin's direction; clockwise fills towards smaller angles.
    if (clockwise) lo -= amount * span;
  } else if (clockwise) {
    // Clockwise starts at the upper end of the range: a quarter of a 90-degree fill moves lo by
    // 67.5 and keeps the last 22.5 degrees.
    lo += span * (1.f - amount);
  }
  const float filled = amount * span;
  // Wedges of at most 90 degrees are convex: clip the shape by each in turn.
  const int pieces = std::max(1, static_cast<int>(std::ceil(filled / 90.f)));
  // An amount of 0.6 of a full circle is 216 degrees, cut as three wedges of 72.
  const float step = filled / static_cast<float>(pieces);
  for (int i = 0; i < pieces; ++i) {
    // Angles are measured in the unit square, so from the centre 45 degrees points at the corner
    // of a rectangle of any proportions.
    const Vec2 u = Dir(lo + step * static_cast<float>(i));
    const Vec2 v = Dir(lo + step * static_cast<float>(i + 1));
    // Counter-clockwise of u, and clockwise of v.
    const Vec2 nu(-u.y, u.x);
    const Vec2 nv(v.y, -v.x);
    // Both lines pass through c; what lies on the inner side of both is the wedge.
    ClipAll(shape, {{nu, glm::dot(nu, c)}, {nv, glm::dot(nv, c)}}, out);
  }
}

void SpriteShapeMesh(const Sprite* sprite, float aspect, std::vector<UITriangle>& out) {
  // No sprite, or a textured one, covers the whole rectangle.
  const SpriteShape shape = sprite && !sprite->is_textured() ? sprite->shape : SpriteShape::Rect;
  if (shape == SpriteShape::None) return;
  if (shape == SpriteShape::Rect) {
    out.push_back({{{0.f, 0.f}, {1.f, 0.f}, {1.f, 1.f}}});
    out.push_back({{{0.f, 0.f}, {1.f, 1.f}, {0.f, 1.f}}});
    return;
  }
  std::vector<Vec2> ring;
  if (shape == SpriteShape::Circle) {
    constexpr int kSegments = 48;
    // Round only in the unit square: a rectangle that is not square shows an ellipse.
    for (int i = 0; i < kSegments; ++i) ring.push_back(Vec2(0.5f) + Dir(360.f * static_cast<float>(i) / kSegments) * 0.5f);
  } else {
    // Corner radius in normalised units on each axis, so corners stay round.
    aspect = aspect > 0.f ? aspect : 1.f;
    const float r = std::clamp(sprite->corner_radius, 0.f, 0.5f);
    // The radius is a fraction of the shorter side. With aspect 2 and r = 0.2, rx is 0.1 and ry
    // 0.2, which are equal lengths once drawn.
    const float rx = aspect >= 1.f ? r / aspect : r;
    const float ry = aspect >= 1.f ? r : r * aspect;
    const Vec2 centres[4] = {{1.f - rx, 1.f - ry}, {rx, 1.f - ry}, {rx, ry}, {1.f - rx, ry}};
    constexpr int kPerCorner = 8;
    for (int c = 0; c < 4; ++c)
      for (int i = 0; i <= kPerCorner; ++i) {
        Vec2 d = Dir(90.f * static_cast<float>(c) + 90.f * static_cast<float>(i) / kPerCorner);
        ring.push_back(centres[c] + Vec2(d.x * rx, d.y * ry));
      }
  }
  // Every ring here is convex around the centre, so a fan covers it; the modulo closes the last
  // gap.
  for (size_t i = 0; i < ring.size(); ++i) out.push_back({{Vec2(0.5f), ring[i], ring[(i + 1) % ring.size()]}});
}

// Uncached, and without the icon parts.
void Image::BuildMesh(float aspect, std::vector<UITriangle>& out) const {
  std::vector<UITriangle> shape;
  SpriteShapeMesh(sprite, aspect, shape);
  if (image_type == ImageType::Filled)
    ClipToFill(shape, fill_method, fill_origin, fill_amount, fill_clockwise, out);
  else
    out.insert(out.end(), shape.begin(), shape.end());
}

Image::ShapeKey Image::ShapeKeyFor(float aspect) const {
  ShapeKey k;
  k.sprite = sprite;
  if (sprite) {
    // -2 keeps a textured sprite apart from the real shapes and from the -1 of no sprite.
    k.shape = sprite->is_textured() ? -2 : static_cast<int>(sprite->shape);
    k.corner_radius = sprite->corner_radius;
    k.part_count = sprite->parts.size();
  }
  k.aspect = aspect;
  return k;
}

Image::FillKey Image::FillKeyFor() const {
  FillKey k;
  k.image_type = image_type;
  // Fill settings enter the key only when they matter, so changing them on a simple image leaves
  // its key equal.
  if (image_type == ImageType::Filled) {
    k.fill_method = fill_method;
    k.fill_origin = fill_origin;
    k.fill_amount = fill_amount;
    k.fill_clockwise = fill_clockwise;
  }
  return k;
}

// Also refreshes part_meshes_, which Draw reads afterwards. The reference points into this image
// and its contents last until a later call rebuilds them.
const std::vector<UITriangle>& Image::CachedMesh(float aspect) const {
  const ShapeKey shape_key = ShapeKeyFor(aspect);
  const FillKey fill_key = FillKeyFor();
  const bool new_shape = !mesh_built_ || !(shape_key == shape_key_);
  if (new_shape) {
    shape_.clear();
    SpriteShapeMesh(sprite, aspect, shape_);
    part_meshes_.clear();
    if (sprite && !sprite->is_textured()) {
      part_meshes_.resize(sprite->parts.size());
      for (size_t i = 0; i < sprite->parts.size(); ++i) TessellateIconPart(sprite->parts[i], aspect, part_meshes_[i]);
    }
    shape_key_ = shape_key;
  }
  if (image_type != ImageType::Filled) {
    mesh_built_ = true;
    // Storing the key with its image type makes a later switch to Filled compare unequal and clip.
    fill_key_ = fill_key;
    return shape_;
  }
  // A new shape forces a new clip even when the fill is unchanged, since filled_ was cut from the
  // old triangles.
  if (new_shape || !(fill_key == fill_key_)) {
    filled_.clear();
    ClipToFill(shape_, fill_method, fill_origin, fill_amount, fill_clockwise, filled_);
    fill_key_ = fill_key;
  }
  mesh_built_ = true;
  return filled_;
}

void Image::Draw(UIDrawContext& ctx, const UIElement& e) const {
  Color col = DrawColor(e.alpha);
  UIRect rect = e.rect;
  void* texture = nullptr;
  ImVec2 uv0(0.f, 0.f), uv1(1.f, 1.f);
  if (sprite && sprite->is_textured()) {
    // The renderer draws a Texture handed to it as the ImGui texture id.
    if (Texture* t = sprite->GetTexture()) {
      texture = static_cast<void*>(t);
      const Vec2 size(static_cast<float>(t->width()), static_cast<float>(t->height()));
      Vec4 r = sprite->rect;
      // A rect without width or height means the whole texture.
      if (r.z <= 0.f || r.w <= 0.f) r = Vec4(0.f, 0.f, size.x, size.y);
      if (size.x > 0.f && size.y > 0.f) {
        // Pixels to texture coordinates: x 64 and width 64 in a 256-wide texture give 0.25 to 0.5.
        uv0 = ImVec2(r.x / size.x, r.y / size.y);
        uv1 = ImVec2((r.x + r.z) / size.x, (r.y + r.w) / size.y);
      }
      if (preserve_aspect && r.w > 0.f) {
        // Shrink the longer side so the picture keeps its proportions.
        const float want = r.z / r.w;
        const Vec2 sz = rect.size();
        // A square picture in a 200 by 100 rectangle becomes 100 by 100, centred.
        Vec2 fit = sz.x / std::max(sz.y, 1e-6f) > want ? Vec2(sz.y * want, sz.y) : Vec2(sz.x, sz.x / want);
        const Vec2 c = rect.center();
        rect = {c - fit * 0.5f, c + fit * 0.5f};
      }
    }
  } else if (sprite) {
    // Only untextured sprites bring their own colour.
    col = col * sprite->color;
  }

  const Vec2 sz = rect.size();
  // Taken after the rectangle may have shrunk; zero height falls back to 1 instead of dividing by
  // zero.
  const float aspect = sz.y != 0.f ? sz.x / sz.y : 1.f;
  const bool drawn_parts = sprite && !sprite->is_textured() && !sprite->parts.empty() && image_type != ImageType::Filled;
  // Must run before the parts loop, which draws the part meshes it builds.
  const std::vector<UITriangle>& mesh = CachedMesh(aspect);
  if (col.a > 0.f) ctx.Triangles(mesh, e.map, rect, ToImColor(col), texture, uv0, uv1);

  // Drawn parts, each in its colour, tinted like the rest of the image.
  if (drawn_parts) {
    for (size_t i = 0; i < sprite->parts.size() && i < part_meshes_.size(); ++i) {
      // Starts from DrawColor rather than col, so the sprite's background colour does not tint the
      // parts.
      const Color pc = sprite->parts[i].color * DrawColor(e.alpha);
      if (pc.a <= 0.f) continue;
      ctx.Triangles(part_meshes_[i], e.map, rect, ToImColor(pc), nullptr, ImVec2(0.f, 0.f), ImVec2(1.f, 1.f));
    }
  }

  if (sprite && !sprite->is_textured() && !sprite->glyph.empty()) {
    ImFont* font = UIContext::ui_font();
    const float ppu = ctx.PixelsPerUnit(e.map, rect.center());
    // Text height in pixels: a scale of 0.5 on a shorter side of 40 units at 2 pixels per unit
    // gives 40.
    const float px = std::max(0.f, sprite->glyph_scale) * std::min(std::abs(sz.x), std::abs(sz.y)) * ppu;
    ImVec2 at;
    Color gc = sprite->glyph_color * tint;
    // The image's own colour contributes only its alpha, so the glyph keeps its hue.
    gc.a *= e.alpha * color.a;
    // ToPixels comes last and supplies at; if it returns false the glyph is skipped.
    if (font && px >= 1.f && gc.a > 0.f && ctx.ToPixels(e.map.Apply(rect.center()), at)) {
      const char* begin = sprite->glyph.c_str();
      const char* end = begin + sprite->glyph.size();
      ImVec2 ts = font->CalcTextSizeA(px, FLT_MAX, 0.f, begin, end);
      // Half the measured size is taken off to centre the text. A partial fill does not cut the
      // glyph.
      ctx.list->AddText(font, px, ImVec2(at.x - ts.x * 0.5f, at.y - ts.y * 0.5f), ToImColor(gc), begin, end);
    }
  }
}

}  // namespace engine
