#pragma once
// Routes the pointer (mouse, or each finger) to the UI: every frame it finds
// the topmost element under each pointer and sends enter, exit, down, up
// and click events, and it answers whether a pointer is over the UI. The
// first enabled EventSystem of a scene does the work.

#include <map>
#include <vector>

#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"
#include "engine/ui/UIEvents.h"

namespace engine {

class Canvas;

struct UIRaycastHit {
  Graphic* graphic = nullptr;
  GameObject* gameObject = nullptr;
  Canvas* canvas = nullptr;
  float distance = 0.f;    // 0 on overlay canvases; along the camera ray on world-space ones
  Vec2 canvas_point{0.f};  // where the pointer meets the canvas
};

class EventSystem : public Component {
  KESTRIN_REFLECT(EventSystem)

 public:
  static constexpr int kMouseLeft = -1;
  static constexpr int kMouseRight = -2;
  static constexpr int kMouseMiddle = -3;

  template <class V>
  void Fields(V&) {}

  static EventSystem* current();

  // Every element under a screen point that takes pointer events, topmost first.
  static std::vector<UIRaycastHit> RaycastAll(Vec2 screen);
  // At least one element under the point (or the debug inspector there).
  static bool IsPointerOverUI(Vec2 screen);

  // The pointer hovers an element (mouse: any of its buttons' ids).
  bool IsPointerOverGameObject(int pointer_id = kMouseLeft) const;
  GameObject* GetHovered(int pointer_id = kMouseLeft) const;
  const PointerEventData* GetPointer(int pointer_id) const;

  void OnEnable() override;
  void OnDisable() override;
  ~EventSystem() override;
  void Update() override;

  // Handler lookups, walking up from `start`: the first object with an
  // enabled component implementing H.
  template <class H>
  static GameObject* FindHandler(GameObject* start);
  template <class H, class F>
  static bool Execute(GameObject* target, F&& call);  // calls every handler on target

 private:
  void ProcessMouse();
  void ProcessTouches();
  void UpdateHover(PointerEventData& data, GameObject* over);
  void Press(PointerEventData& data);
  void Release(PointerEventData& data);
  static void Refresh(PointerEventData& data, Vec2 position);

  std::map<int, PointerEventData> pointers_;
  static inline std::vector<EventSystem*> enabled_;
};

template <class H>
GameObject* EventSystem::FindHandler(GameObject* start) {
  for (GameObject* go = start; go; go = go->parent()) {
    for (const auto& c : go->components())
      if (dynamic_cast<H*>(c.get()) && c->IsActiveAndEnabled()) return go;
  }
  return nullptr;
}

template <class H, class F>
bool EventSystem::Execute(GameObject* target, F&& call) {
  if (!target) return false;
  // Handlers may add components; walk a copy.
  std::vector<Ref<Component>> handlers;
  for (const auto& c : target->components())
    if (dynamic_cast<H*>(c.get())) handlers.emplace_back(c.get());
  bool any = false;
  for (auto& ref : handlers) {
    Component* c = ref.get();
    if (!c || !c->IsActiveAndEnabled()) continue;
    call(*dynamic_cast<H*>(c));
    any = true;
  }
  return any;
}

}  // namespace engine
