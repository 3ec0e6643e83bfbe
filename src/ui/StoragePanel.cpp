/*
 * Binds an item slot panel to one storage's inventory while it is open. ShowStorage sets the
 * inventory and player, refreshes the slots and then shows them; each closing path ends in Hide,
 * which undoes the binding. The distance check sits in RefreshPanel, so it is made only when a
 * refresh happens.
 */
#include "ui/StoragePanel.h"

#include "engine/content/Serialize.h"
#include "engine/core/Math.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerControls.h"
#include "ui/FindPlayerPanel.h"
#include "ui/UISlot.h"
#include "world/Selectable.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(StoragePanel)

void StoragePanel::Awake() {
  ItemSlotPanel::Awake();
  panel_list_.Join(this);
  unfocus_when_out = true;
  onPressCancel.Subscribe(this, [this](UISlot*) { Hide(); });
  // Starts closed without a transition, and with no storage bound.
  Hide(true);
}

void StoragePanel::OnDestroy() {
  panel_list_.Leave();
  ItemSlotPanel::OnDestroy();
}

void StoragePanel::Update() {
  ItemSlotPanel::Update();
  // Hide also unbinds and cancels the selection, so a cancel press must not run it on a panel that
  // is already closed.
  if (!IsVisible()) return;
  if (const PlayerControls* controls = PlayerControls::Get(0); controls && controls->IsPressMenuCancel()) Hide();
}

void StoragePanel::ShowStorage(PlayerCharacter* player, const std::string& uid, int max) {
  if (uid.empty()) return;
  // Inventory and player must be set before RefreshPanel, which reads both.
  SetInventory(InventoryType::Storage, uid, max);
  SetPlayer(player);
  RefreshPanel();
  Show();
}

void StoragePanel::RefreshPanel() {
  ItemSlotPanel::RefreshPanel();
  if (!IsVisible()) return;
  const Selectable* storage = Selectable::GetByUID(inventory_uid);
  const PlayerCharacter* player = GetPlayer();
  if (!storage || !player) return;
  // Measured like the reach that let the player open it.
  const engine::Vec3 from = player->GetPosition();
  // With a use range of 2 the panel closes beyond 2.4. The margin over the opening reach keeps a
  // small step back from closing it at once.
  if (engine::Distance(from, storage->GetClosestInteractPoint(from)) > kCloseRangeMult * storage->GetUseRange(player))
    Hide();
}

void StoragePanel::Hide(bool instant) {
  ItemSlotPanel::Hide(instant);
  SetInventory(InventoryType::Storage, "", 0);
  CancelSelection();
}

bool StoragePanel::IsAnyVisible() {
  return engine::OrderedRegistry<StoragePanel>::Find([](const StoragePanel* p) { return p->IsVisible(); }) != nullptr;
}

StoragePanel* StoragePanel::Get(int player_id) { return FindPlayerPanel<StoragePanel>(player_id); }

}  // namespace Kestrin
