/*
 * Converts points between screen, canvas and world space, and flattens a canvas's object tree into
 * a drawing list. Overlay canvases convert with the screen size and GetScaleFactor, while
 * world-space ones go through UICamera and the object's transform. CollectElements starts at the
 * canvas object and Walk descends from it, handing each child its parent's map, rectangle and
 * group state. Enabled canvases sit in the shared enabled_ list; OnDisable and the destructor both
 * take them out, so GetAll keeps no pointer to a destroyed canvas.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <unordered_map>

#include "engine/content/Serialize.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UICamera.h"

namespace engine {

KESTRIN_REFLECT_IMPL(Canvas)

Canvas::~Canvas() { std::erase(enabled_, this); }

void Canvas::OnEnable() {
  // The search keeps a canvas in the list once even if it is enabled twice; a second entry would
  // make pointer queries report its hits twice.
  if (std::find(enabled_.begin(), enabled_.end(), this) == enabled_.end()) enabled_.push_back(this);
}

void Canvas::OnDisable() { std::erase(enabled_, this); }

float Canvas::GetScaleFactor() const {
  if (scale_mode == CanvasScaleMode::ConstantPixelSize) return scale_factor > 0.f ? scale_factor : 1.f;
  const Vec2 screen = Input::screen_size();
  if (reference_resolution.x <= 0.f || reference_resolution.y <= 0.f) return 1.f;
  // Between following the width and following the height, on a log scale so
  // that halving one and doubling the other cancels out.
  const float w = std::log2(screen.x / reference_resolution.x);
  const float h = std::log2(screen.y / reference_resolution.y);
  const float m = std::clamp(match_width_or_height, 0.f, 1.f);
  // With a 1280x720 reference and a 2560x720 screen, w is 1 and h is 0, so a match of 0.5 gives
  // 2^0.5, about 1.41 pixels per unit.
  const float by_size = std::exp2(w + (h - w) * m);
  // The density floor: at 320 dpi a min_dp_per_unit of 1 means at least 2 pixels per unit.
  return std::max(by_size, min_dp_per_unit * Screen::dpi() / 160.f);
}

UIRect Canvas::GetRect() const {
  // A 1920x1080 screen at scale 1.5 is 1280x720 units, so the rectangle runs from (-640, -360) to
  // (640, 360).
  const Vec2 sz = is_world_space() ? size : Input::screen_size() / GetScaleFactor();
  return {-sz * 0.5f, sz * 0.5f};
}

bool Canvas::ScreenToCanvas(Vec2 screen, Vec2& canvas_point) const {
  if (is_world_space()) {
    float distance;
    return RaycastPlane(screen, canvas_point, distance);
  }
  canvas_point = (screen - Input::screen_size() * 0.5f) / GetScaleFactor();
  return true;
}

bool Canvas::CanvasToScreen(Vec2 canvas_point, Vec2& screen) const {
  if (is_world_space()) return UICamera::WorldToScreen(CanvasToWorld(canvas_point), screen);
  screen = canvas_point * GetScaleFactor() + Input::screen_size() * 0.5f;
  return true;
}

Vec3 Canvas::CanvasToWorld(Vec2 canvas_point) const {
  if (is_world_space()) return transform()->TransformPoint(Vec3(canvas_point, 0.f));
  Vec2 screen;
  // The result can be ignored: this is the overlay case, where CanvasToScreen always succeeds and
  // sets screen.
  CanvasToScreen(canvas_point, screen);
  return Vec3(screen, 0.f);
}

bool Canvas::WorldToCanvas(Vec3 world, Vec2& canvas_point) const {
  Vec2 screen;
  return UICamera::WorldToScreen(world, screen) && ScreenToCanvas(screen, canvas_point);
}

bool Canvas::RaycastPlane(Vec2 screen, Vec2& canvas_point, float& distance) const {
  if (!is_world_space()) return false;
  Vec3 origin, dir;
  if (!UICamera::ScreenRay(screen, origin, dir)) return false;
  const Vec3 normal = transform()->forward();
  const float denom = glm::dot(dir, normal);
  // A ray nearly parallel to the plane has no usable meeting point, and dividing by denom would
  // blow up.
  if (std::abs(denom) < 1e-6f) return false;
  const float t = glm::dot(transform()->position() - origin, normal) / denom;
  // The plane is behind the ray's origin. The output arguments are written only once every test
  // has passed.
  if (t < 0.f) return false;
  const Vec3 local = transform()->InverseTransformPoint(origin + dir * t);
  canvas_point = Vec2(local.x, local.y);
  distance = t;
  return true;
}

namespace {

// What a component is to the UI walk. Looked up by its dynamic type once and
// cached: the walk runs for every pointer query, and failed dynamic_casts
// over every component of every object cost more than the layout itself.
enum class UIKind : uint8_t { None, Rect, Canvas, Group, Graphic };

UIKind KindOf(const Component* c) {
  static std::unordered_map<const std::type_info*, UIKind> cache;
  const std::type_info* type = &typeid(*c);
  auto it = cache.find(type);
  if (it != cache.end()) return it->second;
  UIKind kind = UIKind::None;
  if (dynamic_cast<const RectTransform*>(c))
    kind = UIKind::Rect;
  else if (dynamic_cast<const Canvas*>(c))
    kind = UIKind::Canvas;
  else if (dynamic_cast<const CanvasGroup*>(c))
    kind = UIKind::Group;
  else if (dynamic_cast<const Graphic*>(c))
    kind = UIKind::Graphic;
  // None is cached too, so component types that have nothing to do with UI also skip the casts
  // next time.
  cache.emplace(type, kind);
  return kind;
}

// The UI parts of one object, in one pass over its components.
struct NodeParts {
  const RectTransform* rect = nullptr;
  bool nested_canvas = false;
  bool has_graphic = false;
  CanvasGroup::State state;
};

NodeParts Parts(const GameObject* go, const CanvasGroup::State& above) {
  NodeParts p;
  p.state = above;
  for (const auto& c : go->components()) {
    switch (KindOf(c.get())) {
      case UIKind::Rect:
        // The first RectTransform wins. The static_cast is valid because KindOf established the
        // type with a dynamic_cast.
        if (!p.rect) p.rect = static_cast<const RectTransform*>(c.get());
        break;
      case UIKind::Canvas:
        // Only an enabled canvas cuts its subtree out of the walk; under a disabled one, the
        // elements are collected as part of the outer canvas.
        p.nested_canvas = p.nested_canvas || c->enabled();
        break;
      case UIKind::Group:
        if (c->enabled()) p.state = static_cast<const CanvasGroup*>(c.get())->Combine(p.state);
        break;
      case UIKind::Graphic:
        p.has_graphic = true;
        break;
      case UIKind::None:
        break;
    }
  }
  return p;
}

void AddGraphics(const GameObject* go, const Affine2& map, const UIRect& rect, const CanvasGroup::State& st,
                 std::vector<UIElement>& out) {
  for (const auto& c : go->components()) {
    if (KindOf(c.get()) != UIKind::Graphic) continue;
    auto* g = static_cast<Graphic*>(c.get());
    if (!g->IsActiveAndEnabled()) continue;
    out.push_back({g, map, rect, st.alpha, st.interactable, st.blocks_raycasts});
  }
}

void Walk(const GameObject* go, const Affine2& map, const UIRect& rect, const CanvasGroup::State& st,
          std::vector<UIElement>& out) {
  for (Transform* child : go->transform()->children()) {
    const GameObject* c = child->gameObject();
    if (!c->IsActiveInHierarchy() || c->IsDestroying()) continue;
    NodeParts parts = Parts(c, st);
    if (parts.nested_canvas) continue;  // draws itself
    // An object without a RectTransform passes its parent's map and rectangle on to its children
    // unchanged.
    Affine2 cm = map;
    UIRect cr = rect;
    if (parts.rect) parts.rect->Layout(map, rect, cm, cr);
    // An object's own graphics go in before its children's, so children draw over their parent and
    // later siblings over earlier ones.
    if (parts.has_graphic) AddGraphics(c, cm, cr, parts.state, out);
    Walk(c, cm, cr, parts.state, out);
  }
}

}  // namespace

void Canvas::CollectElements(std::vector<UIElement>& out) const {
  const GameObject* root = gameObject();
  if (!root || !root->IsActiveInHierarchy()) return;
  // Walk only sees groups below the root, so those on the root and its ancestors are resolved here
  // first. Elements are appended; the caller clears out.
  const CanvasGroup::State st = CanvasGroup::Resolve(root);
  const UIRect rect = GetRect();
  AddGraphics(root, Affine2{}, rect, st, out);
  Walk(root, Affine2{}, rect, st, out);
}

}  // namespace engine
