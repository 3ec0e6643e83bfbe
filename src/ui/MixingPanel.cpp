/*
 * Lets a player mix the contents of a pot's storage inventory into one item. ShowMixing binds the
 * panel to a player, a pot and its inventory; RefreshPanel then keeps the button and result slot
 * current and closes the panel when the player walks off. A click on the button checks CanMix, and
 * MixItems takes the first recipe that CanCraft accepts, pays for it and stores the result in
 * crafed_item. That field blocks further mixing until OnClickResult hands the item over.
 */
#include "ui/MixingPanel.h"

#include "data/CraftData.h"
#include "data/GroupData.h"
#include "data/InventoryData.h"
#include "data/ItemData.h"
#include "engine/content/Serialize.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterInventory.h"
#include "ui/ItemSlot.h"
#include "world/MixingPot.h"
#include "world/Selectable.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(MixingPanel)

MixingPanel::~MixingPanel() {
  // Clears the pointer only if it still names this panel, so a panel that has since taken its
  // place stays registered.
  if (instance_ == this) instance_ = nullptr;
}

void MixingPanel::Awake() {
  ItemSlotPanel::Awake();
  instance_ = this;
}

void MixingPanel::Start() {
  ItemSlotPanel::Start();
  if (ItemSlot* s = result_slot.get()) s->onClick.Subscribe(this, [this](UISlot* slot) { OnClickResult(slot); });
  if (engine::Button* b = mix_button.get()) b->onClick.Subscribe(this, [this] { OnClickMix(); });
}

void MixingPanel::OnDestroy() {
  if (instance_ == this) instance_ = nullptr;
  ItemSlotPanel::OnDestroy();
}

// Does nothing without a uid or a pot. The pot and inventory are set before RefreshPanel, because
// CanMix reads both to decide whether the button is enabled.
void MixingPanel::ShowMixing(PlayerCharacter* p, MixingPot* pot, const std::string& uid) {
  if (uid.empty() || !pot) return;
  player = p;
  mixing_pot = pot;
  SetInventory(InventoryType::Storage, uid, pot->max_items);
  if (InventoryData* inventory = InventoryData::Get(InventoryType::Storage, uid)) inventory->size = pot->max_items;
  SetPlayer(p);
  RefreshPanel();
  Show();
}

// The player, mixing_pot and crafed_item fields keep their values, so an untaken result is still
// there the next time the panel opens.
void MixingPanel::Hide(bool instant) {
  ItemSlotPanel::Hide(instant);
  SetInventory(InventoryType::Storage, "", 0);
  if (InventoryData* inventory = InventoryData::Get(InventoryType::Storage, "")) inventory->size = 0;
  CancelSelection();
}

void MixingPanel::RefreshPanel() {
  ItemSlotPanel::RefreshPanel();
  if (ItemSlot* s = result_slot.get()) s->SetSlot(crafed_item, crafed_item ? 1 : 0);
  if (engine::Button* b = mix_button.get()) b->interactable = CanMix();
  const PlayerCharacter* p = player.get();
  const MixingPot* pot = mixing_pot.get();
  const Selectable* select = pot ? pot->GetSelectable() : nullptr;
  // The distance test is for an open panel only; ShowMixing refreshes before it shows, so a closed
  // panel skips it there.
  if (!IsVisible() || !p || !select) return;
  const engine::Vec3 from = p->GetPosition();
  // Measured to the nearest interact point, not the pot's centre. With a use range of 2 the panel
  // closes once the player is more than 2.4 away.
  if (engine::Distance(from, select->GetClosestInteractPoint(from)) > kCloseRangeMult * select->GetUseRange(p)) Hide();
}

namespace {

// The pot's stacks in slot order, limited to the panel's slots.
template <class F>
void ForEachStack(const MixingPanel* panel, F&& f) {
  InventoryData* inventory = panel->GetInventory();
  if (!inventory) return;
  // The slot numbers are collected first because the callbacks may remove stacks, which must not
  // happen while the item map is being walked. A callback returns false to stop early.
  std::vector<int> order;
  for (const auto& [slot, entry] : inventory->items)
    if (slot >= 0 && slot < panel->inventory_size && entry.quantity > 0) order.push_back(slot);
  for (int slot : order)
    if (!f(inventory, slot)) return;
}

}  // namespace

// Asks only for one stack with known item data, not for a matching recipe. A click can therefore
// pass this test and still change nothing in MixItems.
bool MixingPanel::CanMix() const {
  if (!mixing_pot.get() || crafed_item) return false;
  bool any = false;
  ForEachStack(this, [&any](InventoryData* inv, int slot) {
    any = inv->GetItemData(slot) != nullptr;
    return !any;
  });
  return any;
}

void MixingPanel::OnClickMix() {
  if (CanMix()) MixItems();
}

