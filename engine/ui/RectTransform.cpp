/*
 * Computes UI rectangles on demand by climbing to the nearest ancestor that has a layout and
 * working back down, one Layout step per element. Resolve and ParentOf call each other until they
 * meet a canvas or run out of parents. Nothing is cached, so each query pays for the whole chain
 * but sees current values. SetSize and SetCanvasPosition run the same formulas backwards to find
 * the field to store.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/content/Serialize.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"

namespace engine {

KESTRIN_REFLECT_IMPL(RectTransform)

namespace {
// Layout of the object's own rectangle in canvas coordinates.
void Resolve(const GameObject* go, Affine2& map, UIRect& rect);

// Ancestors with neither component are skipped, so plain grouping objects do not affect the
// layout.
void ParentOf(const GameObject* go, Affine2& map, UIRect& rect) {
  for (const GameObject* p = go->parent(); p; p = p->parent()) {
    if (p->GetComponent<Canvas>() || p->GetComponent<RectTransform>()) {
      Resolve(p, map, rect);
      return;
    }
  }
  // Not under a canvas: lay out against the screen.
  map = Affine2{};
  Vec2 half = Input::screen_size() * 0.5f;
  rect = {-half, half};
}

void Resolve(const GameObject* go, Affine2& map, UIRect& rect) {
  // A canvas is the root of the recursion: its own rectangle is used, and a RectTransform on the
  // same object is not consulted.
  if (const Canvas* c = go->GetComponent<Canvas>()) {
    map = Affine2{};
    rect = c->GetRect();
    return;
  }
  const RectTransform* rt = go->GetComponent<RectTransform>();
  Affine2 pm;
  UIRect pr;
  ParentOf(go, pm, pr);
  if (!rt) {
    map = pm;
    rect = pr;
    return;
  }
  rt->Layout(pm, pr, map, rect);
}
}  // namespace

Canvas* RectTransform::canvas() const { return gameObject() ? gameObject()->GetComponentInParent<Canvas>() : nullptr; }

// Example in x: a parent from -100 to 100, anchors 0 and 1, pivot 0.5, size_delta -20 and no
// offset give span 200, size 180, pos 0 and a local range of -90 to 90.
void RectTransform::Layout(const Affine2& parent_map, const UIRect& parent_rect, Affine2& map, UIRect& local) const {
  const Vec2 a_min = parent_rect.At(anchor_min);
  const Vec2 a_max = parent_rect.At(anchor_max);
  const Vec2 span = a_max - a_min;
  const Vec2 size = span + size_delta;
  const Vec2 pos = a_min + span * pivot + anchored_position;
  local.min = -pivot * size;
  local.max = (Vec2(1.f) - pivot) * size;
  const Transform* t = transform();
  float angle = 0.f;
  Vec2 scale{1.f};
  if (t) {
    // For a turn about z alone, z is sin(angle/2) and w is cos(angle/2): 0.707 and 0.707 give 2 *
    // 45 = 90 degrees.
    const Quat& q = t->local_rotation();
    // UI elements mostly turn about z only, if at all: skip the general conversion.
    if (q.x == 0.f && q.y == 0.f)
      angle = q.z == 0.f ? 0.f : 2.f * std::atan2(q.z, q.w) * kRad2Deg;
    else
      angle = EulerAngles(q).z;
    scale = Vec2(t->local_scale().x, t->local_scale().y);
  }
  if (angle == 0.f) {
    Affine2 local{{scale.x, 0.f}, {0.f, scale.y}, pos};
    // The parent's map is on the left, so a point goes through this element's scale and offset
    // first.
    map = parent_map * local;
  } else {
    map = parent_map * Affine2::TRS(pos, angle, scale);
  }
}

void RectTransform::ParentLayout(Affine2& map, UIRect& rect) const { ParentOf(gameObject(), map, rect); }

UIRect RectTransform::rect() const {
  Affine2 m;
  UIRect r;
  Resolve(gameObject(), m, r);
  return r;
}

// Subtracts the anchors' span: 150 wanted across a span of 200 stores -50. The result holds for
// the parent's present size; with separated anchors the element still stretches when the parent
// does.
void RectTransform::SetSize(Vec2 size) {
  Affine2 pm;
  UIRect pr;
  ParentLayout(pm, pr);
  size_delta = size - (pr.At(anchor_max) - pr.At(anchor_min));
}

Affine2 RectTransform::LocalToCanvas() const {
  Affine2 m;
  UIRect r;
  Resolve(gameObject(), m, r);
  return m;
}

Vec2 RectTransform::GetCanvasPosition() const { return LocalToCanvas().origin; }

Vec2 RectTransform::GetScreenPosition() const {
  Vec2 c = GetCanvasPosition();
  Vec2 s = c;
  if (const Canvas* cv = canvas()) cv->CanvasToScreen(c, s);
  return s;
}

Vec3 RectTransform::GetWorldPosition() const {
  Vec2 c = GetCanvasPosition();
  if (const Canvas* cv = canvas()) return cv->CanvasToWorld(c);
  return Vec3(c, 0.f);
}

std::array<Vec2, 4> RectTransform::GetCanvasCorners() const {
  Affine2 m;
  UIRect r;
  Resolve(gameObject(), m, r);
  return {m.Apply(r.min), m.Apply({r.min.x, r.max.y}), m.Apply(r.max), m.Apply({r.max.x, r.min.y})};
}

bool RectTransform::ScreenPointToLocalPoint(Vec2 screen, Vec2& local) const {
  const Canvas* cv = canvas();
  Vec2 c = screen;
  if (cv && !cv->ScreenToCanvas(screen, c)) return false;
  Affine2 inv;
  // A map that cannot be inverted, as with a zero scale, has no local point; `local` is then left
  // unwritten.
  if (!LocalToCanvas().Inverse(inv)) return false;
  local = inv.Apply(c);
  return true;
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
  Vec2 local;
  return ScreenPointToLocalPoint(screen, local) && rect().Contains(local);
}

// Solves Layout's pos for anchored_position in the parent's space. If the parent's map has no
// inverse, the element stays where it is.
void RectTransform::SetCanvasPosition(Vec2 canvas_point) {
  Affine2 pm, inv;
  UIRect pr;
  ParentLayout(pm, pr);
  if (!pm.Inverse(inv)) return;
  const Vec2 q = inv.Apply(canvas_point);
  const Vec2 a_min = pr.At(anchor_min);
  const Vec2 a_max = pr.At(anchor_max);
  anchored_position = q - (a_min + (a_max - a_min) * pivot);
}

}  // namespace engine
