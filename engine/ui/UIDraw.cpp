#include "engine/ui/UIDraw.h"

#include <algorithm>

#include "engine/input/Input.h"

namespace engine {

ImU32 ToImColor(const Color& c) {
  auto b = [](float v) { return v > 0.f ? static_cast<int>(std::min(v, 1.f) * 255.f + 0.5f) : 0; };
  return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a));
}

bool UIDrawContext::Begin(ImDrawList* l, const Canvas& c) {
  list = l;
  canvas = &c;
  screen_ = Input::screen_size();
  world_ = c.is_world_space();
  scale_ = c.GetScaleFactor();
  return !world_ || UICamera::Get(view_);
}

bool UIDrawContext::ToPixels(Vec2 p, ImVec2& out) const {
  Vec2 s;
  if (world_) {
    const Vec3 w = canvas->transform()->TransformPoint(Vec3(p, 0.f));
    const Vec4 clip = view_.view_projection * Vec4(w, 1.f);
    if (clip.w <= 1e-6f) return false;
    s = (Vec2(clip.x, clip.y) / clip.w * 0.5f + 0.5f) * screen_;
  } else {
    s = p * scale_ + screen_ * 0.5f;
  }
  out = ImVec2(s.x, screen_.y - s.y);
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
  std::vector<ImVec2> pixels;
  pixels.reserve(tris.size() * 3);
  for (const UITriangle& t : tris)
    for (const Vec2& n : t.p) {
      ImVec2 px;
      if (!ToPixels(map.Apply(rect.At(n)), px)) return;  // partly behind the camera: skip it whole
      pixels.push_back(px);
    }
  if (texture) list->PushTextureID(texture);
  const ImVec2 white = ImGui::GetFontTexUvWhitePixel();
  const int count = static_cast<int>(pixels.size());
  list->PrimReserve(count, count);
  const ImDrawIdx base = static_cast<ImDrawIdx>(list->_VtxCurrentIdx);
  size_t k = 0;
  for (const UITriangle& t : tris)
    for (const Vec2& n : t.p) {
      ImVec2 uv = texture ? ImVec2(uv0.x + n.x * (uv1.x - uv0.x), uv0.y + (1.f - n.y) * (uv1.y - uv0.y)) : white;
      list->PrimWriteVtx(pixels[k++], uv, col);
    }
  for (int i = 0; i < count; ++i) list->PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
  if (texture) list->PopTextureID();
}

}  // namespace engine
