/*
 * Connects slots on screen to a stored inventory. Start subscribes the gesture handlers and
 * InitPanel finds the player; RefreshPanel then redraws the slots from the inventory data. A click
 * either selects a stack or, when some panel already has one selected, passes both slots to
 * MergeSlots, which picks between combining, a merge action, moving one item and swapping.
 * Selection is kept as slot indexes in each panel, so code that looks for the selected item
 * searches all panels, and operations clear it once they are done.
 */
#include "ui/ItemSlotPanel.h"

#include "core/PlayerData.h"
#include "core/UniqueID.h"
#include "data/InventoryData.h"
#include "data/ItemData.h"
#include "engine/content/Serialize.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterInventory.h"
#include "player/PlayerControlsMouse.h"
#include "ui/ActionSelectorUI.h"
#include "ui/EquipSlotUI.h"
#include "ui/ItemSlot.h"
#include "ui/PlayerUI.h"
#include "world/AAction.h"
#include "world/MAction.h"
#include "world/Selectable.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(ItemSlotPanel)

namespace {

bool IsEquipment(const InventoryData* inventory) {
  return inventory && inventory->type == InventoryType::Equipment;
}

bool IsPointerOverUI() {
  // The mouse controls answer when they exist; without them the event system is asked directly.
  if (const PlayerControlsMouse* m = PlayerControlsMouse::Get()) return m->IsMouseOverUI();
  return engine::EventSystem::IsPointerOverUI(engine::Input::mouse_position());
}

// Binds the panels waiting for their player's inventories. A hidden panel
// switches its object off and runs no frame step, and the player can appear
// after the interface, so the retry lives with the scene.
class ItemPanelBinding : public engine::SceneSystem {
 public:
  explicit ItemPanelBinding(engine::Scene* scene) : scene_(scene) {}
  void FrameEnd() override {
    const std::vector<ItemSlotPanel*> panels = ItemSlotPanel::GetAll();  // InitPanel may show panels
    // The registry is not split by scene, so each scene's system picks out its own panels. A panel
    // that is being destroyed is skipped, as binding could show it again.
    for (ItemSlotPanel* p : panels)
      if (p->scene() == scene_ && !p->gameObject()->IsDestroying() && p->NeedsBinding()) p->InitPanel();
  }

 private:
  engine::Scene* scene_;
};

}  // namespace

// ---- lifecycle ------------------------------------------------------------------

void ItemSlotPanel::Awake() {
  UISlotPanel::Awake();
  item_slot_panels_.Join(this);
  // Slots start hidden; RefreshPanel brings back those that hold a stack or lie within the
  // inventory's size.
  for (const auto& s : slots)
    if (s) s->Hide();
  scene()->GetOrAddSystem<ItemPanelBinding>(scene());
}

void ItemSlotPanel::OnDestroy() {
  item_slot_panels_.Leave();
  UISlotPanel::OnDestroy();
}

void ItemSlotPanel::Start() {
  if (PlayerControlsMouse* mouse = PlayerControlsMouse::Get())
    mouse->onRightClick.Subscribe(this, [this](engine::Vec3) { CancelSelection(); });
  onClickSlot.Subscribe(this, [this](UISlot* s) { OnClick(s); });
  onPressAccept.Subscribe(this, [this](UISlot* s) { OnClick(s); });
  // Right click, double click, long click and the use key share one handler, so each of them runs
  // the item's automatic action and can open its menu.
  onRightClickSlot.Subscribe(this, [this](UISlot* s) { OnClickRight(s); });
  onDoubleClickSlot.Subscribe(this, [this](UISlot* s) { OnClickRight(s); });
  onLongClickSlot.Subscribe(this, [this](UISlot* s) { OnClickRight(s); });
  onPressUse.Subscribe(this, [this](UISlot* s) { OnClickRight(s); });
  onDragStart.Subscribe(this, [this](UISlot* s) { OnDragStart(s); });
  onDragEnd.Subscribe(this, [this](UISlot* s) { OnDragEnd(s); });
  onDragTo.Subscribe(this, [this](UISlot* s, UISlot* t) { OnDragTo(s, t); });
  onPressCancel.Subscribe(this, [this](UISlot* s) { OnCancel(s); });
  InitPanel();
}

