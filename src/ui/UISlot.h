#pragma once
// One clickable cell of a panel. It turns the raw pointer events of its
// relay (down, up, exit) into the game's gestures: click and double click
// (raised on press), right click, long press, drag start, drag end and drag
// onto another slot; digit keys 1-9 and 0 press the first ten slots.

#include <vector>

#include "engine/content/Reflect.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/scene/Registry.h"

namespace engine {
class Button;
class EventTrigger;
class RectTransform;
struct PointerEventData;
}  // namespace engine

namespace Kestrin {

class UISlotPanel;

class UISlot : public engine::Component {
  KESTRIN_REFLECT(UISlot)

 public:
  static constexpr float kDoubleClickTime = 0.3f;
  static constexpr float kLongPressTime = 0.5f;

  // Neighbours for keyboard and gamepad navigation.
  engine::Ref<UISlot> top, down, left, right;
  int index = -1;  // set by the owning panel

  engine::Event<UISlot*> onClick, onClickRight, onClickLong, onClickDouble, onDragStart, onDragEnd, onPressKey,
      onPressAccept, onPressCancel, onPressUse;
  engine::Event<UISlot*, UISlot*> onDragTo;  // the dragged slot, the slot it was dropped on

  // Found at creation, on this object (parent: the nearest panel above).
  engine::Button* button = nullptr;
  engine::EventTrigger* evt_trigger = nullptr;
  engine::RectTransform* rect = nullptr;
  engine::Ref<UISlotPanel> parent;

  bool selected = false;
  bool key_hover = false;
  bool is_holding = false;
  bool is_dragging = false;
  bool can_click = false;
  float holding_timer = 0.f;
  float double_timer = 0.f;  // below 0 for a while after a click

  template <class V>
  void Fields(V& v) {
    v("top", top);
    v("down", down);
    v("left", left);
    v("right", right);
    v("index", index);
  }

  virtual void SelectSlot() { SetSelected(true); }
  virtual void UnselectSlot() { SetSelected(false); }
  virtual void SetSelected(bool value) { selected = value; }
  bool IsSelected() const { return selected; }
  void Hide();

  void ClickSlot() { onClick.Raise(this); }
  void ClickRightSlot() { onClickRight.Raise(this); }
  void KeyPressAccept() { onPressAccept.Raise(this); }
  void KeyPressCancel() { onPressCancel.Raise(this); }
  void KeyPressUse() { onPressUse.Raise(this); }

  // Active, and its panel (if any) is shown.
  bool IsVisible() const;
  bool IsDrag() const { return is_dragging; }
  engine::RectTransform* GetRect() const { return rect; }
  UISlotPanel* GetParent() const { return parent.get(); }
  // Where the slot's pivot is, in the UI's canvas coordinates.
  engine::Vec2 GetCanvasPos() const;

  // The first registered slot being dragged, or none.
  static UISlot* GetDrag();
  // The active slot nearest to a canvas point, strictly within range.
  static UISlot* GetNearestActive(engine::Vec2 anchor_pos, float range = 999.f);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 protected:
  void UpdateGestures();

 private:
  void OnPointerDown(engine::PointerEventData& data);
  void OnPointerUp(engine::PointerEventData& data);
  void OnPointerExit(engine::PointerEventData& data);

  engine::OrderedRegistry<UISlot>::Link slot_list_;  // joined from Awake to OnDestroy
};

}  // namespace Kestrin
