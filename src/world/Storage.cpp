/*
 * Gives an object a saved inventory found by its uid. Start fills it once, when no inventory
 * exists yet under that uid, and OpenStorage later shows it in the player's storage panel. Without
 * a uid nothing is filled or opened.
 */
#include "world/Storage.h"

#include "core/PlayerData.h"
#include "core/UniqueID.h"
#include "data/CraftData.h"
#include "data/InventoryData.h"
#include "data/ItemData.h"
#include "data/LootData.h"
#include "engine/content/Serialize.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "player/PlayerCharacter.h"
#include "ui/StoragePanel.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(Storage)

namespace {
const std::string kNoUID;
}

void Storage::Awake() {
  storage_list_.Join(this);
  unique_id = GetComponent<UniqueID>();
}

void Storage::Start() {
  // First visit only: an emptied chest stays empty.
  if (!HasUID() || !PlayerData::Get() || InventoryData::Exists(GetUID())) return;
  if (InventoryData* inventory = InventoryData::Get(InventoryType::Storage, GetUID())) FillStartingItems(*inventory);
}

void Storage::OnDestroy() { storage_list_.Leave(); }

void Storage::FillStartingItems(InventoryData& inventory) const {
  // A null entry, or one that is neither an item nor loot with an item, fails both casts and is
  // skipped. Each stack added gets its own generated uid.
  for (const SData* entry : starting_items) {
    if (const auto* item = dynamic_cast<const ItemData*>(entry)) {
      inventory.AddItem(item->id, 1, item->durability, UniqueID::GenerateUniqueID(11, 17));
    } else if (const auto* loot = dynamic_cast<const LootData*>(entry); loot && loot->item) {
      const float v = engine::Random::Value();
      // One roll decides the whole quantity: with probability 0.25, a roll of 0.2 adds all of it
      // and 0.6 adds none.
      if (v <= loot->probability)
        inventory.AddItem(loot->item->id, loot->quantity, loot->item->durability, UniqueID::GenerateUniqueID(11, 17));
    }
  }
}

void Storage::OpenStorage(PlayerCharacter* player) {
  if (!HasUID()) {
    engine::Log::Error("You must generate the UID to use the storage feature.");
    return;
  }
  InventoryData* inventory = InventoryData::Get(InventoryType::Storage, GetUID());
  if (!inventory) return;
  // Set at every opening, so a changed storage_size also reaches inventories saved earlier.
  inventory->size = storage_size;
  if (StoragePanel* panel = player ? StoragePanel::Get(player->player_id) : nullptr)
    panel->ShowStorage(player, GetUID(), storage_size);
}

bool Storage::HasUID() const { return unique_id && unique_id->HasUID(); }

const std::string& Storage::GetUID() const { return unique_id ? unique_id->unique_id : kNoUID; }

InventoryData* Storage::GetInventory() const {
  // Exists is asked first, so looking at a chest before its first visit yields null instead of
  // requesting an inventory for it.
  return HasUID() && InventoryData::Exists(GetUID()) ? InventoryData::Get(InventoryType::Storage, GetUID()) : nullptr;
}

Storage* Storage::GetNearest(const engine::Vec3& pos, float range) {
  return engine::Registry<Storage>::Nearest(pos, range);
}

void Storage::CheckSceneNeeds(std::vector<std::string>& missing) const {
  for (const PlayerCharacter* player : PlayerCharacter::GetAll())
    if (!StoragePanel::Get(player->player_id))
      missing.push_back("a StoragePanel for player " + std::to_string(player->player_id));
}

}  // namespace Kestrin
