#include "world/MixingPot.h"

#include "core/PlayerData.h"
#include "data/InventoryData.h"
#include "engine/content/Serialize.h"
#include "engine/core/Log.h"
#include "player/PlayerCharacter.h"
#include "world/Selectable.h"
#include "world/StationHooks.h"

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
  inventory->size = max_items;
  if (player && StationHooks::show_mixing_panel) StationHooks::show_mixing_panel(player, this);
}

}  // namespace Kestrin
