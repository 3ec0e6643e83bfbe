/*
 * Runs the three columns of the craft menu and the hand-offs between them. A click or a moved
 * cursor in the category column calls ShowCategory on the recipe column, which lists what the
 * player can craft in that group; a choice there calls ShowData on the card, whose button starts
 * the craft. The columns keep no pointers to each other: they look one another up by player id at
 * each use, so an absent column is skipped. A panel can be found from its Awake on, once it has
 * joined its list.
 */
#include "ui/CraftPanels.h"

#include <algorithm>

#include "core/PlayerCharacterData.h"
#include "data/CraftData.h"
#include "data/GroupData.h"
#include "data/InventoryData.h"
#include "data/ItemData.h"
#include "engine/content/Serialize.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/StoredSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterCraft.h"
#include "player/PlayerCharacterInventory.h"
#include "player/PlayerControls.h"
#include "player/PlayerControlsMouse.h"
#include "ui/PlayerUI.h"
#include "ui/TheUI.h"
#include "ui/UIHooks.h"
#include "world/StationHooks.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(CategorySlot)
KESTRIN_REFLECT_IMPL(CraftPanel)
KESTRIN_REFLECT_IMPL(CraftSubPanel)
KESTRIN_REFLECT_IMPL(CraftInfoPanel)

namespace {

PlayerCharacter* PlayerOf(const engine::Ref<PlayerUI>& ui) {
  if (const PlayerUI* p = ui.get()) return p->GetPlayer();
  return PlayerCharacter::player_first;
}

int IdOf(const PlayerCharacter* player) { return player ? player->player_id : 0; }

// Walks the panels in the order they registered and asks each for its player anew, so a panel
// follows a change of its HUD's player. Panels without a player never match, not even for id 0,
// which IdOf also gives for no player.
template <class P>
P* FindPanel(const std::vector<P*>& list, int player_id) {
  for (P* p : list)
    if (const PlayerCharacter* player = p->GetPlayer(); player && player->player_id == player_id) return p;
  return nullptr;
}

// A panel that is already listed keeps its place, so a repeated Awake adds no second entry.
template <class P>
void Register(std::vector<P*>& list, P* p) {
  if (std::find(list.begin(), list.end(), p) == list.end()) list.push_back(p);
}

std::vector<CraftData*> Craftable(const PlayerCharacter* player, const GroupData* group) {
  const PlayerCharacterData* pdata = player ? player->Data() : nullptr;
  // Without a player or player data this answers no for every id, so nothing counts as learnt.
  const auto learnt = [pdata](const std::string& id) { return pdata && pdata->IsIDUnlocked(id); };
  return CraftData::GetAllCraftableInGroup(learnt, group);
}

void UnselectAll(const UISlotPanel* panel) {
  for (const auto& ref : panel->slots)
    if (UISlot* s = ref.get()) s->UnselectSlot();
}

void HideAll(const UISlotPanel* panel) {
  for (const auto& ref : panel->slots)
    if (UISlot* s = ref.get()) s->Hide();
}

// The slot with the clamped keyboard cursor, or none when no slot shows.
UISlot* CursorSlot(UISlotPanel* panel) {
  // The early return also protects the clamp: with no active slot its upper bound would be -1,
  // below the lower one, which std::clamp does not allow. With 3 active slots a cursor of 5
  // becomes 2 and one of -1 becomes 0, and the corrected value is written back to the panel.
  const int active = panel->CountActiveSlots();
  if (active <= 0) return nullptr;
  panel->selection_index = std::clamp(panel->selection_index, 0, active - 1);
  return panel->GetSlot(panel->selection_index);
}

bool InBuildMode(const PlayerCharacter* player) {
  const PlayerCharacterCraft* craft = CraftOf(player);
  return craft && craft->IsBuildMode();
}

}  // namespace

// A crafting component of another type gives null, just like a missing player, so callers need a
// single check.
PlayerCharacterCraft* CraftOf(const PlayerCharacter* player) {
  return player ? dynamic_cast<PlayerCharacterCraft*>(player->Crafting()) : nullptr;
}

// ---- category slot ----------------------------------------------------------------

void CategorySlot::Start() {
  UISlot::Start();
  // A group without an icon leaves the image as it was set up, while SetSlot below assigns the
  // icon even when it is null.
  if (engine::Image* img = icon.get(); img && group && group->icon) img->sprite = group->icon;
  if (engine::Image* h = highlight.get()) h->SetEnabled(false);
}

