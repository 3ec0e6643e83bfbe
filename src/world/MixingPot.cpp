/*
 * Opens the mixing panel on the storage inventory that belongs to the pot's uid when a player uses
 * it. Without a uid there is no key for the contents, so the use ends with an error in the log.
 */
#include "world/MixingPot.h"

#include "core/PlayerData.h"
#include "data/InventoryData.h"
#include "engine/content/Serialize.h"
#include "engine/core/Log.h"
#include "player/PlayerCharacter.h"
#include "ui/MixingPanel.h"
#include "world/Selectable.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(MixingPot)

void MixingPot::Start() {
  select = GetComponent<Selectable>();
  if (select) select->onUse.Subscribe(this, [this](PlayerCharacter* player) { OnUse(player); });
}

void MixingPot::OnUse(PlayerCharacter* player) {
  const std::string uid = select ? select->GetUID() : std::string();
  if (uid.empty()) {
    engine::Log::Error("You must generate the UID to use the mixing pot feature.");
    return;
  }
  InventoryData* inventory = InventoryData::Get(InventoryType::Storage, uid);
  if (!inventory) return;
  // Set at each use, so a changed max_items also reaches an inventory that was stored earlier.
  inventory->size = max_items;
  if (MixingPanel* panel = MixingPanel::Get(); panel && player) panel->ShowMixing(player, this, uid);
}

void MixingPot::CheckSceneNeeds(std::vector<std::string>& missing) const {
  if (!MixingPanel::Get()) missing.push_back("a MixingPanel");
}

}  // namespace Kestrin
