/*
 * Shows one recipe with its costs and starts crafting it. ShowData stores the recipe and fills the
 * card; while the card is visible, Update refills it on a timer so that tints and button follow
 * the player's inventory and surroundings. `data` is the shared state: it is set by ShowData, read
 * by each refresh and by the craft click, and cleared by Hide.
 */
#include "ui/CraftInfoPanel.h"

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
#include "engine/ui/Text.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterCraft.h"
#include "player/PlayerCharacterInventory.h"
#include "ui/CraftPanelTools.h"
#include "ui/FindPlayerPanel.h"
#include "ui/PlayerUI.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(CraftInfoPanel)

using namespace craft_panel;

void CraftInfoPanel::Awake() {
  UIPanel::Awake();
  panel_list_.Join(this);
  parent_ui = gameObject()->GetComponentInParent<PlayerUI>();
  if (!parent_ui.get()) engine::Log::Error("Warning: Missing PlayerUI script as parent of " + gameObject()->name);
}

void CraftInfoPanel::OnDestroy() { panel_list_.Leave(); }

void CraftInfoPanel::Start() {
  if (engine::Button* b = craft_btn.get()) b->onClick.Subscribe(this, [this] { OnClickCraft(); });
}

void CraftInfoPanel::Update() {
  UIPanel::Update();
  update_timer += engine::Time::delta_time;
  // The timer runs even while the card is hidden. At 60 frames a second, a refresh comes about
  // every 30 frames.
  if (update_timer > kRefreshInterval) {
    update_timer = 0.f;
    if (data && IsVisible()) RefreshPanel();
  }
}

PlayerCharacter* CraftInfoPanel::GetPlayer() const { return PlayerOf(parent_ui); }
int CraftInfoPanel::GetPlayerID() const { return IdOf(GetPlayer()); }
CraftInfoPanel* CraftInfoPanel::Get(int player_id) { return FindPlayerPanel<CraftInfoPanel>(player_id); }

void CraftInfoPanel::ShowData(CraftData* d) {
  data = d;
  RefreshPanel();
  if (ItemSlot* s = slot.get()) s->AnimateGain();
  Show();
}

void CraftInfoPanel::Hide(bool instant) {
  UIPanel::Hide(instant);
  // With no recipe left, RefreshPanel and OnClickCraft return at once until the next ShowData.
  data = nullptr;
}

void CraftInfoPanel::RefreshPanel() {
  if (!data) return;
  if (ItemSlot* s = slot.get()) s->SetSlot(data, data->craft_quantity, true);
  if (engine::Text* t = title.get()) t->text = data->title;
  if (engine::Text* t = desc.get()) t->text = data->desc;
  // The previous recipe may have used more lines, so all are hidden before the new costs are laid
  // out.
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
      // Filter 0 means the player has enough and 2 means something is lacking. Without an
      // inventory, every item counts as lacking.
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
      // Needing 2 with 1 counted gives 1 < 2, so the line is tinted as lacking. A player without
      // crafting lacks every requirement.
      s->SetFilter(!craft || craft->CountRequirements(craftable) < q ? 2 : 0);
    }
  if (cost.craft_near && i < craft_slots.size())
    if (ItemSlot* s = line()) {
      GroupData* near = cost.craft_near;
      const InventoryData* equip = inventory ? inventory->GetEquipData() : nullptr;
      // Either standing near the group or wearing an item of it meets the need.
      const bool has = player && (player->IsNearGroup(near) || (equip && equip->HasItemInGroup(near)));
      s->SetSlotCustom(near->icon, near->title, 1);
      s->SetFilter(has ? 0 : 2);
    }
  if (engine::Button* b = craft_btn.get()) b->interactable = craft && craft->CanCraft(data, false);
}

void CraftInfoPanel::OnClickCraft() {
  PlayerCharacterCraft* craft = CraftOf(GetPlayer());
  // Tested again at the click, because the button's state can be up to a refresh interval old.
  if (!data || !craft || !craft->CanCraft(data)) return;
  // Hide clears `data`, so the local copy keeps the recipe for the lines below should starting the
  // craft close this card.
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
  // The flag is stored once the craft has been started, without waiting for it to finish. Recipes
  // outside the table store nothing.
  for (const auto& [id, key] : kMissionRecipes)
    if (d->id == id) {
      engine::StoredSettings::SetInt(key, 1);
      engine::Log::Info("Crafted : " + d->id);
    }
  // Comes last, as it clears the recipe.
  Hide();
}

}  // namespace Kestrin
