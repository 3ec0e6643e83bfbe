#include "data/ItemData.h"

#include "engine/content/AssetDatabase.h"
#include "data/GroupData.h"
#include "engine/core/Log.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(ItemData)

void ItemData::Load(const std::string& folder) {
  item_data = engine::AssetDatabase::Main().GetAll<ItemData>(folder);
  item_dict.clear();
  for (ItemData* item : item_data) {
    if (!item_dict.emplace(item->id, item).second)
      engine::Log::Error("There are two items with this ID: " + item->id);
  }
}

ItemData* ItemData::Get(const std::string& item_id) {
  auto it = item_dict.find(item_id);
  return it == item_dict.end() ? nullptr : it->second;
}

bool ItemData::HasDurability() const { return durability_type != DurabilityType::None && durability >= 0.1f; }
bool ItemData::IsWeapon() const { return type == ItemType::Equipment && weapon_type != WeaponType::None; }
bool ItemData::IsMeleeWeapon() const { return type == ItemType::Equipment && weapon_type == WeaponType::WeaponMelee; }
bool ItemData::IsRangedWeapon() const {
  return type == ItemType::Equipment && weapon_type == WeaponType::WeaponRanged;
}
bool ItemData::IsBag() const { return type == ItemType::Equipment && bag_size > 0; }

}  // namespace Kestrin
