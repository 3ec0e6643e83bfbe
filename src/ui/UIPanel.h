#pragma once
// A screen area that fades in and out through the canvas group on its
// object. A hidden panel deactivates its object once faded out, so it takes
// no clicks and runs no frame step until shown again.

#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"

namespace engine {
class CanvasGroup;
}

namespace Kestrin {

class UIPanel : public engine::Component {
  KESTRIN_REFLECT(UIPanel)

 public:
  float display_speed = 4.f;  // alpha per second; below 0.01 panels switch at once

  engine::Event<> onShow;
  engine::Event<> onHide;

  engine::CanvasGroup* canvas_group = nullptr;  // on the same object, found (or added) at creation
  bool visible = false;

  template <class V>
  void Fields(V& v) {
    v("display_speed", display_speed);
  }

  virtual void Toggle(bool instant = false);
  virtual void Show(bool instant = false);
  virtual void Hide(bool instant = false);
  // Never instant: fades toward the asked state when it differs.
  void SetVisible(bool visible);
  virtual void AfterHide();

  bool IsVisible() const { return visible; }
  bool IsFullyVisible() const;
  bool IsFullyHidden() const;
  float GetAlpha() const;

  void Awake() override;
  void Update() override;

 protected:
  void SetAlpha(float alpha);
};

}  // namespace Kestrin
