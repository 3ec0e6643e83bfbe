/*
 * Shows one hint at a time for gathering, building and crafting, by first recording in the stored
 * settings which steps are done and then picking the first that is not.
 */
#include "ui/FirstSessionHints.h"

#include "core/PlayerData.h"
#include "data/InventoryData.h"
#include "engine/content/Serialize.h"
#include "engine/platform/StoredSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "player/PlayerCharacter.h"
#include "ui/CraftPanel.h"
#include "ui/PlayerUI.h"
#include "ui/TheUI.h"

namespace Kestrin {

using engine::StoredSettings;

KESTRIN_REFLECT_IMPL(FirstSessionHints)

namespace {
bool Done(const char* key) { return StoredSettings::GetInt(key) != 0; }
void MarkDone(const char* key) {
  // Update calls this each frame while a step holds, so the setting is written just once.
  if (!Done(key)) StoredSettings::SetInt(key, 1);
}
}  // namespace

void FirstSessionHints::Awake() { hud_ = GetComponentInParent<PlayerUI>(); }

void FirstSessionHints::Update() {
  const int id = hud_ ? hud_->player_id : 0;
  const PlayerCharacter* player = PlayerCharacter::Get(id);
  PlayerData* data = PlayerData::Get();
  if (player && data) {
    if (const InventoryData* inv = data->GetInventory(InventoryType::Inventory, id); inv && inv->HasItem(gather_item))
      MarkDone(kGatherKey);
    // Counts any construction in the data, not just this player's.
    if (!data->built_constructions.empty()) MarkDone(kBuildKey);
    if (const CraftPanel* craft = CraftPanel::Get(id); craft && craft->IsVisible()) MarkDone(kCraftKey);
  }

  const std::string* hint = nullptr;
  // Steps are recorded in any order but hinted in this one: after building first, the gather hint
  // is followed by the craft hint.
  if (!Done(kGatherKey))
    hint = &gather_text;
  else if (!Done(kBuildKey))
    hint = &build_text;
  else if (!Done(kCraftKey))
    hint = &craft_text;
  current_ = hint ? *hint : "";
  if (engine::Text* t = text.get()) t->text = current_;
  // Out of the way of a menu over the game.
  const TheUI* ui = TheUI::Get();
  const bool shown = !current_.empty() && !(ui && ui->IsMenuOpened());
  // Switches the box just when its state changes.
  if (engine::GameObject* b = box.get(); b && b->active_self() != shown) b->SetActive(shown);
}

}  // namespace Kestrin
