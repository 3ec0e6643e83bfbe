/*
 * Implements five pointer handler interfaces and raises the matching event from each. The
 * PointerEventData goes on by reference, so a change made by one subscriber reaches whatever reads
 * it next. EventSystem::FindHandler stops at this object for all five interfaces even when nothing
 * has subscribed, which keeps the search from reaching a parent's handler.
 */
#pragma once
// Relays the pointer events of its object to subscribers, for code that
// listens from another component.

#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/ui/UIEvents.h"

namespace engine {

class EventTrigger : public Component,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler {
  KESTRIN_REFLECT(EventTrigger)

 public:
  // Visits no fields: subscriptions are made in code.
  template <class V>
  void Fields(V&) {}

  Event<PointerEventData&> onPointerEnter;
  Event<PointerEventData&> onPointerExit;
  Event<PointerEventData&> onPointerDown;
  Event<PointerEventData&> onPointerUp;
  Event<PointerEventData&> onPointerClick;

  void OnPointerEnter(PointerEventData& d) override { onPointerEnter.Raise(d); }
  void OnPointerExit(PointerEventData& d) override { onPointerExit.Raise(d); }
  void OnPointerDown(PointerEventData& d) override { onPointerDown.Raise(d); }
  void OnPointerUp(PointerEventData& d) override { onPointerUp.Raise(d); }
  void OnPointerClick(PointerEventData& d) override { onPointerClick.Raise(d); }
};

}  // namespace engine
