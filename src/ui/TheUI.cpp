#include "ui/TheUI.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Kestrin {

using engine::Vec2;

KESTRIN_REFLECT_IMPL(TheUI)

void TheUI::Awake() {
  instance_ = this;
  canvas = GetComponentInParent<engine::Canvas>();
  rect = GetComponent<engine::RectTransform>();
}

void TheUI::OnDestroy() {
  if (instance_ == this) instance_ = nullptr;
}

Vec2 TheUI::ScreenPointToCanvasPos(Vec2 pos) const {
  Vec2 out = pos;
  if (canvas) canvas->ScreenToCanvas(pos, out);
  return out;
}

Vec2 TheUI::ScreenPointToCanvasPos(Vec2 pos, const engine::RectTransform* local_rect) const {
  if (!local_rect) return ScreenPointToCanvasPos(pos);
  Vec2 out = pos;
  local_rect->ScreenPointToLocalPoint(pos, out);
  return out;
}

Vec2 TheUI::WorldToCanvasPos(const engine::Vec3& world) const {
  Vec2 out(0.f);
  if (canvas) canvas->WorldToCanvas(world, out);
  return out;
}

engine::Color TheUI::FilterRed() {
  return instance_ ? instance_->filter_red : kDefaultRed;
}

engine::Color TheUI::FilterYellow() {
  return instance_ ? instance_->filter_yellow : kDefaultYellow;
}

Vec2 TheUI::ToCanvas(Vec2 screen) { return instance_ ? instance_->ScreenPointToCanvasPos(screen) : screen; }

}  // namespace Kestrin
