#pragma once
// A push button: raises onClick when clicked (a left press and release over
// it) while interactable, and tints its graphic for hover, press and
// disabled states.

#include "engine/content/Reflect.h"
#include "engine/core/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/ui/UIEvents.h"

namespace engine {

class Graphic;

class Button : public Component,
               public IPointerEnterHandler,
               public IPointerExitHandler,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler {
  KESTRIN_REFLECT(Button)

 public:
  bool interactable = true;
  Ref<Graphic> target_graphic;  // default: the graphic on this object
  Color normal_color = Color::White();
  Color highlighted_color{0.92f, 0.92f, 0.92f, 1.f};
  Color pressed_color{0.75f, 0.75f, 0.75f, 1.f};
  Color disabled_color{0.75f, 0.75f, 0.75f, 0.5f};

  template <class V>
  void Fields(V& v) {
    v("interactable", interactable);
    v("target_graphic", target_graphic);
    v("normal_color", normal_color);
    v("highlighted_color", highlighted_color);
    v("pressed_color", pressed_color);
    v("disabled_color", disabled_color);
  }

  Event<> onClick;

  // Interactable, enabled, and every canvas group above lets it be used.
  bool IsInteractable() const;
  // Clicks from code (keyboard or gamepad submit): ignored when not interactable.
  void Press();

  bool is_hovered() const { return hovered_; }
  bool is_pressed() const { return pressed_; }

  void Awake() override;
  void LateUpdate() override;
  void OnDisable() override;

  void OnPointerEnter(PointerEventData& d) override;
  void OnPointerExit(PointerEventData& d) override;
  void OnPointerDown(PointerEventData& d) override;
  void OnPointerUp(PointerEventData& d) override;
  void OnPointerClick(PointerEventData& d) override;

 private:
  Graphic* Target() const;
  bool hovered_ = false;
  bool pressed_ = false;
};

}  // namespace engine