void MixingPanel::MixItems() {
  const MixingPot* pot = mixing_pot.get();
  if (!pot) return;
  // The order of the pot's recipes matters: the first one that can be paid for wins, even if a
  // later one fits too.
  for (ItemData* recipe : pot->recipes) {
    if (!CanCraft(recipe)) continue;
    PayCraftingCost(recipe);
    crafed_item = recipe;
    if (ItemSlot* s = result_slot.get()) s->SetSlot(recipe, 1);
    // Empties what the payment left behind, so with clear_on_mix set, surplus ingredients are lost
    // as well.
    if (pot->clear_on_mix) RemoveAll();
    return;
  }
}

void MixingPanel::OnClickResult(UISlot*) {
  PlayerCharacter* p = player.get();
  PlayerCharacterInventory* inventory = p ? p->Inventory() : nullptr;
  if (!inventory || !crafed_item) return;
  inventory->GainItem(crafed_item, 1);
  crafed_item = nullptr;
  if (ItemSlot* s = result_slot.get()) s->SetSlot(nullptr, 0);
}

// Named items also count towards their groups, so fillers have to come on top of them. A recipe of
// 2 apples plus 1 filler from a fruit group that includes apples needs 3 fruit in the pot: the
// tally of 2, plus 1.
bool MixingPanel::CanCraft(CraftData* item, bool) const {
  if (!item) return false;
  const CraftCostData cost = item->GetCraftCost();
  CountMap<GroupData> tally;
  bool ok = true;
  for (const auto& [it, q] : cost.craft_items) {
    AddCraftCostItemsGroups(tally, it, q);
    ok = HasItem(it, q) && ok;
  }
  for (const auto& [group, q] : cost.craft_fillers) ok = HasItemInGroup(group, CountCraftCostGroup(tally, group) + q) && ok;
  return ok;
}

// An item in several groups adds its quantity to each of them.
void MixingPanel::AddCraftCostItemsGroups(CountMap<GroupData>& tally, const ItemData* item, int quantity) {
  if (!item) return;
  for (GroupData* group : item->groups) tally.Add(group, quantity);
}

int MixingPanel::CountCraftCostGroup(const CountMap<GroupData>& tally, const GroupData* group) {
  return tally.Get(group);
}

// Adds up all stacks of the item, so stacks of 3 and 4 satisfy a need of 5. A null item matches
// nothing and passes only when the quantity is zero or less.
bool MixingPanel::HasItem(const ItemData* item, int quantity) const {
  int count = 0;
  ForEachStack(this, [&](InventoryData* inv, int slot) {
    if (item && inv->GetItemData(slot) == item) count += inv->GetItem(slot)->quantity;
    return true;
  });
  return count >= quantity;
}

bool MixingPanel::HasItemInGroup(const GroupData* group, int quantity) const {
  int count = 0;
  ForEachStack(this, [&](InventoryData* inv, int slot) {
    if (const ItemData* d = inv->GetItemData(slot); d && d->HasGroup(group)) count += inv->GetItem(slot)->quantity;
    return true;
  });
  return count >= quantity;
}

void MixingPanel::PayCraftingCost(CraftData* item) {
  if (!item) return;
  const CraftCostData cost = item->GetCraftCost();
  // Named items are paid before fillers; the other way round, a filler could use up a stack that a
  // named cost still needs.
  for (const auto& [it, q] : cost.craft_items) RemoveItem(it, q);
  for (const auto& [group, q] : cost.craft_fillers) RemoveItemInGroup(group, q);
}

// A stack used by a recipe is emptied whole, even when it holds more than needed.
void MixingPanel::RemoveItem(const ItemData* item, int quantity) {
  // The quantity still owed is captured by reference and falls with each stack. For a need of 3
  // with stacks of 2 and 5, the first leaves 1 owed, the second brings it to -4, and the walk
  // stops.
  ForEachStack(this, [&](InventoryData* inv, int slot) {
    if (quantity <= 0) return false;
    if (item && inv->GetItemData(slot) == item) {
      const int q = inv->GetItem(slot)->quantity;
      inv->RemoveItemAt(slot, q);
      quantity -= q;
    }
    return true;
  });
}

void MixingPanel::RemoveItemInGroup(const GroupData* group, int quantity) {
  // Any item of the group will do, so slot order decides which stacks are used up.
  ForEachStack(this, [&](InventoryData* inv, int slot) {
    if (quantity <= 0) return false;
    if (const ItemData* d = inv->GetItemData(slot); d && d->HasGroup(group)) {
      const int q = inv->GetItem(slot)->quantity;
      inv->RemoveItemAt(slot, q);
      quantity -= q;
    }
    return true;
  });
}

void MixingPanel::RemoveAll() {
  ForEachStack(this, [](InventoryData* inv, int slot) {
    inv->RemoveItemAt(slot, inv->GetItem(slot)->quantity);
    return true;
  });
}

}  // namespace Kestrin