void CategorySlot::Update() {
  UISlot::Update();
  // The highlight serves both the chosen slot and the one under the keyboard cursor, and is worked
  // out anew each update, so no select or unselect call has to touch it.
  if (engine::Image* h = highlight.get()) h->SetEnabled(selected || key_hover);
}

void CategorySlot::SetSlot(GroupData* g) {
  group = g;
  // A null group is stored, but neither the picture nor the active state changes.
  if (!group) return;
  if (engine::Image* img = icon.get()) img->sprite = group->icon;
  gameObject()->SetActive(true);
}

// ---- category column --------------------------------------------------------------

CraftPanel::~CraftPanel() { std::erase(panel_list, this); }

// The hooks set here capture no panel and look one up by id when called. Each craft panel that
// awakes can therefore assign them again with the same effect, and they serve all players.
void CraftPanel::Awake() {
  UISlotPanel::Awake();
  Register(panel_list, this);
  parent_ui = gameObject()->GetComponentInParent<PlayerUI>();

  // The HUD and the stations reach the craft menu through these.
  UIHooks::toggle_craft_panel = [](int id) {
    if (CraftPanel* p = Get(id)) p->Toggle();
  };
  UIHooks::cancel_craft_selection = [](int id) {
    if (CraftPanel* p = Get(id)) p->CancelSelection();
    // Called directly as well, so the recipe selection is cleared even for a player who has no
    // category column.
    if (CraftSubPanel* p = CraftSubPanel::Get(id)) p->CancelSelection();
  };
  StationHooks::show_craft_panel = [](PlayerCharacter* character) {
    // A menu that is already open is left alone, because Show would drop the chosen category and
    // close the recipe column.
    if (CraftPanel* p = character ? Get(character->player_id) : nullptr; p && !p->IsVisible()) p->Show();
  };
}

void CraftPanel::OnDestroy() {
  // Lookups must stop finding the panel from here on. The destructor erases again, which does
  // nothing the second time and covers a panel that never got this call.
  std::erase(panel_list, this);
  UISlotPanel::OnDestroy();
}

void CraftPanel::Start() {
  if (PlayerControlsMouse* mouse = PlayerControlsMouse::Get()) {
    // A left click drops just the recipe selection and its card; a right click drops the category
    // selection too.
    mouse->onClick.Subscribe(this, [this](engine::Vec3) { CancelSubSelection(); });
    mouse->onRightClick.Subscribe(this, [this](engine::Vec3) { CancelSelection(); });
  }
  onClickSlot.Subscribe(this, [this](UISlot* s) { OnClick(s); });
  onPressAccept.Subscribe(this, [this](UISlot* s) { OnAccept(s); });
  onPressCancel.Subscribe(this, [this](UISlot* s) { OnCancel(s); });
  // Needed once here, since RefreshPanel refills the column just when the station changes, and a
  // player at no station already matches the empty current_staton.
  RefreshCategories();
}

void CraftPanel::Update() {
  UISlotPanel::Update();
  const PlayerControls* controls = PlayerControls::Get(GetPlayerID());
  // Gamepads are left out, so their action and attack presses do not close the card.
  if (controls && !controls->IsGamePad() && (controls->IsPressAction() || controls->IsPressAttack()))
    CancelSubSelection();
}

PlayerCharacter* CraftPanel::GetPlayer() const { return PlayerOf(parent_ui); }
int CraftPanel::GetPlayerID() const { return IdOf(GetPlayer()); }
CraftPanel* CraftPanel::Get(int player_id) { return FindPanel(panel_list, player_id); }

void CraftPanel::RefreshCategories() {
  HideAll(this);
  PlayerCharacter* player = GetPlayer();
  if (!player) return;
  const PlayerCharacterCraft* craft = CraftOf(player);
  size_t i = 0;
  if (craft)
    for (GroupData* group : craft->GetCraftGroups()) {
      // The index moves on just for groups with something to craft, so skipped groups leave no
      // gap: with 2, 0 and 1 recipes, the first and third group take slots 0 and 1. Groups beyond
      // the last slot are dropped.
      if (i >= slots.size() || Craftable(player, group).empty()) continue;
      if (auto* slot = dynamic_cast<CategorySlot*>(slots[i].get())) slot->SetSlot(group);
      ++i;
    }
  // The slots may now stand for other groups, so a recipe list opened from the old ones is closed.
  if (CraftSubPanel* sub = CraftSubPanel::Get(GetPlayerID())) sub->Hide();
}

