/*
 * Fills the item registries and answers questions about single definitions. Load puts all the
 * folder's items in item_data and one per id in item_dict, which is what Get searches. Load and
 * the destructor raise registry_version_ when they alter the dictionary, so a holder of a
 * looked-up pointer can tell when to look again. The action finders walk an item's actions in list
 * order, so that order is their priority.
 */
#include "data/ItemData.h"

#include <algorithm>

#include "data/BonusEffectData.h"
#include "data/CharacterData.h"
#include "data/ConstructionData.h"
#include "data/GroupData.h"
#include "data/PlantData.h"
#include "engine/audio/AudioClip.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/Serialize.h"
#include "engine/content/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/ui/Sprite.h"
#include "world/AAction.h"
#include "world/MAction.h"
#include "world/SAction.h"
#include "world/Selectable.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(ItemData)

ItemData::~ItemData() {
  EraseDefinition(item_data, this);
  // A duplicate that never got into item_dict shares its id with the entry that did, so the
  // pointer is compared too; otherwise destroying the duplicate would unregister the other item.
  if (auto it = item_dict.find(id); it != item_dict.end() && it->second == this) {
    item_dict.erase(it);
    ++registry_version_;
  }
}

void ItemData::Load(const std::string& folder) {
  item_data = engine::AssetDatabase::Main().GetAll<ItemData>(folder);
  item_dict.clear();
  // Raised even if the same ids come back, since they may now lead to other objects.
  ++registry_version_;
  for (ItemData* item : item_data) {
    // emplace leaves an existing entry alone, so a later duplicate stays in item_data but cannot
    // be reached through Get.
    if (!item_dict.emplace(item->id, item).second)
      engine::Log::Error("There are two items with this ID: " + item->id);
  }
}

void ItemData::OnLoaded(engine::AssetLoadContext& ctx) {
  auto refuse = [&](const char* field, const std::string& why) {
    ctx.report.Error(source_file, engine::JsonPointerAppend(source_pointer, field), why);
  };
  // The checks are independent, so one item can report several errors; the values themselves are
  // left as loaded.
  if (inventory_max < 1) refuse("inventory_max", "a stack holds at least 1, not " + std::to_string(inventory_max));
  if (bag_size < 0) refuse("bag_size", "cannot be negative");
  if (durability < 0.f) refuse("durability", "cannot be negative");
}

ItemData* ItemData::Get(const std::string& item_id) {
  if (item_id.empty()) return nullptr;
  auto it = item_dict.find(item_id);
  return it == item_dict.end() ? nullptr : it->second;
}

bool ItemData::IsWeapon() const { return type == ItemType::Equipment && weapon_type != WeaponType::None; }
bool ItemData::IsMeleeWeapon() const { return type == ItemType::Equipment && weapon_type == WeaponType::WeaponMelee; }
bool ItemData::IsRangedWeapon() const {
  return type == ItemType::Equipment && weapon_type == WeaponType::WeaponRanged;
}
bool ItemData::IsBag() const { return type == ItemType::Equipment && bag_size > 0; }
bool ItemData::CanBeDropped() const { return item_template != nullptr; }
bool ItemData::CanBeBuilt() const { return construction_data || character_data || plant_data; }

int ItemData::GetDurabilityPercent(float current_durability) const {
  // Keeps a zero maximum out of the division below. Otherwise 1 of 8 gives 12.5 and rounds to 12,
  // 3 of 8 gives 37.5 and rounds to 38, and anything above the maximum counts as 100.
  if (durability <= 0.01f) return 0;
  float ratio = std::clamp(current_durability / durability, 0.f, 1.f);
  return engine::RoundHalfEven(ratio * 100.f);
}

MAction* ItemData::FindMergeAction(const ItemData* other) const {
  if (!other) return nullptr;
  for (SAction* a : actions)
    if (auto* merge = dynamic_cast<MAction*>(a); merge && merge->MergesWith(other)) return merge;
  return nullptr;
}

MAction* ItemData::FindMergeAction(const Selectable* other) const {
  if (!other) return nullptr;
  for (SAction* a : actions)
    if (auto* merge = dynamic_cast<MAction*>(a)) {
      // An action without a merge_target accepts any object, so it hides the merge actions listed
      // after it.
      if (!merge->merge_target || other->HasGroup(merge->merge_target)) return merge;
    }
  return nullptr;
}

AAction* ItemData::FindAutoAction(PlayerCharacter* character, ItemSlot* slot) const {
  for (SAction* a : actions)
    if (auto* aa = dynamic_cast<AAction*>(a); aa && aa->CanDoAction(character, slot)) return aa;
  return nullptr;
}

}  // namespace Kestrin