void ItemSlotPanel::Update() {
  UISlotPanel::Update();
  if (!current_player) InitPanel();
}

void ItemSlotPanel::InitPanel() {
  // Does nothing once the player is known, which lets Update, the scene system and overriding
  // panels call it repeatedly. Under a HUD only that HUD's player is taken, even if it is still
  // missing; the first player is used only when there is no HUD above.
  if (current_player) return;
  // The HUD's player may not exist yet: the panel tries again next frame.
  if (const PlayerUI* hud = gameObject()->GetComponentInParent<PlayerUI>())
    current_player = hud->GetPlayer();
  else
    current_player = PlayerCharacter::player_first;
}

// ---- binding ----------------------------------------------------------------------

void ItemSlotPanel::SetInventory(InventoryType type, const std::string& uid, int size) {
  inventory_type = type;
  inventory_uid = uid;
  inventory_size = size;
  // The lookup uses the type and uid just stored, so this must come last. If the inventory does
  // not exist yet, the size is kept in the panel alone.
  if (InventoryData* inventory = GetInventory()) inventory->size = size;
}

void ItemSlotPanel::SetPlayer(PlayerCharacter* player) { current_player = player; }

InventoryData* ItemSlotPanel::GetInventory() const {
  if (!IsInventorySet() || !InventoryData::Exists(inventory_uid)) return nullptr;
  return InventoryData::Get(inventory_type, inventory_uid);
}

void ItemSlotPanel::HideSlotMenu() {
  if (ActionSelectorUI* menu = ActionSelectorUI::Get(GetPlayerID())) menu->Hide();
}

int ItemSlotPanel::GetPlayerID() const {
  const PlayerCharacter* p = current_player.get();
  return p ? p->player_id : 0;
}

bool ItemSlotPanel::ShowEntry(ItemSlot* slot, InventoryData* inventory, int inventory_slot) {
  const InventoryItemData* entry = inventory->GetItem(inventory_slot);
  // An empty stack or an id without an item definition counts as nothing to show, and the caller
  // decides what the slot becomes.
  ItemData* def = entry && entry->quantity > 0 ? ItemData::Get(entry->item_id) : nullptr;
  if (!def) return false;
  // Selection goes by the slot's own index, not inventory_slot, because the selection fields hold
  // slot indexes.
  const bool sel = slot->index == selected_slot || slot->index == selected_right_slot;
  slot->SetSlot(def, entry->quantity, sel);
  slot->SetDurability(def->GetDurabilityPercent(entry->durability), ShouldShowDurability(def, entry->durability));
  slot->SetFilter(GetFilterLevel(def, entry->durability));
  return true;
}

void ItemSlotPanel::RefreshPanel() {
  InventoryData* inventory = GetInventory();
  if (!inventory) return;
  for (size_t s = 0; s < slots.size(); ++s) {
    auto* slot = dynamic_cast<ItemSlot*>(slots[s].get());
    if (!slot) continue;
    const int pos = static_cast<int>(s);
    if (ShowEntry(slot, inventory, pos)) continue;
    // With a size of 10 and 15 slots, an empty slot 9 stays as a blank frame and an empty slot 12
    // is hidden. A stack stored at 12 is still shown, since ShowEntry runs first.
    if (pos < inventory_size)
      slot->SetSlot(nullptr, 0);
    else
      slot->Hide();
  }
  DropEmptySelection();
}

void ItemSlotPanel::DropEmptySelection() {
  const ItemSlot* sel = GetSelectedSlot();
  // Without this, a stack that was used up or moved away would leave its slot selected, and the
  // next click would try to merge from an empty slot.
  if (sel && !sel->GetItem()) CancelSelection();
}

bool ItemSlotPanel::ShouldShowDurability(const ItemData* item, float durability) {
  if (!item || !item->HasDurability()) return false;
  const int p = item->GetDurabilityPercent(durability);
  // Full durability is not shown. At 70 percent a worn item shows its number, but a spoiling one
  // does not until it reaches 50.
  return p < 100 && (item->durability_type != DurabilityType::Spoilage || p <= 50);
}

