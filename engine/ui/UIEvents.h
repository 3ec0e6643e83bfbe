#pragma once
// Pointer events of the UI. A component receives an event by implementing
// the handler interface; the event system sends it to every enabled handler
// on the object it picks.

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Object.h"

namespace engine {

class GameObject;
class Graphic;

enum class PointerButton { Left = 0, Right = 1, Middle = 2 };

struct PointerEventData {
  int pointer_id = -1;  // mouse: -1 left, -2 right, -3 middle; touches: the finger id
  PointerButton button = PointerButton::Left;
  Vec2 position{0.f};        // screen pixels, bottom-left origin
  Vec2 delta{0.f};
  Vec2 press_position{0.f};
  int click_count = 0;
  float click_time = -1.f;   // unscaled time of the last click
  bool eligible_for_click = false;
  Ref<GameObject> pointer_enter;        // deepest object hovered
  Ref<GameObject> pointer_press;        // object that took the press, until the release
  Ref<GameObject> last_press;           // object of the previous press (double clicks)
  Ref<GameObject> pointer_current;      // object under the pointer now
  Ref<Graphic> graphic_current;         // graphic hit under the pointer now
  std::vector<Ref<GameObject>> hovered; // every object that got an enter
};

class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& data) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& data) = 0;
};
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& data) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& data) = 0;
};
// A press and a release over the same object.
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& data) = 0;
};

}  // namespace engine
