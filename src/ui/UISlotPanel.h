#pragma once
// A panel of clickable slots: it numbers its slots, forwards their gestures
// as its own events, keeps a keyboard/gamepad cursor and focus, and redraws
// itself every refresh_rate seconds while visible.

#include <vector>

#include "engine/scene/Registry.h"
#include "ui/UIPanel.h"

namespace Kestrin {

class ItemSlot;
class UISlot;

class UISlotPanel : public UIPanel {
  KESTRIN_REFLECT(UISlotPanel)

 public:
  float refresh_rate = 0.1f;
  int slots_per_row = 99;  // for navigation
  std::vector<engine::Ref<UISlot>> slots;

  engine::Event<UISlot*> onClickSlot, onRightClickSlot, onLongClickSlot, onDoubleClickSlot, onDragStart, onDragEnd,
      onPressAccept, onPressCancel, onPressUse;
  engine::Event<UISlot*, UISlot*> onDragTo;

  int selection_index = 0;  // the keyboard cursor, a slot index
  bool unfocus_when_out = false;
  bool focused = false;
  float timer = 0.f;

  template <class V>
  void Fields(V& v) {
    UIPanel::Fields(v);
    v("refresh_rate", refresh_rate);
    v("slots_per_row", slots_per_row);
    v("slots", slots);
    v("selection_index", selection_index);
    v("unfocus_when_out", unfocus_when_out);
  }

  virtual void RefreshPanel() {}

  void Focus();
  // Raises onPressAccept with the slot of that index, when there is one.
  void PressSlot(int index);
  int CountActiveSlots() const;
  UISlot* GetSlot(int index) const;  // by slot index, not position
  UISlot* GetSelectSlot() const { return GetSlot(selection_index); }
  ItemSlot* GetDragSlot() const;
  bool IsSelectedInvisible() const;
  bool IsSelectedValid() const;

  static void UnfocusAll();
  static UISlotPanel* GetFocusedPanel();
  static const std::vector<UISlotPanel*>& GetAll() { return engine::OrderedRegistry<UISlotPanel>::All(); }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::OrderedRegistry<UISlotPanel>::Link slot_panels_;  // joined from Awake to OnDestroy
};

}  // namespace Kestrin