int ItemSlotPanel::GetFilterLevel(const ItemData* item, float durability) {
  if (!item || !item->HasDurability() || item->durability_type != DurabilityType::Spoilage) return 0;
  const int p = item->GetDurabilityPercent(durability);
  // For spoiling items, 41 percent gives 0, 40 down to 21 gives 1, and 20 or less gives 2.
  if (p > 40) return 0;
  return p <= 20 ? 2 : 1;
}

// ---- gestures ---------------------------------------------------------------------

void ItemSlotPanel::OnClick(UISlot* uslot) {
  auto* slot = dynamic_cast<ItemSlot*>(uslot);
  if (!slot) return;
  // Read before the reset below; otherwise a click on the slot whose menu is open could not be
  // told from a new selection.
  const int menu_slot = selected_right_slot;
  HideSlotMenu();
  selected_right_slot = -1;
  ItemSlot* sel = GetSelectedSlotInAllPanels();
  // Clicking the slot whose menu is open just closes the menu.
  if (menu_slot >= 0 && menu_slot == slot->index) {
    CancelSelection();
    return;
  }
  if (sel) {
    MergeSlots(sel, slot);
    // Raised even when MergeSlots changed nothing, so listeners cannot take it as proof of a move.
    onMergeSlot.Raise(sel, slot);
    return;
  }
  ItemData* item = slot->GetItem();
  if (!item) return;
  // Clearing all panels before setting the index keeps a single selected slot, which
  // GetSelectedSlotInAllPanels relies on because it stops at the first one found.
  CancelSelectionAll();
  selected_slot = slot->index;
  PlayerCharacter* player = GetPlayer();
  if (AAction* action = item->FindAutoAction(player, slot)) action->DoSelectAction(player, slot);
  onSelectSlot.Raise(slot);
}

void ItemSlotPanel::OnClickRight(UISlot* uslot) {
  auto* slot = dynamic_cast<ItemSlot*>(uslot);
  // Comes before the slot checks, so a right click on an empty slot still clears the selection and
  // closes the menu.
  CancelSelection();
  HideSlotMenu();
  if (!slot) return;
  ItemData* item = slot->GetItem();
  if (!item) return;
  PlayerCharacter* player = GetPlayer();
  if (AAction* action = item->FindAutoAction(player, slot)) action->DoAction(player, slot);
  // The automatic action may have used up the stack, so the inventory is asked again before a menu
  // is opened on it.
  if (slot->GetInventoryItem() && !item->actions.empty()) {
    selected_right_slot = slot->index;
    if (ActionSelectorUI* menu = ActionSelectorUI::Get(GetPlayerID())) menu->Show(slot);
  }
}

void ItemSlotPanel::OnDragStart(UISlot*) { CancelSelection(); }

void ItemSlotPanel::OnDragTo(UISlot* uslot, UISlot* utarget) {
  auto* slot = dynamic_cast<ItemSlot*>(uslot);
  auto* target = dynamic_cast<ItemSlot*>(utarget);
  if (!slot || !target) return;
  MergeSlots(slot, target);
  onMergeSlot.Raise(slot, target);
}

void ItemSlotPanel::OnDragEnd(UISlot* uslot) {
  auto* slot = dynamic_cast<ItemSlot*>(uslot);
  // Handles drops on the world only; a drop on another slot arrives through OnDragTo.
  if (!slot || IsPointerOverUI()) return;
  ItemData* item = slot->GetItem();
  PlayerCharacter* player = GetPlayer();
  PlayerControlsMouse* mouse = PlayerControlsMouse::Get();
  if (!item || !player || !mouse) return;
  // The pointer list is what lies under the pointer where the item is let go.
  mouse->MobileCheckRaycast();
  Selectable* target = mouse->GetNearestRaycastList(mouse->floor_pos);
  MAction* action = target ? item->FindMergeAction(target) : nullptr;
  // The item is used at once or not at all: when the target is out of the player's use range,
  // nothing happens and the character is not sent there.
  if (action && target->IsInUseRange(player) && action->CanDoAction(player, slot, target))
    action->DoAction(player, slot, target);
}

void ItemSlotPanel::OnCancel(UISlot*) {
  CancelSelectionAll();
  UISlotPanel::UnfocusAll();
}

// ---- operations -------------------------------------------------------------------

