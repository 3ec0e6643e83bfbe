/*
 * Fills, shows and closes a row of action buttons for one player and one selected object. Show
 * stores both with the opening point, and RefreshSelector gives the slots the actions that pass
 * CanDoAction. A press arrives through the panel's slot events and runs its action in
 * OnClickAction, after which Hide clears the pair. Update closes the menu when the player is too
 * far off or the object is gone, and Get hands a menu without a player to the one asked for.
 */
#include "ui/ActionSelector.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/content/Serialize.h"
#include "engine/ui/EventSystem.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerControls.h"
#include "player/PlayerControlsMouse.h"
#include "player/TheCamera.h"
#include "ui/ActionSelectorButton.h"
#include "ui/TheUI.h"
#include "world/SAction.h"
#include "world/Selectable.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(ActionSelector)

void ActionSelector::Awake() {
  UISlotPanel::Awake();
  selector_list_.Join(this);
  animator = GetComponentInChildren<engine::Animator>(true);
  onClickSlot.Subscribe(this, [this](UISlot* s) { OnClick(s); });
  onPressAccept.Subscribe(this, [this](UISlot* s) { OnAccept(s); });
  onPressCancel.Subscribe(this, [this](UISlot* s) { OnCancel(s); });
  onPressUse.Subscribe(this, [this](UISlot* s) { OnCancel(s); });
  gameObject()->SetActive(false);
}

void ActionSelector::Start() {
  if (PlayerControlsMouse* mouse = PlayerControlsMouse::Get())
    mouse->onRightClick.Subscribe(this, [this](engine::Vec3 pos) { OnMouseClick(pos); });
}

void ActionSelector::OnDestroy() {
  selector_list_.Leave();
  UISlotPanel::OnDestroy();
}

void ActionSelector::Show(PlayerCharacter* player, Selectable* selectable, const engine::Vec3& pos) {
  if (!player || !selectable) return;
  // Asking again for the same pair leaves the open menu and its position alone; another object or
  // player refills it in place.
  if (visible && select.get() == selectable && character.get() == player) return;
  character = player;
  select = selectable;
  RefreshSelector();
  if (animator) animator->Rebind();
  transform()->SetPosition(pos);
  interact_pos = pos;
  gameObject()->SetActive(true);
  selection_index = 0;
  UISlotPanel::Show();
}

// Reads select and character, so Show must set them first. With no object the slots are filled
// from empty lists.
void ActionSelector::RefreshSelector() {
  Selectable* s = select.get();
  PlayerCharacter* c = character.get();
  if (!s) {
    ActionSelectorButton::Fill(slots, {}, {});
    return;
  }
  ActionSelectorButton::Fill(slots, s->actions,
                             [c, s](const SAction* a) { return a->CanDoAction(c, s); });
}

void ActionSelector::Update() {
  UISlotPanel::Update();
  if (!visible) return;
  // Read before any Hide below clears character, so the cancel key test can still use it. With a
  // use range of 2 the menu closes beyond 2.4.
  PlayerCharacter* c = character.get();
  Selectable* s = select.get();
  // Measured from the point arrival is measured from: a menu opened on arrival
  // at a long object must not close on the same frame.
  if (c && s && engine::Distance(c->GetInteractCenter(), interact_pos) > kCloseRangeMult * s->GetUseRange(c)) Hide();

  const TheCamera* camera = TheCamera::Get();
  if (camera) {
    const engine::Vec3 front = camera->GetFacingFront();
    // A zero facing gives no direction to turn to, so the old rotation stays.
    if (engine::SqrMagnitude(front) > 0.f) transform()->SetRotation(engine::LookRotation(front, engine::Vec3(0, 1, 0)));
  }
  if (!select.get()) Hide();
  // The cancel keys close it, as a right click does.
  if (const PlayerControls* keys = c ? PlayerControls::Get(c->player_id) : nullptr;
      keys && (keys->IsPressUICancel() || keys->IsPressPause()))
    Hide();
  if (!visible) return;

  const bool free_look = camera && camera->IsFreeRotation();
  if (!PlayerControls::IsAnyGamePad()) return;
  // In free-look the cursor does the choosing, so no focus is taken then.
  if (!focused && !free_look) Focus();
  const PlayerControls* controls = PlayerControls::Get(0);
  if (free_look && controls && controls->IsPressAction()) PressButtonsUnderCursor();
}

// The centre cursor of free-look presses the button it points at.
void ActionSelector::PressButtonsUnderCursor() {
  const PlayerControlsMouse* mouse = PlayerControlsMouse::Get();
  if (!mouse) return;
  std::vector<engine::GameObject*> under;
  for (const engine::UIRaycastHit& hit : TheUI::RaycastAllUI(mouse->GetCursorPosition())) under.push_back(hit.gameObject);
  const std::vector<engine::Ref<UISlot>> buttons = slots;  // a click may hide the menu
  for (const auto& ref : buttons)
    if (UISlot* button = ref.get(); button && std::find(under.begin(), under.end(), button->gameObject()) != under.end())
      button->ClickSlot();
}

void ActionSelector::OnClick(UISlot* slot) {
  if (const auto* button = dynamic_cast<ActionSelectorButton*>(slot)) OnClickAction(button->GetAction());
}

void ActionSelector::OnClickAction(const SAction* action) {
  PlayerCharacter* c = character.get();
  Selectable* s = select.get();
  if (!visible || !action || !c || !s) return;
  c->FaceTorward(interact_pos);
  // Tested again because things may have changed since the buttons were filled; the menu closes
  // whether or not the action ran.
  if (action->CanDoAction(c, s)) action->DoAction(c, s);
  Hide();
}

void ActionSelector::OnAccept(UISlot* slot) {
  OnClick(slot);
  UISlotPanel::UnfocusAll();
}

void ActionSelector::OnCancel(UISlot*) { Hide(); }

void ActionSelector::OnMouseClick(const engine::Vec3&) { Hide(); }

void ActionSelector::Hide(bool instant) {
  if (!visible) return;
  UISlotPanel::Hide(instant);
  character = nullptr;
  select = nullptr;
  if (animator) animator->SetTrigger("Hide");
}

// If the first menu serves player 0 and the second nobody, Get(1) gives the second to player 1,
// provided that character exists. Hide frees a menu for this by clearing character.
ActionSelector* ActionSelector::Get(int player_id) {
  for (ActionSelector* menu : GetAll()) {
    if (!menu->character) menu->character = PlayerCharacter::Get(player_id);
    if (const PlayerCharacter* c = menu->character.get(); c && c->player_id == player_id) return menu;
  }
  return nullptr;
}

}  // namespace Kestrin