void CraftPanel::RefreshPanel() {
  PlayerCharacter* player = GetPlayer();
  const PlayerCharacterCraft* craft = CraftOf(player);
  engine::GameObject* station = craft ? craft->GetCraftStation() : nullptr;
  // Arriving at, leaving or swapping a station changes the groups on offer; comparing with the
  // last one seen avoids a refill at each refresh.
  if (station != current_staton.get()) {
    current_staton = station;
    RefreshCategories();
  }

  CraftSubPanel* sub = CraftSubPanel::Get(GetPlayerID());
  UISlotPanel* focused_panel = UISlotPanel::GetFocusedPanel();
  const PlayerControls* controls = PlayerControls::Get(GetPlayerID());
  const TheUI* ui = TheUI::Get();
  if (focused_panel != this && focused_panel != sub) {
    // With the focus outside both columns, a gamepad player gets it here. An open blocking panel
    // or build mode prevents that, so the menu does not pull the focus away from them.
    if (!(ui && ui->IsBlockingPanelOpened()) && controls && controls->IsGamePad() && player && !InBuildMode(player)) {
      Focus();
      if (CraftInfoPanel* card = CraftInfoPanel::Get(GetPlayerID())) card->Hide();
    }
  } else if (focused_panel == this) {
    UISlot* s = CursorSlot(this);
    // Moving the cursor acts as a click, so categories open without a press. The comparison with
    // prev_slot is essential: OnClick on the open category closes it, so repeating it at each
    // refresh would make the column flicker. Going from slot 0 to slot 1 clicks once, then nothing
    // happens until the cursor moves again or the recipe column is closed.
    if (s && (s != prev_slot.get() || !sub || !sub->IsVisible())) {
      OnClick(s);
      // The old cursor belonged to another category's list, so the new one starts at its first
      // recipe.
      if (sub) sub->selection_index = 0;
      prev_slot = s;
    }
  }
}

void CraftPanel::OnClick(UISlot* slot) {
  if (!slot) return;
  UnselectAll(this);
  auto* cat = dynamic_cast<CategorySlot*>(slot);
  CraftSubPanel* sub = CraftSubPanel::Get(GetPlayerID());
  if (!cat || !sub) return;
  // A second click on the open category closes it. Hide clears the current category, so a third
  // click opens it again.
  if (cat->group == sub->GetCurrentCategory()) {
    sub->Hide();
    return;
  }
  selected_slot = slot->index;
  slot->SelectSlot();
  sub->ShowCategory(cat->group);
}

void CraftPanel::OnAccept(UISlot*) {
  // From here the recipe column's own RefreshPanel follows the cursor and opens cards.
  if (CraftSubPanel* sub = CraftSubPanel::Get(GetPlayerID())) sub->Focus();
}

void CraftPanel::OnCancel(UISlot*) {
  Toggle();
  if (CraftSubPanel* sub = CraftSubPanel::Get(GetPlayerID())) sub->Hide();
  UISlotPanel::UnfocusAll();
}

void CraftPanel::CancelSelection() {
  // -1 stands for no chosen category.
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
  if (CraftSubPanel* sub = CraftSubPanel::Get(GetPlayerID())) sub->Hide();
  // Refilling at each opening lets recipes learnt while the menu was closed bring in their groups.
  RefreshCategories();
}

void CraftPanel::Hide(bool instant) {
  UISlotPanel::Hide(instant);
  CancelSelection();
  if (CraftSubPanel* sub = CraftSubPanel::Get(GetPlayerID())) sub->Hide();
}

// ---- recipe column ----------------------------------------------------------------

CraftSubPanel::~CraftSubPanel() { std::erase(panel_list, this); }

void CraftSubPanel::Awake() {
  UISlotPanel::Awake();
  Register(panel_list, this);
  parent_ui = gameObject()->GetComponentInParent<PlayerUI>();
}

void CraftSubPanel::OnDestroy() {
  std::erase(panel_list, this);
  UISlotPanel::OnDestroy();
}

void CraftSubPanel::Start() {
  onClickSlot.Subscribe(this, [this](UISlot* s) { OnClick(s); });
  onPressAccept.Subscribe(this, [this](UISlot* s) { OnAccept(s); });
  onPressCancel.Subscribe(this, [this](UISlot* s) { OnCancel(s); });
}

PlayerCharacter* CraftSubPanel::GetPlayer() const { return PlayerOf(parent_ui); }
int CraftSubPanel::GetPlayerID() const { return IdOf(GetPlayer()); }
CraftSubPanel* CraftSubPanel::Get(int player_id) { return FindPanel(panel_list, player_id); }

