/*
 * Lists the craftable recipes of one category and links the category column to the recipe card.
 * ShowCategory stores the group and Show fills the slots; a click, or the cursor while this panel
 * has the focus, then hands a recipe to the card. Hiding the panel forgets the category and closes
 * the card. The other columns are looked up by player id at each use, and may be absent.
 */
#include "ui/CraftSubPanel.h"

#include <algorithm>

#include "data/CraftData.h"
#include "data/GroupData.h"
#include "engine/content/Serialize.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "player/PlayerCharacter.h"
#include "ui/CraftInfoPanel.h"
#include "ui/CraftPanel.h"
#include "ui/CraftPanelTools.h"
#include "ui/FindPlayerPanel.h"
#include "ui/ItemSlot.h"
#include "ui/PlayerUI.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(CraftSubPanel)

using namespace craft_panel;

void CraftSubPanel::Awake() {
  UISlotPanel::Awake();
  // From here until Leave in OnDestroy, Get can find this panel.
  panel_list_.Join(this);
  parent_ui = gameObject()->GetComponentInParent<PlayerUI>();
}

void CraftSubPanel::OnDestroy() {
  panel_list_.Leave();
  UISlotPanel::OnDestroy();
}

void CraftSubPanel::Start() {
  onClickSlot.Subscribe(this, [this](UISlot* s) { OnClick(s); });
  onPressAccept.Subscribe(this, [this](UISlot* s) { OnAccept(s); });
  onPressCancel.Subscribe(this, [this](UISlot* s) { OnCancel(s); });
}

PlayerCharacter* CraftSubPanel::GetPlayer() const { return PlayerOf(parent_ui); }
int CraftSubPanel::GetPlayerID() const { return IdOf(GetPlayer()); }
CraftSubPanel* CraftSubPanel::Get(int player_id) { return FindPlayerPanel<CraftSubPanel>(player_id); }

void CraftSubPanel::ShowCategory(GroupData* group) {
  // Has to come first, because Hide resets current_category, which the next line sets and Show
  // then reads.
  Hide(true);
  current_category = group;
  if (engine::Text* t = title.get()) t->text = group ? group->title : std::string();
  Show(false);
}

void CraftSubPanel::Show(bool instant) {
  UISlotPanel::Show(instant);
  ShowAnim(true);
  RefreshCraftPanel();
}

void CraftSubPanel::ShowAnim(bool v) { SetVisible(v); }

void CraftSubPanel::Hide(bool instant) {
  UISlotPanel::Hide(instant);
  current_category = nullptr;
  if (CraftInfoPanel* card = CraftInfoPanel::Get(GetPlayerID())) card->Hide();
  ShowAnim(false);
}

void CraftSubPanel::RefreshCraftPanel() {
  HideAll(this);
  PlayerCharacter* player = GetPlayer();
  // Show makes the panel visible before calling this; otherwise the slots would stay hidden.
  if (!current_category || !IsVisible() || !player) return;
  std::vector<CraftData*> list = Craftable(player, current_category);
  std::stable_sort(list.begin(), list.end(), [](const CraftData* a, const CraftData* b) {
    // The title decides between equal orders: 1 "Rope" and 1 "Bed" are listed as Bed, Rope, both
    // ahead of an "Axe" of order 2.
    if (a->craft_sort_order != b->craft_sort_order) return a->craft_sort_order < b->craft_sort_order;
    return a->title < b->title;
  });
  for (size_t k = 0; k < list.size() && k < slots.size(); ++k)
    if (auto* slot = dynamic_cast<ItemSlot*>(slots[k].get())) {
      slot->SetSlot(list[k], 1);
      slot->AnimateGain();
    }
}

void CraftSubPanel::RefreshPanel() {
  if (UISlotPanel::GetFocusedPanel() != this) return;
  UISlot* s = CursorSlot(this);
  const PlayerCharacter* player = GetPlayer();
  const CraftInfoPanel* card = CraftInfoPanel::Get(GetPlayerID());
  // OnClick on the open recipe closes its card, so a resting cursor must not click again;
  // prev_slot and the card's visibility guard against that.
  if (s && player && !InBuildMode(player) && (s != prev_slot.get() || !card || !card->IsVisible())) {
    OnClick(s);
    prev_slot = s;
  }
}

void CraftSubPanel::OnClick(UISlot* slot) {
  auto* item_slot = dynamic_cast<ItemSlot*>(slot);
  CraftData* d = item_slot ? item_slot->GetCraftable() : nullptr;
  UnselectAll(this);
  CraftInfoPanel* card = CraftInfoPanel::Get(GetPlayerID());
  if (!card) return;
  // A repeated choice works as a switch and closes the card.
  if (d == card->GetData()) {
    card->Hide();
    return;
  }
  // Done before selecting, so the HUD's cancelling cannot clear the new choice.
  if (PlayerUI* ui = parent_ui.get()) ui->CancelSelection();
  if (slot) slot->SelectSlot();
  card->ShowData(d);
}

void CraftSubPanel::OnAccept(UISlot*) {
  if (CraftInfoPanel* card = CraftInfoPanel::Get(GetPlayerID())) card->OnClickCraft();
  // Read after the craft call, which may have changed the mode; the focus is then released.
  if (InBuildMode(GetPlayer())) UISlotPanel::UnfocusAll();
}

void CraftSubPanel::OnCancel(UISlot*) {
  CancelSelection();
  if (CraftPanel* panel = CraftPanel::Get(GetPlayerID())) panel->Focus();
}

void CraftSubPanel::CancelSelection() {
  UnselectAll(this);
  if (CraftInfoPanel* card = CraftInfoPanel::Get(GetPlayerID())) card->Hide();
}

}  // namespace Kestrin