void ItemSlotPanel::MergeSlots(ItemSlot* selected, ItemSlot* clicked) {
  PlayerCharacter* player = GetPlayer();
  if (!selected || !clicked || !player) return;
  ItemData* a = selected->GetItem();
  ItemData* b = clicked->GetItem();
  // Both directions are looked up because either item may own the action: the clicked item can act
  // on the selected one as well as the reverse. The selected item's action is tried first.
  MAction* m1 = a ? a->FindMergeAction(b) : nullptr;
  MAction* m2 = b ? b->FindMergeAction(a) : nullptr;

  if (a && b) {
    if (selected == clicked) {
      CancelSelection();
      return;
    }
    if (a == b && !limit_one_item) {
      CombineItems(selected, clicked);
      return;
    }
    if (m1 && m1->CanDoAction(player, selected, clicked)) {
      DoMergeAction(m1, selected, clicked);
      return;
    }
    if (m2 && m2->CanDoAction(player, clicked, selected)) {
      DoMergeAction(m2, clicked, selected);
      return;
    }
  }
  // Reached with equal values when both slots are empty, or when limit_one_item forbids stacking
  // and no merge action applied. Neither case has anything to move.
  if (a == b) return;

  // With limit_one_item on, 5 wood clicked onto an empty slot of another inventory is neither
  // single nor same, so one wood moves. If that slot holds a different item, neither branch runs
  // and both stacks stay put. With the limit off, same is always true and whole stacks swap.
  const bool single = selected->GetQuantity() < 2 && clicked->GetQuantity() < 2;
  const bool same = !limit_one_item || selected->GetInventory() == clicked->GetInventory();
  if (!single && !same && !b)
    SetOneItem(selected, clicked);
  else if (single || same)
    SwapItems(selected, clicked);
}

void ItemSlotPanel::DoMergeAction(MAction* action, ItemSlot* slot_action, ItemSlot* slot_other) {
  PlayerCharacter* player = GetPlayer();
  if (!action || !slot_action || !slot_other || !player) return;
  if (!slot_action->GetInventory() || !slot_other->GetInventory()) return;
  action->DoAction(player, slot_action, slot_other);
  // The action may have changed or consumed either stack, so the old selection is not kept.
  CancelPlayerSelection();
}

void ItemSlotPanel::CombineItems(ItemSlot* first, ItemSlot* second) {
  PlayerCharacter* player = GetPlayer();
  InventoryData* inv1 = first ? first->GetInventory() : nullptr;
  InventoryData* inv2 = second ? second->GetInventory() : nullptr;
  if (!inv1 || !inv2 || !player || !player->Inventory()) return;
  // Worn equipment is never stacked; the selection is cleared all the same.
  if (!IsEquipment(inv1) && !IsEquipment(inv2))
    player->Inventory()->CombineItems(inv1, first->index, inv2, second->index);
  CancelPlayerSelection();
}

void ItemSlotPanel::SwapItems(ItemSlot* first, ItemSlot* second) {
  PlayerCharacter* player = GetPlayer();
  InventoryData* inv1 = first ? first->GetInventory() : nullptr;
  InventoryData* inv2 = second ? second->GetInventory() : nullptr;
  PlayerCharacterInventory* pinv = player ? player->Inventory() : nullptr;
  if (!inv1 || !inv2 || !pinv) return;
  auto* equip_first = dynamic_cast<EquipSlotUI*>(first);
  // The target is tested first: moving onto equipment means equipping, and the clicked slot's
  // index is not passed on. Leaving equipment needs the equip slot, which only an EquipSlotUI
  // knows; anything else is a plain swap.
  if (IsEquipment(inv2))
    pinv->EquipItem(inv1, first->index);
  else if (IsEquipment(inv1) && equip_first)
    pinv->UnequipItemTo(inv2, equip_first->equip_slot, second->index);
  else
    pinv->SwapItems(inv1, first->index, inv2, second->index);
  CancelPlayerSelection();
}

