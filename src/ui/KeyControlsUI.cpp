/*
 * Turns one player's key and pad presses into movement of the slot cursor and into events on the
 * selected slot. Update first settles whether this player is navigating, then moves the cursor,
 * drops it if it landed on something hidden, and only then hands out the select, use, cancel and
 * attack presses. Navigate tries the slot's authored neighbour through NavigateTo and otherwise
 * steps by index through NavigateAuto. Both can call Navigate again to get past hidden slots and
 * panels, so one press may recurse, within the limit StepGuard sets.
 */
#include "ui/KeyControlsUI.h"

#include "engine/content/Serialize.h"
#include "engine/input/Input.h"
#include "player/PlayerControls.h"
#include "ui/ActionSelector.h"
#include "ui/ActionSelectorUI.h"
#include "ui/EquipPanel.h"
#include "ui/InventoryPanel.h"
#include "ui/ItemSlot.h"
#include "ui/ItemSlotPanel.h"
#include "ui/MenuButton.h"
#include "ui/ReadPanel.h"
#include "ui/UISlot.h"
#include "ui/UISlotPanel.h"

namespace Kestrin {

using engine::Vec2;

KESTRIN_REFLECT_IMPL(KeyControlsUI)

namespace {
// Authored neighbours may form loops through hidden panels; this many steps
// of one press is more than any menu needs.
constexpr int kMaxSteps = 64;
// Depth of the Navigate and NavigateAuto calls now running, shared by both because they call each
// other.
thread_local int g_steps = 0;

// Counts nested calls, not calls in total: the destructor takes its step back even when ok is
// false, so the count is zero again after each press. Passing a hidden slot by index costs two
// levels, one Navigate and one NavigateAuto, so 64 levels cover 32 index moves.
struct StepGuard {
  bool ok;
  StepGuard() : ok(++g_steps <= kMaxSteps) {}
  ~StepGuard() { --g_steps; }
};
}  // namespace

void KeyControlsUI::Awake() { link_.Join(this); }
void KeyControlsUI::OnDestroy() { link_.Leave(); }

// Returns the first registered component with this id, or null when there is none.
KeyControlsUI* KeyControlsUI::Get(int id) {
  return engine::OrderedRegistry<KeyControlsUI>::Find([id](const KeyControlsUI* k) { return k->player_id == id; });
}

bool KeyControlsUI::IsAnyNavigating() {
  return engine::OrderedRegistry<KeyControlsUI>::Find([](const KeyControlsUI* k) { return k->IsNavigating(); }) != nullptr;
}

// Without controls for this player the answer is false, and key_mode alone decides IsNavigating.
bool KeyControlsUI::IsGamePad() const {
  const PlayerControls* c = PlayerControls::Get(player_id);
  return c && c->IsGamePad();
}

// An active pointer ends key mode before any key is looked at, so it wins when both happen in one
// frame. Otherwise key_mode is only ever switched on here, and it holds through frames without a
// press.
void KeyControlsUI::UpdateKeyMode(const PlayerControls* c) {
  if (engine::Input::IsPointerActive()) {
    key_mode = false;
    return;
  }
  if (!c || c->IsGamePad()) return;
  const bool menu_key = glm::length(c->GetMenuMove()) > 0.5f || c->IsPressMenuAccept();
  if (c->IsUIPressAny() || (menu_key && MenuButton::IsAnyMenuShown())) key_mode = true;
}

void KeyControlsUI::Update() {
  const PlayerControls* c = PlayerControls::Get(player_id);
  UpdateKeyMode(c);
  if (!c || !IsNavigating()) return;

  Vec2 dir(0.f);
  if (c->IsUIPressLeft())
    dir = Vec2(-1.f, 0.f);
  else if (c->IsUIPressRight())
    dir = Vec2(1.f, 0.f);
  else if (c->IsUIPressUp())
    dir = Vec2(0.f, 1.f);
  else if (c->IsUIPressDown())
    dir = Vec2(0.f, -1.f);
  // One direction at most per frame: left is tested first, then right, up and down.
  if (dir != Vec2(0.f)) Navigate(GetFocusedPanel(), dir);

  // Read after the move, since Navigate may have changed both. Losing the focus here also means
  // the presses below find no selected slot.
  const UISlotPanel* focused = GetFocusedPanel();
  const UISlot* selected = GetSelectedSlot();
  if ((focused && !focused->IsVisible()) || (selected && !selected->IsVisible())) StopNavigate();

  if (c->IsPressUISelect()) OnPressSelect();
  if (c->IsPressUIUse()) OnPressUse();
  if (c->IsPressUICancel()) OnPressCancel();
  if (c->IsPressAttack()) OnPressAttack();
}

void KeyControlsUI::Navigate(Vec2 dir) { Navigate(GetFocusedPanel(), dir); }

// With no panel, or a selection_index that has no slot, there is nothing to move from, so the
// default panel for that direction gets the focus instead.
void KeyControlsUI::Navigate(UISlotPanel* panel, Vec2 dir) {
  StepGuard guard;
  if (!guard.ok) return;
  UISlot* s = panel ? panel->GetSlot(panel->selection_index) : nullptr;
  if (!panel || !s) {
    const engine::Ref<UISlotPanel>* pick = IsLeft(dir)    ? &default_left
                                           : IsRight(dir) ? &default_right
                                           : IsUp(dir)    ? &default_top
                                           : IsDown(dir)  ? &default_down
                                                          : nullptr;
    // A hidden default would lose the focus again on the next frame.
    if (UISlotPanel* p = pick ? pick->get() : nullptr; p && p->IsVisible()) p->Focus();
    return;
  }
  UISlot* next = nullptr;
  if (IsLeft(dir) && s->left)
    next = s->left.get();
  else if (IsRight(dir) && s->right)
    next = s->right.get();
  else if (IsUp(dir) && s->top)
    next = s->top.get();
  else if (IsDown(dir) && s->down)
    next = s->down.get();
  if (next)
    NavigateTo(next, dir);
  else
    NavigateAuto(panel, dir);
}

void KeyControlsUI::NavigateTo(UISlot* slot, Vec2 dir) {
  if (!slot) return;
  UISlotPanel* p = slot->GetParent();
  // A hidden panel is passed through: the move goes on in the same direction from that panel's own
  // selection_index, not from the slot asked for. A slot without a parent ends at the default
  // panel.
  if (!p || !p->IsVisible()) {
    Navigate(p, dir);
    return;
  }
  p->Focus();
  p->selection_index = slot->index;
}

// Moves by index within the panel. With five slots per row, up from 7 gives 2 and down gives 12;
// right from 4 gives 5, the start of the next row, as row ends do not stop the cursor.
void KeyControlsUI::NavigateAuto(UISlotPanel* panel, Vec2 dir) {
  if (!panel) return;
  StepGuard guard;
  if (!guard.ok) return;
  const int old = panel->selection_index;
  int next = old;
  if (IsLeft(dir))
    next = old - 1;
  else if (IsRight(dir))
    next = old + 1;
  else if (IsUp(dir))
    next = old - panel->slots_per_row;
  else if (IsDown(dir))
    next = old + panel->slots_per_row;
  // Written before the slot is checked, because the nested Navigate starts from selection_index
  // and must continue from the hidden slot.
  panel->selection_index = next;
  if (const UISlot* s = panel->GetSlot(next); s && !s->IsVisible()) Navigate(panel, dir);  // skip hidden slots
  if (!panel->IsSelectedValid()) {
    if (panel->unfocus_when_out)
      UISlotPanel::UnfocusAll();  // the cursor leaves the panel
    else
      panel->selection_index = old;
  }
}

void KeyControlsUI::StopNavigate() {
  if (ActionSelectorUI* menu = ActionSelectorUI::Get(player_id)) menu->Hide();
  if (ActionSelector* menu = ActionSelector::Get(player_id)) menu->Hide();
  UISlotPanel::UnfocusAll();
}

// Accept closes the read panel only once it is fully visible, while cancel closes it as soon as it
// is visible at all. Both use read panel 0, whatever player_id is.
void KeyControlsUI::OnPressSelect() {
  if (UISlot* s = GetSelectedSlot()) s->KeyPressAccept();
  if (ReadPanel* read = ReadPanel::Get(0); read && read->IsFullyVisible()) read->Hide();
}

void KeyControlsUI::OnPressUse() {
  if (UISlot* s = GetSelectedSlot()) s->KeyPressUse();
}

void KeyControlsUI::OnPressCancel() {
  if (UISlot* s = GetSelectedSlot()) s->KeyPressCancel();
  if (ReadPanel* read = ReadPanel::Get(0); read && read->IsVisible()) read->Hide();
}

void KeyControlsUI::OnPressAttack() {
  UISlotPanel* p = GetFocusedPanel();
  // A null panel fails both casts, so attack does nothing when no panel has the focus.
  if (dynamic_cast<InventoryPanel*>(p) || dynamic_cast<EquipPanel*>(p)) {
    ItemSlotPanel::CancelSelectionAll();
    UISlotPanel::UnfocusAll();
  }
}

UISlot* KeyControlsUI::GetSelectedSlot() const {
  const UISlotPanel* p = GetFocusedPanel();
  return p ? p->GetSlot(p->selection_index) : nullptr;
}

// The focus is one for the whole UI, not one per player: all KeyControlsUI components share the
// same cursor.
UISlotPanel* KeyControlsUI::GetFocusedPanel() const { return UISlotPanel::GetFocusedPanel(); }

// Gives -1 without a focused panel; otherwise the raw index, not checked against the panel's
// slots.
int KeyControlsUI::GetSelectedIndex() const {
  const UISlotPanel* p = GetFocusedPanel();
  return p ? p->selection_index : -1;
}

bool KeyControlsUI::IsActionSelector() const {
  // Player 0's action menus (ActionSelectorUI, ActionSelector) answer here once they exist.
  return false;
}

bool KeyControlsUI::IsPanelFocus() const { return GetFocusedPanel() != nullptr || IsActionSelector(); }

bool KeyControlsUI::IsPanelFocusItem() const {
  const auto* slot = dynamic_cast<const ItemSlot*>(GetSelectedSlot());
  return slot && slot->GetItem() != nullptr;
}

}  // namespace Kestrin