// The order matters: Hide clears current_category, so the group is stored after it, and Show fills
// the slots from that field, so it comes last.
void CraftSubPanel::ShowCategory(GroupData* group) {
  Hide(true);
  current_category = group;
  if (engine::Text* t = title.get()) t->text = group ? group->title : std::string();
  Show(false);
}

void CraftSubPanel::Show(bool instant) {
  UISlotPanel::Show(instant);
  ShowAnim(true);
  // Must follow the calls that make the panel visible, because RefreshCraftPanel leaves the slots
  // hidden while IsVisible is false.
  RefreshCraftPanel();
}

void CraftSubPanel::ShowAnim(bool v) { SetVisible(v); }

void CraftSubPanel::Hide(bool instant) {
  UISlotPanel::Hide(instant);
  // A null category tells CraftPanel::OnClick that nothing is open, so the next click on the same
  // group shows it instead of closing it.
  current_category = nullptr;
  if (CraftInfoPanel* card = CraftInfoPanel::Get(GetPlayerID())) card->Hide();
  ShowAnim(false);
}

void CraftSubPanel::RefreshCraftPanel() {
  HideAll(this);
  PlayerCharacter* player = GetPlayer();
  if (!current_category || !IsVisible() || !player) return;
  std::vector<CraftData*> list = Craftable(player, current_category);
  // Sorts by craft_sort_order, then by title; full ties keep the order they came in. Order 2
  // "Axe", 1 "Rope" and 1 "Bed" come out as Bed, Rope, Axe.
  std::stable_sort(list.begin(), list.end(), [](const CraftData* a, const CraftData* b) {
    if (a->craft_sort_order != b->craft_sort_order) return a->craft_sort_order < b->craft_sort_order;
    return a->title < b->title;
  });
  // Recipes beyond the number of slots are not shown.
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
  // Opens the card under the cursor once per move, or again if it was closed. Build mode holds
  // this back, as the card closed by a craft would otherwise reopen while the player is placing
  // something.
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
  // Choosing the recipe whose card is open closes the card, and the slot stays unselected because
  // UnselectAll has already run.
  if (d == card->GetData()) {
    card->Hide();
    return;
  }
  // Comes before the slot is marked and the card opened, so that whatever the HUD cancels cannot
  // undo those two steps.
  if (PlayerUI* ui = parent_ui.get()) ui->CancelSelection();
  if (slot) slot->SelectSlot();
  card->ShowData(d);
}

void CraftSubPanel::OnAccept(UISlot*) {
  if (CraftInfoPanel* card = CraftInfoPanel::Get(GetPlayerID())) card->OnClickCraft();
  // Asked after the craft has started, since that start may be what enters build mode; the menu
  // then gives up the focus.
  if (InBuildMode(GetPlayer())) UISlotPanel::UnfocusAll();
}

void CraftSubPanel::OnCancel(UISlot*) {
  CancelSelection();
  // One step back: the card closes and the focus returns to the categories, while the recipe list
  // stays open.
  if (CraftPanel* panel = CraftPanel::Get(GetPlayerID())) panel->Focus();
}

void CraftSubPanel::CancelSelection() {
  UnselectAll(this);
  if (CraftInfoPanel* card = CraftInfoPanel::Get(GetPlayerID())) card->Hide();
}

// ---- recipe card ------------------------------------------------------------------

CraftInfoPanel::~CraftInfoPanel() { std::erase(panel_list, this); }

void CraftInfoPanel::Awake() {
  UIPanel::Awake();
  Register(panel_list, this);
  parent_ui = gameObject()->GetComponentInParent<PlayerUI>();
  // The card still works without a HUD, but then for the first player, as PlayerOf falls back to
  // it.
  if (!parent_ui.get()) engine::Log::Error("Warning: Missing PlayerUI script as parent of " + gameObject()->name);
}

void CraftInfoPanel::OnDestroy() { std::erase(panel_list, this); }

void CraftInfoPanel::Start() {
  if (engine::Button* b = craft_btn.get()) b->onClick.Subscribe(this, [this] { OnClickCraft(); });
}

void CraftInfoPanel::Update() {
  UIPanel::Update();
  update_timer += engine::Time::delta_time;
  // Lets the tints and the button follow the inventory without rebuilding the card each frame. The
  // timer restarts from zero, so with frames of 0.2 s the refresh comes on the third, at 0.6 s.
  if (update_timer > kRefreshInterval) {
    update_timer = 0.f;
    if (data && IsVisible()) RefreshPanel();
  }
}