void ItemSlotPanel::SetOneItem(ItemSlot* slot_select, ItemSlot* slot_target) {
  PlayerCharacter* player = GetPlayer();
  InventoryData* inv1 = slot_select ? slot_select->GetInventory() : nullptr;
  InventoryData* inv2 = slot_target ? slot_target->GetInventory() : nullptr;
  PlayerCharacterInventory* pinv = player ? player->Inventory() : nullptr;
  if (!inv1 || !inv2 || !pinv) return;
  const InventoryItemData* found = inv1->GetItem(slot_select->index);
  // One item is placed only into an empty position, so this never overwrites or adds to a stack
  // already there.
  if (!found || found->quantity <= 0 || inv2->HasItemIn(slot_target->index)) return;
  const InventoryItemData entry = *found;  // the slot's stack is replaced below
  auto* equip_select = dynamic_cast<EquipSlotUI*>(slot_select);
  if (IsEquipment(inv2)) {
    pinv->EquipItem(inv1, slot_select->index);
    CancelPlayerSelection();
  } else if (IsEquipment(inv1) && equip_select) {
    pinv->UnequipItemTo(inv2, equip_select->equip_slot, slot_target->index);
    CancelPlayerSelection();
  } else {
    // A lone item keeps its uid as it moves. One split from a larger stack gets a new uid, because
    // the remainder keeps the old one: 5 becomes 4 with the old uid and 1 with a new one.
    const bool single = entry.quantity < 2;
    const std::string uid = single ? entry.uid : UniqueID::GenerateUniqueID(11, 17);
    inv1->RemoveItemAt(slot_select->index, 1);
    inv2->AddItemAt(entry.item_id, slot_target->index, 1, entry.durability, uid);
    // A selected stack stays selected so that its items can be dropped one by one.
    if (single) CancelPlayerSelection();
  }
}

void ItemSlotPanel::UseItem(ItemSlot* slot, int quantity) {
  if (InventoryData* inventory = slot ? slot->GetInventory() : nullptr) inventory->RemoveItemAt(slot->index, quantity);
}

// ---- selection ----------------------------------------------------------------------

void ItemSlotPanel::CancelSelection() {
  // Resets the indexes only. An open action menu stays open until HideSlotMenu, and the slots lose
  // their selected look at the next redraw.
  selected_slot = -1;
  selected_right_slot = -1;
}

void ItemSlotPanel::CancelPlayerSelection() {
  CancelSelection();
  // The HUD is told as well, so that it does not keep a selection for an operation that is
  // finished.
  if (PlayerUI* hud = PlayerUI::Get(GetPlayerID())) hud->CancelSelection();
}

bool ItemSlotPanel::HasSlotSelected() const { return GetSelectedSlot() != nullptr; }

// Gives none for a slot that is not an ItemSlot, so callers need a single null check.
ItemSlot* ItemSlotPanel::GetSlotByIndex(int index) const { return dynamic_cast<ItemSlot*>(GetSlot(index)); }

ItemSlot* ItemSlotPanel::GetSelectedSlot() const { return selected_slot < 0 ? nullptr : GetSlotByIndex(selected_slot); }

engine::Vec3 ItemSlotPanel::GetSlotWorldPosition(int index) const {
  const UISlot* slot = GetSlot(index);
  const engine::RectTransform* rect = slot ? slot->GetRect() : nullptr;
  // The origin is returned for a missing slot, which a caller cannot tell from a real position
  // there.
  return rect ? rect->GetWorldPosition() : engine::Vec3(0.f);
}

void ItemSlotPanel::CancelSelectionAll() {
  for (ItemSlotPanel* p : GetAll()) p->CancelSelection();
}

ItemSlot* ItemSlotPanel::GetSelectedSlotInAllPanels() {
  for (ItemSlotPanel* p : GetAll())
    if (ItemSlot* s = p->GetSelectedSlot()) return s;
  return nullptr;
}

ItemSlot* ItemSlotPanel::GetDragSlotInAllPanels() {
  for (ItemSlotPanel* p : GetAll())
    if (ItemSlot* s = p->GetDragSlot()) return s;
  return nullptr;
}

ItemSlotPanel* ItemSlotPanel::Get(InventoryType type) {
  return engine::OrderedRegistry<ItemSlotPanel>::Find(
      [type](const ItemSlotPanel* p) { return p->inventory_type == type; });
}

ItemSlotPanel* ItemSlotPanel::Get(const std::string& uid) {
  return engine::OrderedRegistry<ItemSlotPanel>::Find(
      [&uid](const ItemSlotPanel* p) { return p->inventory_uid == uid; });
}

}  // namespace Kestrin
