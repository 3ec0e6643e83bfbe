/*
 * Drives the category column of the craft menu and the recipe column beside it. RefreshCategories
 * fills the slots, and OnClick opens, switches or closes the recipe column for a slot's group.
 * RefreshPanel watches for a change of station and, when this column has the focus, opens the
 * category under the cursor by calling OnClick itself. The recipe column is looked up by player id
 * each time and may be absent, so each use tests for null.
 */
#include "ui/CraftPanel.h"

#include "engine/content/Serialize.h"
#include "engine/scene/GameObject.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterCraft.h"
#include "player/PlayerControls.h"
#include "player/PlayerControlsMouse.h"
#include "ui/CategorySlot.h"
#include "ui/CraftInfoPanel.h"
#include "ui/CraftPanelTools.h"
#include "ui/CraftSubPanel.h"
#include "ui/FindPlayerPanel.h"
#include "ui/PlayerUI.h"
#include "ui/TheUI.h"
#include "world/CraftStation.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(CraftPanel)

using namespace craft_panel;

void CraftPanel::Awake() {
  UISlotPanel::Awake();
  panel_list_.Join(this);
  parent_ui = gameObject()->GetComponentInParent<PlayerUI>();
}

void CraftPanel::OnDestroy() {
  panel_list_.Leave();
  UISlotPanel::OnDestroy();
}

void CraftPanel::Start() {
  if (PlayerControlsMouse* mouse = PlayerControlsMouse::Get()) {
    // A left click in the world drops only the recipe selection; a right click drops the category
    // selection as well.
    mouse->onClick.Subscribe(this, [this](engine::Vec3) { CancelSubSelection(); });
    mouse->onRightClick.Subscribe(this, [this](engine::Vec3) { CancelSelection(); });
  }
  onClickSlot.Subscribe(this, [this](UISlot* s) { OnClick(s); });
  onPressAccept.Subscribe(this, [this](UISlot* s) { OnAccept(s); });
  onPressCancel.Subscribe(this, [this](UISlot* s) { OnCancel(s); });
  RefreshCategories();
}

void CraftPanel::Update() {
  UISlotPanel::Update();
  const PlayerControls* controls = PlayerControls::Get(GetPlayerID());
  // For keyboard and mouse only: on a gamepad the action and attack presses leave the recipe
  // selection alone.
  if (controls && !controls->IsGamePad() && (controls->IsPressAction() || controls->IsPressAttack()))
    CancelSubSelection();
}

PlayerCharacter* CraftPanel::GetPlayer() const { return PlayerOf(parent_ui); }
int CraftPanel::GetPlayerID() const { return IdOf(GetPlayer()); }
CraftPanel* CraftPanel::Get(int player_id) { return FindPlayerPanel<CraftPanel>(player_id); }

void CraftPanel::RefreshCategories() {
  HideAll(this);
  PlayerCharacter* player = GetPlayer();
  if (!player) return;
  const PlayerCharacterCraft* craft = CraftOf(player);
  size_t i = 0;
  if (craft)
    for (GroupData* group : craft->GetCraftGroups()) {
      // Groups with nothing to craft take no slot, so the shown categories stay packed at the
      // front. If the second of three groups is empty, the first and third get slots 0 and 1.
      // Groups beyond the last slot are dropped.
      if (i >= slots.size() || Craftable(player, group).empty()) continue;
      if (auto* slot = dynamic_cast<CategorySlot*>(slots[i].get())) slot->SetSlot(group);
      ++i;
    }
  if (CraftSubPanel* sub = CraftSubPanel::Get(GetPlayerID())) sub->Hide();
}

void CraftPanel::RefreshPanel() {
  PlayerCharacter* player = GetPlayer();
  const PlayerCharacterCraft* craft = CraftOf(player);
  CraftStation* station = craft ? craft->GetCraftStation() : nullptr;
  // Rebuilding only on a change matters: RefreshCategories also hides the recipe column, so doing
  // it on each refresh would close the category the player has open.
  if (station != current_staton.get()) {
    current_staton = station;
    RefreshCategories();
  }

  CraftSubPanel* sub = CraftSubPanel::Get(GetPlayerID());
  UISlotPanel* focused_panel = UISlotPanel::GetFocusedPanel();
  const PlayerControls* controls = PlayerControls::Get(GetPlayerID());
  const TheUI* ui = TheUI::Get();
  if (focused_panel != this && focused_panel != sub) {
    // The column takes the focus by itself only for a gamepad, and not over a blocking panel or
    // while the player is placing a building.
    if (!(ui && ui->IsBlockingPanelOpened()) && controls && controls->IsGamePad() && player && !InBuildMode(player)) {
      Focus();
      if (CraftInfoPanel* card = CraftInfoPanel::Get(GetPlayerID())) card->Hide();
    }
  } else if (focused_panel == this) {
    UISlot* s = CursorSlot(this);
    // Moving the cursor is enough to open a category. Remembering the slot stops the next refresh
    // from clicking it again, which OnClick would treat as a request to close it.
    if (s && (s != prev_slot.get() || !sub || !sub->IsVisible())) {
      OnClick(s);
      // The cursor starts at the first recipe, since the old index belonged to another category.
      if (sub) sub->selection_index = 0;
      prev_slot = s;
    }
  }
}

void CraftPanel::OnClick(UISlot* slot) {
  if (!slot) return;
  // Done before the toggle test below, so that closing a category leaves no slot marked as
  // selected.
  UnselectAll(this);
  auto* cat = dynamic_cast<CategorySlot*>(slot);
  CraftSubPanel* sub = CraftSubPanel::Get(GetPlayerID());
  if (!cat || !sub) return;
  if (cat->group == sub->GetCurrentCategory()) {
    sub->Hide();
    return;
  }
  selected_slot = slot->index;
  slot->SelectSlot();
  sub->ShowCategory(cat->group);
}

void CraftPanel::OnAccept(UISlot*) {
  // Accept only moves the focus to the recipes; on a gamepad the category under the cursor has
  // already been opened by RefreshPanel.
  if (CraftSubPanel* sub = CraftSubPanel::Get(GetPlayerID())) sub->Focus();
}

void CraftPanel::OnCancel(UISlot*) {
  Toggle();
  if (CraftSubPanel* sub = CraftSubPanel::Get(GetPlayerID())) sub->Hide();
  UISlotPanel::UnfocusAll();
}

void CraftPanel::CancelSelection() {
  selected_slot = -1;
  UnselectAll(this);
  CancelSubSelection();
}

void CraftPanel::CancelSubSelection() {
  if (CraftSubPanel* sub = CraftSubPanel::Get(GetPlayerID())) sub->CancelSelection();
}

void CraftPanel::Show(bool instant) {
  UISlotPanel::Show(instant);
  CancelSelection();
  // RefreshCategories hides the recipe column too, but it returns early without a player, so it
  // can't be relied on for that.
  if (CraftSubPanel* sub = CraftSubPanel::Get(GetPlayerID())) sub->Hide();
  RefreshCategories();
}

void CraftPanel::Hide(bool instant) {
  UISlotPanel::Hide(instant);
  // Resets selected_slot to -1, so GetSelected doesn't report a category of a closed menu.
  CancelSelection();
  if (CraftSubPanel* sub = CraftSubPanel::Get(GetPlayerID())) sub->Hide();
}

}  // namespace Kestrin
