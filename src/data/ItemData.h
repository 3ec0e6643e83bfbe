#pragma once
// An item definition: anything that sits in an inventory slot.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/CraftData.h"
#include "data/DataEnums.h"

namespace engine {
class Template;
}

namespace Kestrin {

class AAction;
class BonusEffectData;
class ItemSlot;
class MAction;
class PlayerCharacter;
class SAction;
class Selectable;

class ItemData : public CraftData {
  KESTRIN_REFLECT(ItemData)

 public:
  ItemType type = ItemType::Basic;
  int inventory_max = 20;  // largest stack in one slot
  DurabilityType durability_type = DurabilityType::None;
  float durability = 0.f;  // uses for UsageCount, game hours for UsageTime and Spoilage
  EquipSlot equip_slot = EquipSlot::None;
  EquipSide equip_side = EquipSide::Default;
  int armor = 0;
  int bag_size = 0;
  std::vector<BonusEffectData*> equip_bonus;
  WeaponType weapon_type = WeaponType::None;
  int damage = 0;
  float range = 1.f;
  float attack_anim_speed = 1.f;
  float attack_cooldown = 1.f;
  int strike_per_attack = 0;
  float strike_interval = 0.f;
  int eat_hp = 0;
  int eat_hunger = 0;
  int eat_thirst = 0;
  int eat_happiness = 0;
  std::vector<BonusEffectData*> eat_bonus;
  float eat_bonus_duration = 0.f;  // game hours
  std::vector<SAction*> actions;
  int buy_cost = 0;
  int sell_cost = 0;
  ItemData* container_data = nullptr;  // left in the slot when used up or spoiled
  PlantData* plant_data = nullptr;
  ConstructionData* construction_data = nullptr;
  CharacterData* character_data = nullptr;
  GroupData* projectile_group = nullptr;  // ammunition of a ranged weapon
  const engine::Template* item_template = nullptr;
  const engine::Template* equipped_template = nullptr;
  const engine::Template* projectile_template = nullptr;

  template <class V>
  void Fields(V& v) {
    CraftData::Fields(v);
    v("type", type);
    v("inventory_max", inventory_max);
    v("durability_type", durability_type);
    v("durability", durability);
    v("equip_slot", equip_slot);
    v("equip_side", equip_side);
    v("armor", armor);
    v("bag_size", bag_size);
    v("equip_bonus", equip_bonus);
    v("weapon_type", weapon_type);
    v("damage", damage);
    v("range", range);
    v("attack_anim_speed", attack_anim_speed);
    v("attack_cooldown", attack_cooldown);
    v("strike_per_attack", strike_per_attack);
    v("strike_interval", strike_interval);
    v("eat_hp", eat_hp);
    v("eat_hunger", eat_hunger);
    v("eat_thirst", eat_thirst);
    v("eat_happiness", eat_happiness);
    v("eat_bonus", eat_bonus);
    v("eat_bonus_duration", eat_bonus_duration);
    v("actions", actions);
    v("buy_cost", buy_cost);
    v("sell_cost", sell_cost);
    v("container_data", container_data);
    v("plant_data", plant_data);
    v("construction_data", construction_data);
    v("character_data", character_data);
    v("projectile_group", projectile_group);
    v("item_template", item_template);
    v("equipped_template", equipped_template);
    v("projectile_template", projectile_template);
  }

  ItemData() = default;
  ~ItemData() override;
  // Values no item can work with: a stack of less than one, negative sizes.
  void OnLoaded(engine::AssetLoadContext& ctx) override;

  // Registries, refilled by Load in load order; item_dict keeps the first
  // definition of each id.
  static inline std::vector<ItemData*> item_data;
  static inline std::unordered_map<std::string, ItemData*> item_dict;
  static void Load(const std::string& folder = "");
  static ItemData* Get(const std::string& item_id);
  static const std::vector<ItemData*>& GetAll() { return item_data; }
  // Changes whenever item_dict does, so that callers may cache lookups.
  static uint32_t RegistryVersion() { return registry_version_; }

  bool HasDurability() const { return durability_type != DurabilityType::None && durability >= 0.1f; }
  bool IsWeapon() const;
  bool IsMeleeWeapon() const;
  bool IsRangedWeapon() const;
  bool IsBag() const;
  bool CanBeDropped() const;
  bool CanBeBuilt() const;
  // Whole percent of full durability, halves rounded to even.
  int GetDurabilityPercent(float current_durability) const;

  // The first merge action that merges with the other item, or with the
  // world object (by its current groups).
  MAction* FindMergeAction(const ItemData* other) const;
  MAction* FindMergeAction(const Selectable* other) const;
  // The first automatic action that can be done on the slot.
  AAction* FindAutoAction(PlayerCharacter* character, ItemSlot* slot) const;

 private:
  static inline uint32_t registry_version_ = 0;
};

}  // namespace Kestrin
