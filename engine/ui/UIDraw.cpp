/*
 * Turns canvas geometry into ImGui vertices. Begin fixes the list, canvas, screen size, scale and
 * camera view that the other methods read, so it must succeed before any of them run. ToPixels is
 * the shared projection: PixelsPerUnit measures with it and Triangles sends its vertices through
 * it, while DepthPlane projects the canvas corners itself because it also needs their depth.
 */
#include "engine/ui/UIDraw.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"

namespace engine {

ImU32 ToImColor(const Color& c) {
  // The test for above zero sends negatives and NaN to 0; adding 0.5 rounds, so 0.5 gives 127.5 +
  // 0.5 = 128.
  auto b = [](float v) { return v > 0.f ? static_cast<int>(std::min(v, 1.f) * 255.f + 0.5f) : 0; };
  return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a));
}

bool UIDrawContext::Begin(ImDrawList* l, const Canvas& c) {
  list = l;
  canvas = &c;
  screen_ = Input::screen_size();
  world_ = c.is_world_space();
  scale_ = c.GetScaleFactor();
  // An overlay canvas short-circuits here and never asks for a camera, which leaves view_ as it
  // was.
  return !world_ || UICamera::Get(view_);
}

bool UIDrawContext::ToPixels(Vec2 p, ImVec2& out) const {
  Vec2 s;
  if (world_) {
    const Vec3 w = canvas->transform()->TransformPoint(Vec3(p, 0.f));
    const Vec4 clip = view_.view_projection * Vec4(w, 1.f);
    // Dividing by a negative w would mirror points behind the camera onto the screen, and a zero w
    // has no image at all.
    if (clip.w <= 1e-6f) return false;
    s = (Vec2(clip.x, clip.y) / clip.w * 0.5f + 0.5f) * screen_;
  } else {
    // The canvas origin is the screen centre: on 1920x1080 at scale 2, (100, 50) becomes (1160,
    // 640), and the flip below makes y 440.
    s = p * scale_ + screen_ * 0.5f;
  }
  out = ImVec2(s.x, screen_.y - s.y);
  return true;
}

bool UIDrawContext::DepthPlane(GuiDepthPlane& out) const {
  if (!world_ || !canvas) return false;
  // Three corners of the canvas, as ImGui pixels and device depth.
  const UIRect r = canvas->GetRect();
  const Vec2 corners[3] = {r.min, Vec2(r.max.x, r.min.y), Vec2(r.min.x, r.max.y)};
  double m[3][3], z[3];
  for (int i = 0; i < 3; ++i) {
    const Vec4 clip = view_.view_projection * Vec4(canvas->transform()->TransformPoint(Vec3(corners[i], 0.f)), 1.f);
    if (clip.w <= 1e-6f) return false;
    const Vec3 ndc = Vec3(clip) / clip.w;
    m[i][0] = (ndc.x * 0.5 + 0.5) * screen_.x;
    m[i][1] = screen_.y - (ndc.y * 0.5 + 0.5) * screen_.y;
    m[i][2] = 1.0;
    // After the divide by w, depth is linear across the screen for a flat canvas, so three corners
    // fix the whole plane.
    z[i] = ndc.z;
  }
  // Cramer's rule for depth = a x + b y + c through the three corners.
  auto det3 = [](const double a[3][3]) {
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
  };
  const double d = det3(m);
  if (std::abs(d) < 1e-9) return false;  // seen edge-on: a line of pixels at most
  double coef[3];
  for (int k = 0; k < 3; ++k) {
    double mk[3][3];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) mk[i][j] = j == k ? z[i] : m[i][j];
    coef[k] = det3(mk) / d;
  }
  out = {static_cast<float>(coef[0]), static_cast<float>(coef[1]), static_cast<float>(coef[2])};
  return true;
}

float UIDrawContext::PixelsPerUnit(const Affine2& map, Vec2 local) const {
  if (!world_) return scale_ * glm::length(map.x_axis);
  ImVec2 a, b;
  if (!ToPixels(map.Apply(local), a) || !ToPixels(map.Apply(local + Vec2(1.f, 0.f)), b)) return 0.f;
  return std::hypot(b.x - a.x, b.y - a.y);
}

void UIDrawContext::Triangles(const std::vector<UITriangle>& tris, const Affine2& map, const UIRect& rect, ImU32 col,
                              void* texture, ImVec2 uv0, ImVec2 uv1) {
  if (tris.empty() || !list) return;
  std::vector<ImVec2>& pixels = pixels_;
  pixels.clear();
  pixels.reserve(tris.size() * 3);
  for (const UITriangle& t : tris)
    for (const Vec2& n : t.p) {
      ImVec2 px;
      // Leaving here is harmless to the list, as nothing has been reserved or pushed yet.
      if (!ToPixels(map.Apply(rect.At(n)), px)) return;  // partly behind the camera: skip it whole
      pixels.push_back(px);
    }
  if (texture) list->PushTextureID(texture);
  const ImVec2 white = ImGui::GetFontTexUvWhitePixel();
  const int count = static_cast<int>(pixels.size());
  list->PrimReserve(count, count);
  // Read after PrimReserve, which may restart the count when 16-bit indices run out, and before
  // PrimWriteVtx advances it.
  const ImDrawIdx base = static_cast<ImDrawIdx>(list->_VtxCurrentIdx);
  size_t k = 0;
  for (const UITriangle& t : tris)
    for (const Vec2& n : t.p) {
      // Rect y grows upwards but texture v grows downwards, so n.y = 1 must yield uv0.y.
      ImVec2 uv = texture ? ImVec2(uv0.x + n.x * (uv1.x - uv0.x), uv0.y + (1.f - n.y) * (uv1.y - uv0.y)) : white;
      list->PrimWriteVtx(pixels[k++], uv, col);
    }
  for (int i = 0; i < count; ++i) list->PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
  if (texture) list->PopTextureID();
}

}  // namespace engine
