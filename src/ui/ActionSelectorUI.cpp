/*
 * Opens a menu of actions over an item slot and runs the chosen one on that slot. Show stores the
 * slot, fills the buttons through RefreshSelector and places the menu; a click or accept then goes
 * through OnClick to OnClickAction, which hides the menu and does the action. The stored slot and
 * GetPlayer are read afresh at each step, so either may have gone by the time a button is pressed.
 * Update takes the focus when a gamepad is in use.
 */
#include "ui/ActionSelectorUI.h"

#include "data/ItemData.h"
#include "engine/anim/Animator.h"
#include "engine/content/Serialize.h"
#include "engine/ui/RectTransform.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerControls.h"
#include "player/PlayerControlsMouse.h"
#include "ui/ActionSelectorButton.h"
#include "ui/ItemSlot.h"
#include "ui/ItemSlotPanel.h"
#include "ui/PlayerUI.h"
#include "world/SAction.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(ActionSelectorUI)

void ActionSelectorUI::Awake() {
  UISlotPanel::Awake();
  selector_list_.Join(this);
  animator = GetComponentInChildren<engine::Animator>(true);
  parent_ui = GetComponentInParent<PlayerUI>();
  onClickSlot.Subscribe(this, [this](UISlot* s) { OnClick(s); });
  onPressAccept.Subscribe(this, [this](UISlot* s) { OnAccept(s); });
  onPressCancel.Subscribe(this, [this](UISlot* s) { OnCancel(s); });
  // The use key closes the menu just as cancel does; only accept runs an action.
  onPressUse.Subscribe(this, [this](UISlot* s) { OnCancel(s); });
  gameObject()->SetActive(false);
}

void ActionSelectorUI::Start() {
  if (PlayerControlsMouse* mouse = PlayerControlsMouse::Get())
    mouse->onRightClick.Subscribe(this, [this](engine::Vec3 pos) { OnMouseClick(pos); });
}

void ActionSelectorUI::OnDestroy() {
  selector_list_.Leave();
  UISlotPanel::OnDestroy();
}

PlayerCharacter* ActionSelectorUI::GetPlayer() const {
  if (parent_ui)
    if (PlayerCharacter* p = parent_ui->GetPlayer()) return p;
  return PlayerCharacter::player_first;
}

void ActionSelectorUI::Show(ItemSlot* item_slot) {
  if (!item_slot || !GetPlayer()) return;
  // Showing the menu again for the slot it is already open on changes nothing, so the cursor and
  // the animation don't restart.
  if (visible && slot.get() == item_slot) return;
  slot = item_slot;
  RefreshSelector();
  auto* rect = GetComponent<engine::RectTransform>();
  if (const engine::RectTransform* over = item_slot->GetRect(); rect && over)
    rect->SetCanvasPosition(over->GetCanvasPosition());
  gameObject()->SetActive(true);
  int shown = 0;
  // Counted after RefreshSelector has filled the row. With one button left active, "Solo" is true;
  // with none or several it is false.
  for (const auto& s : slots)
    if (s && s->gameObject()->active_self()) ++shown;
  if (animator) {
    animator->Rebind();
    animator->SetBool("Solo", shown == 1);
  }
  selection_index = 0;
  UISlotPanel::Show();
}

void ActionSelectorUI::RefreshSelector() {
  ItemSlot* s = slot.get();
  const ItemData* item = s ? s->GetItem() : nullptr;
  if (!item) {
    // The empty can_do is never called here, because the action list is empty too. With a
    // non-empty list, calling it would throw.
    ActionSelectorButton::Fill(slots, {}, {});
    return;
  }
  PlayerCharacter* p = GetPlayer();
  ActionSelectorButton::Fill(slots, item->actions, [p, s](const SAction* a) { return a->CanDoAction(p, s); });
}

void ActionSelectorUI::Update() {
  UISlotPanel::Update();
  if (visible && !focused && PlayerControls::IsAnyGamePad()) {
    // Must be read before Focus(), which makes this menu the focused panel; afterwards the earlier
    // one could no longer be found.
    prev_panel = UISlotPanel::GetFocusedPanel();
    Focus();
  }
}

void ActionSelectorUI::OnClick(UISlot* button) {
  if (const auto* b = dynamic_cast<ActionSelectorButton*>(button)) OnClickAction(b->GetAction());
}

void ActionSelectorUI::OnClickAction(const SAction* action) {
  ItemSlot* s = slot.get();
  PlayerCharacter* p = GetPlayer();
  if (!visible || !action || !s || !p) return;
  if (PlayerUI* hud = PlayerUI::Get(p->player_id)) hud->CancelSelection();
  // The menu closes before the action runs, so this Hide can't close anything the action itself
  // opens.
  Hide();
  // Asked again because the buttons were filled earlier, and the player or the slot's item may
  // have changed since.
  if (action->CanDoAction(p, s)) action->DoAction(p, s);
}

void ActionSelectorUI::OnAccept(UISlot* button) {
  OnClick(button);
  // The focus is dropped even when there is no panel to return to, as when prev_panel was never
  // set.
  UISlotPanel::UnfocusAll();
  if (UISlotPanel* back = prev_panel.get()) back->Focus();
}

void ActionSelectorUI::OnCancel(UISlot*) {
  ItemSlotPanel::CancelSelectionAll();
  Hide();
}

void ActionSelectorUI::OnMouseClick(const engine::Vec3&) { Hide(); }

void ActionSelectorUI::Hide(bool instant) {
  // Without this test, hiding a closed menu would still set the "Hide" trigger on the animator.
  if (!visible) return;
  UISlotPanel::Hide(instant);
  if (animator) animator->SetTrigger("Hide");
}

ActionSelectorUI* ActionSelectorUI::Get(int player_id) {
  return engine::OrderedRegistry<ActionSelectorUI>::Find([player_id](const ActionSelectorUI* menu) {
    // GetPlayer falls back to the first player, so a menu whose HUD has no player answers to the
    // first player's id.
    const PlayerCharacter* p = menu->GetPlayer();
    return p && p->player_id == player_id;
  });
}

}  // namespace Kestrin
