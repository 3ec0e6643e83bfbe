/*
 * Turns mouse and touch input into pointer events on the objects under the pointer. Each frame the
 * current system refreshes a pointer's position and topmost hit, updates its hover chain, then
 * handles presses and releases, so an object is entered before it is pressed. RaycastAll finds the
 * hits by testing the elements that each canvas collects. What must last between frames, such as
 * the pressed object, the hover chain and the click count, lives in pointers_, with one entry for
 * each mouse button or finger.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/content/Serialize.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIContext.h"

namespace engine {

KESTRIN_REFLECT_IMPL(EventSystem)

namespace {
constexpr float kDoubleClickTime = 0.3f;

bool Contains(const std::vector<GameObject*>& v, const GameObject* g) {
  return std::find(v.begin(), v.end(), g) != v.end();
}
}  // namespace

// Only the system enabled first handles input; when it is disabled, the next in the list takes
// over.
EventSystem* EventSystem::current() { return enabled_.empty() ? nullptr : enabled_.front(); }

EventSystem::~EventSystem() { std::erase(enabled_, this); }

void EventSystem::OnEnable() {
  if (std::find(enabled_.begin(), enabled_.end(), this) == enabled_.end()) enabled_.push_back(this);
}

void EventSystem::OnDisable() {
  std::erase(enabled_, this);
  // Hover and press state is dropped without calling exit or up handlers.
  pointers_.clear();
}

std::vector<UIRaycastHit> EventSystem::RaycastAll(Vec2 screen) {
  struct CanvasHits {
    Canvas* canvas;
    int index;  // order of enabling
    float distance;
    std::vector<UIRaycastHit> hits;
  };
  std::vector<CanvasHits> found;
  Scene* scene = SceneManager::GetCurrentScene();
  static std::vector<UIElement> elements;  // reused: queries run many times a frame
  const auto& all = Canvas::GetAll();
  for (size_t ci = 0; ci < all.size(); ++ci) {
    Canvas* cv = all[ci];
    // When there is a current scene, canvases belonging to other scenes are ignored.
    if (!cv->IsActiveAndEnabled() || (scene && cv->scene() != scene)) continue;
    Vec2 point;
    float distance = 0.f;
    if (cv->is_world_space()) {
      if (!cv->RaycastPlane(screen, point, distance)) continue;
    } else if (!cv->ScreenToCanvas(screen, point)) {
      continue;
    }
    // CollectElements appends, so the shared list must be emptied for each canvas.
    elements.clear();
    cv->CollectElements(elements);
    CanvasHits ch{cv, static_cast<int>(ci), distance, {}};
    // Elements come in drawing order, so going backwards puts the topmost hit first.
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
      // The interactable state is not tested, so a disabled button still covers what lies behind
      // it.
      if (!it->blocks_raycasts || !it->graphic->raycast_target) continue;
      Affine2 inv;
      // The point is taken back into the element's own coordinates; a map without an inverse
      // cannot be hit.
      if (!it->map.Inverse(inv) || !it->rect.Contains(inv.Apply(point))) continue;
      ch.hits.push_back({it->graphic, it->graphic->gameObject(), cv, distance, point});
    }
    if (!ch.hits.empty()) found.push_back(std::move(ch));
  }
  // Overlay canvases lie over the world; among them the higher sorting order
  // (then the later one) is on top. World-space canvases: the nearest first.
  std::stable_sort(found.begin(), found.end(), [](const CanvasHits& a, const CanvasHits& b) {
    const bool aw = a.canvas->is_world_space(), bw = b.canvas->is_world_space();
    // For example, overlays with orders 0 and 5 and world canvases at distances 2 and 7 sort as
    // order 5, order 0, distance 2, distance 7.
    if (aw != bw) return !aw;
    if (aw && a.distance != b.distance) return a.distance < b.distance;
    if (a.canvas->sorting_order != b.canvas->sorting_order) return a.canvas->sorting_order > b.canvas->sorting_order;
    return a.index > b.index;
  });
  std::vector<UIRaycastHit> out;
  for (auto& ch : found) out.insert(out.end(), ch.hits.begin(), ch.hits.end());
  return out;
}

bool EventSystem::IsPointerOverUI(Vec2 screen) { return UIContext::WantsPointer() || !RaycastAll(screen).empty(); }

const PointerEventData* EventSystem::GetPointer(int pointer_id) const {
  auto it = pointers_.find(pointer_id);
  return it == pointers_.end() ? nullptr : &it->second;
}

GameObject* EventSystem::GetHovered(int pointer_id) const {
  // The mouse buttons share one hover state, kept with the left button.
  if (pointer_id == kMouseRight || pointer_id == kMouseMiddle) pointer_id = kMouseLeft;
  const PointerEventData* d = GetPointer(pointer_id);
  return d ? d->pointer_enter.get() : nullptr;
}

bool EventSystem::IsPointerOverGameObject(int pointer_id) const { return GetHovered(pointer_id) != nullptr; }

void EventSystem::Refresh(PointerEventData& d, Vec2 position) {
  // Must come before position is overwritten, or delta would always be zero.
  d.delta = position - d.position;
  d.position = position;
  // While the UIContext wants the pointer nothing here counts as hit, so hovered objects get their
  // exit and a release makes no click.
  std::vector<UIRaycastHit> hits = UIContext::WantsPointer() ? std::vector<UIRaycastHit>{} : RaycastAll(position);
  d.pointer_current = hits.empty() ? nullptr : hits.front().gameObject;
  d.graphic_current = hits.empty() ? nullptr : hits.front().graphic;
}

void EventSystem::UpdateHover(PointerEventData& d, GameObject* over) {
  // A null target is not enough to stop early: pointer_enter can read null while hovered still
  // lists ancestors that are owed an exit.
  if (d.pointer_enter.get() == over && (over || d.hovered.empty())) return;
  std::vector<GameObject*> chain;
  // Hover covers the object and all its ancestors. Moving between two children of one panel exits
  // the first and enters the second, and the panel gets neither event.
  for (GameObject* g = over; g; g = g->parent()) chain.push_back(g);
  std::vector<GameObject*> old;
  for (auto& ref : d.hovered)
    if (GameObject* g = ref.get()) old.push_back(g);
  // The new state is stored before any handler runs, so a handler that calls GetHovered sees the
  // new object. All exits come before the first enter.
  d.pointer_enter = over;
  d.hovered.clear();
  for (GameObject* g : chain) d.hovered.emplace_back(g);
  for (GameObject* g : old)
    if (!Contains(chain, g)) Execute<IPointerExitHandler>(g, [&](IPointerExitHandler& h) { h.OnPointerExit(d); });
  for (GameObject* g : chain)
    if (!Contains(old, g)) Execute<IPointerEnterHandler>(g, [&](IPointerEnterHandler& h) { h.OnPointerEnter(d); });
}

void EventSystem::Press(PointerEventData& d) {
  GameObject* over = d.pointer_current.get();
  d.press_position = d.position;
  d.eligible_for_click = true;
  GameObject* pressed = FindHandler<IPointerDownHandler>(over);
  if (pressed)
    Execute<IPointerDownHandler>(pressed, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
  else
    pressed = FindHandler<IPointerClickHandler>(over);
  const float now = static_cast<float>(Time::realtime_since_startup);
  // Each gap is measured from the previous press: presses on one object at 1.0, 1.2 and 1.4
  // seconds count 1, 2, 3, and one at 1.8 starts again at 1.
  if (pressed && pressed == d.last_press.get() && now - d.click_time < kDoubleClickTime)
    ++d.click_count;
  else
    d.click_count = 1;
  d.click_time = now;
  d.pointer_press = pressed;
  // Release clears pointer_press, so the object is kept here as well for the next press to compare
  // with.
  d.last_press = pressed;
}

void EventSystem::Release(PointerEventData& d) {
  GameObject* pressed = d.pointer_press.get();
  // Up goes to the object that took the press, wherever the pointer is now, and comes before the
  // click.
  if (pressed) Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
  // A click needs the release over the object that took the press.
  GameObject* click = FindHandler<IPointerClickHandler>(d.pointer_current.get());
  if (pressed && click == pressed && d.eligible_for_click)
    Execute<IPointerClickHandler>(pressed, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
  d.eligible_for_click = false;
  d.pointer_press = nullptr;
}

void EventSystem::ProcessMouse() {
  static const int kIds[Input::kMouseButtons] = {kMouseLeft, kMouseRight, kMouseMiddle};
  const bool any_button = Input::GetMouseButton(0) || Input::GetMouseButton(1) || Input::GetMouseButton(2) ||
                          Input::GetMouseButtonUp(0) || Input::GetMouseButtonUp(1) || Input::GetMouseButtonUp(2);
  PointerEventData& left = pointers_[kMouseLeft];
  left.pointer_id = kMouseLeft;
  left.button = PointerButton::Left;
  // Button activity counts as a mouse even when none is reported present. Otherwise the pointer is
  // over nothing, and UpdateHover sends the exits.
  if (Input::mouse_present() || any_button) {
    Refresh(left, Input::mouse_position());
  } else {
    left.pointer_current = nullptr;
    left.graphic_current = nullptr;
  }
  UpdateHover(left, left.pointer_current.get());
  for (int b = 0; b < Input::kMouseButtons; ++b) {
    PointerEventData& d = pointers_[kIds[b]];
    if (b > 0) {
      d.pointer_id = kIds[b];
      // Relies on PointerButton numbering the buttons as Input does, in the order of kIds.
      d.button = static_cast<PointerButton>(b);
      d.delta = left.delta;
      d.position = left.position;
      d.pointer_current = left.pointer_current;
      d.graphic_current = left.graphic_current;
      d.pointer_enter = left.pointer_enter;
    }
    // Down is handled before up, so a click that starts and ends within one frame works.
    if (Input::GetMouseButtonDown(b)) Press(d);
    if (Input::GetMouseButtonUp(b)) Release(d);
  }
}

void EventSystem::ProcessTouches() {
  std::vector<int> ended;
  for (const Touch& t : Input::touches()) {
    const bool known = pointers_.count(t.finger_id) > 0;
    PointerEventData& d = pointers_[t.finger_id];
    d.pointer_id = t.finger_id;
    d.button = PointerButton::Left;
    // A new finger starts at its own position, so Refresh gives it a delta of zero instead of a
    // jump.
    if (!known) d.position = t.position;
    Refresh(d, t.position);
    UpdateHover(d, d.pointer_current.get());
    // A tap that began and ended within one frame still presses first.
    if (t.phase == TouchPhase::Began || !known) Press(d);
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
      Release(d);
      // A lifted finger hovers over nothing; the exits follow the up and click events.
      UpdateHover(d, nullptr);
      ended.push_back(t.finger_id);
    }
  }
  // With the entry gone, a later touch that reuses the id counts as new and presses again.
  for (int id : ended) pointers_.erase(id);
}

void EventSystem::Update() {
  if (current() != this) return;
  // Mouse input is not processed in a frame that has touches, so a finger also reported as a mouse
  // does not press twice in that frame.
  if (Input::touch_count() > 0)
    ProcessTouches();
  else
    ProcessMouse();
}

}  // namespace engine
