#pragma once
// An item definition.

#include <map>
#include <string>
#include <vector>

#include "data/CraftData.h"
#include "data/DataEnums.h"
#include "engine/content/Template.h"

namespace Kestrin {

class ItemData : public CraftData {
  KESTRIN_REFLECT(ItemData)

 public:
  ItemType type = ItemType::Basic;
  int inventory_max = 20;
  DurabilityType durability_type = DurabilityType::None;
  float durability = 0.f;
  EquipSlot equip_slot = EquipSlot::None;
  EquipSide equip_side = EquipSide::Default;
  int armor = 0;
  int bag_size = 0;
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
  float eat_bonus_duration = 0.f;
  int buy_cost = 0;
  int sell_cost = 0;
  ItemData* container_data = nullptr;
  GroupData* projectile_group = nullptr;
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
    v("eat_bonus_duration", eat_bonus_duration);
    v("buy_cost", buy_cost);
    v("sell_cost", sell_cost);
    v("container_data", container_data);
    v("projectile_group", projectile_group);
    v("item_template", item_template);
    v("equipped_template", equipped_template);
    v("projectile_template", projectile_template);
  }

  // Registries, refilled by Load in load order.
  static inline std::vector<ItemData*> item_data;
  static inline std::map<std::string, ItemData*> item_dict;
  static void Load(const std::string& folder = "");
  static ItemData* Get(const std::string& item_id);

  bool HasDurability() const;
  bool IsWeapon() const;
  bool IsMeleeWeapon() const;
  bool IsRangedWeapon() const;
  bool IsBag() const;
};

}  // namespace Kestrin