PlayerCharacter* CraftInfoPanel::GetPlayer() const { return PlayerOf(parent_ui); }
int CraftInfoPanel::GetPlayerID() const { return IdOf(GetPlayer()); }
CraftInfoPanel* CraftInfoPanel::Get(int player_id) { return FindPanel(panel_list, player_id); }

void CraftInfoPanel::ShowData(CraftData* d) {
  data = d;
  // Filled before Show, so the card does not appear with the previous recipe.
  RefreshPanel();
  if (ItemSlot* s = slot.get()) s->AnimateGain();
  Show();
}

void CraftInfoPanel::Hide(bool instant) {
  UIPanel::Hide(instant);
  // No data means no open card: the recipe column compares against it to tell a second click from
  // a new choice.
  data = nullptr;
}

void CraftInfoPanel::RefreshPanel() {
  if (!data) return;
  if (ItemSlot* s = slot.get()) s->SetSlot(data, data->craft_quantity, true);
  if (engine::Text* t = title.get()) t->text = data->title;
  if (engine::Text* t = desc.get()) t->text = data->desc;
  for (const auto& ref : craft_slots)
    if (ItemSlot* s = ref.get()) s->Hide();

  PlayerCharacter* player = GetPlayer();
  const PlayerCharacterInventory* inventory = player ? player->Inventory() : nullptr;
  const PlayerCharacterCraft* craft = CraftOf(player);
  const CraftCostData cost = data->GetCraftCost();
  size_t i = 0;
  // Each cost entry takes a line; a line's tint says whether the player lacks it.
  const auto line = [this, &i]() -> ItemSlot* {
    ItemSlot* s = i < craft_slots.size() ? craft_slots[i].get() : nullptr;
    ++i;
    return s;
  };
  for (const auto& [item, q] : cost.craft_items)
    if (ItemSlot* s = line()) {
      s->SetSlot(item, q);
      // A player without an inventory counts as lacking the item.
      s->SetFilter(inventory && inventory->HasItem(item, q) ? 0 : 2);
      s->ShowTitle();
    }
  for (const auto& [group, q] : cost.craft_fillers)
    if (ItemSlot* s = line()) {
      s->SetSlotCustom(group->icon, group->title, q);
      s->SetFilter(inventory && inventory->HasItemInGroup(group, q) ? 0 : 2);
    }
  for (const auto& [craftable, q] : cost.craft_requirements)
    if (ItemSlot* s = line()) {
      s->SetSlot(craftable, q);
      s->SetFilter(!craft || craft->CountRequirements(craftable) < q ? 2 : 0);
    }
  if (cost.craft_near && i < craft_slots.size())
    if (ItemSlot* s = line()) {
      GroupData* near = cost.craft_near;
      const InventoryData* equip = inventory ? inventory->GetEquipData() : nullptr;
      // Either standing near the group or having an item of it equipped is enough.
      const bool has = player && (player->IsNearGroup(near) || (equip && equip->HasItemInGroup(near)));
      s->SetSlotCustom(near->icon, near->title, 1);
      s->SetFilter(has ? 0 : 2);
    }
  // The button asks CanCraft and does not add up the tints above.
  if (engine::Button* b = craft_btn.get()) b->interactable = craft && craft->CanCraft(data, false);
}

void CraftInfoPanel::OnClickCraft() {
  PlayerCharacterCraft* craft = CraftOf(GetPlayer());
  // Checked again because both the button and the accept key lead here, and the button's state can
  // be up to a refresh interval old.
  if (!data || !craft || !craft->CanCraft(data)) return;
  // A copy is kept because any Hide during the start of the craft would clear data, and the
  // recipe's id is still read below.
  CraftData* d = data;
  craft->StartCraftingOrBuilding(d);
  if (engine::Button* b = craft_btn.get()) b->interactable = false;
  // Missions of the shell watch these recipes.
  static const std::pair<const char*, const char*> kMissionRecipes[] = {
      {"nutgun", "ClaimedReward5"},
      {"station_workshop", "ClaimedReward3"},
      {"battle_axe", "ClaimedReward6"},
      {"potion_white", "ClaimedReward7"},
  };
  for (const auto& [id, key] : kMissionRecipes)
    if (d->id == id) {
      // Written when the craft starts, not when it finishes; crafting the recipe again stores the
      // same 1.
      engine::StoredSettings::SetInt(key, 1);
      engine::Log::Info("Crafted : " + d->id);
    }
  Hide();
}

}  // namespace Kestrin
