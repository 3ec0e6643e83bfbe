#pragma once
// The action menu over an inventory slot on the HUD: one button per action
// the player can do with the slot's item now. The animator's "Solo" tells
// a one-button menu apart. A choice, a right click in the world, and the
// cancel or use key close it; with a gamepad it takes the focus and gives
// it back to the panel it took it from.

#include <vector>

#include "engine/scene/Registry.h"
#include "ui/UISlotPanel.h"

namespace engine {
class Animator;
}

namespace Kestrin {

class ItemSlot;
class PlayerCharacter;
class PlayerUI;
class SAction;

class ActionSelectorUI : public UISlotPanel {
  KESTRIN_REFLECT(ActionSelectorUI)

 public:
  engine::Animator* animator = nullptr;  // found at creation; bool "Solo", trigger "Hide"
  PlayerUI* parent_ui = nullptr;         // among the parents, found at creation
  engine::Ref<ItemSlot> slot;
  engine::Ref<UISlotPanel> prev_panel;   // had the focus before this menu took it

  ActionSelectorUI() { display_speed = 4.f; }

  template <class V>
  void Fields(V& v) {
    UISlotPanel::Fields(v);
  }

  using UISlotPanel::Show;  // the panel's own Show stays callable beside this one
  void Show(ItemSlot* item_slot);
  void Hide(bool instant = false) override;
  void RefreshSelector();
  void OnClick(UISlot* button);
  void OnAccept(UISlot* button);
  void OnCancel(UISlot* button);
  void OnClickAction(const SAction* action);
  void OnMouseClick(const engine::Vec3& pos);

  ItemSlot* GetSlot() const { return slot.get(); }
  // The HUD's player, else the first player.
  PlayerCharacter* GetPlayer() const;

  // The first menu whose player exists and has that id, or none.
  static ActionSelectorUI* Get(int player_id = 0);
  static const std::vector<ActionSelectorUI*>& GetAll() {
    return engine::OrderedRegistry<ActionSelectorUI>::All();
  }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::OrderedRegistry<ActionSelectorUI>::Link selector_list_;  // joined from Awake to OnDestroy
};

}  // namespace Kestrin
