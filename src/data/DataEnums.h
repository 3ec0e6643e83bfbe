/*
 * Defines the item, equipment, attribute, bonus and inventory kinds that definitions and
 * inventories share. Each enum is followed by a table that repeats its names and numbers, so a new
 * enumerator has to be entered in both places. The gaps between values leave room to insert one
 * without renumbering.
 */
#pragma once
// Enumerations stored in saves and written in content. Their values are part
// of the save format and never change.

#include "engine/content/EnumNames.h"

namespace Kestrin {

enum class ItemType { Basic = 0, Consumable = 10, Equipment = 20 };
KESTRIN_ENUM_NAMES(ItemType, {"Basic", 0}, {"Consumable", 10}, {"Equipment", 20})

enum class WeaponType { None = 0, WeaponMelee = 10, WeaponRanged = 20 };
KESTRIN_ENUM_NAMES(WeaponType, {"None", 0}, {"WeaponMelee", 10}, {"WeaponRanged", 20})

enum class DurabilityType { None = 0, UsageCount = 5, UsageTime = 8, Spoilage = 10 };
// In an inventory, Spoilage runs down wherever the stack lies, UsageTime only in an Equipment
// inventory; the timed pass subtracts nothing for UsageCount.
KESTRIN_ENUM_NAMES(DurabilityType, {"None", 0}, {"UsageCount", 5}, {"UsageTime", 8}, {"Spoilage", 10})

enum class EquipSlot {
  // These values double as slot keys in an equipment inventory: an item on the head is stored
  // under key 20.
  None = 0,
  Hand = 10,
  Head = 20,
  Body = 30,
  Feet = 40,
  Backpack = 50,
  Accessory = 60,
  Shield = 70,
  Slot8 = 80,
  Slot9 = 90,
  Slot10 = 100
};
KESTRIN_ENUM_NAMES(EquipSlot, {"None", 0}, {"Hand", 10}, {"Head", 20}, {"Body", 30}, {"Feet", 40},
                   {"Backpack", 50}, {"Accessory", 60}, {"Shield", 70}, {"Slot8", 80}, {"Slot9", 90},
                   {"Slot10", 100})

enum class EquipSide { Default = 0, Right = 2, Left = 4 };
KESTRIN_ENUM_NAMES(EquipSide, {"Default", 0}, {"Right", 2}, {"Left", 4})

enum class AttributeType {
  None = 0,
  Health = 2,
  Energy = 3,
  Happiness = 4,
  Hunger = 6,
  Thirst = 8,
  Heat = 10,
  Attribute5 = 50,
  Attribute6 = 60,
  Attribute7 = 70,
  Attribute8 = 80,
  Attribute9 = 90
};
KESTRIN_ENUM_NAMES(AttributeType, {"None", 0}, {"Health", 2}, {"Energy", 3}, {"Happiness", 4}, {"Hunger", 6},
                   {"Thirst", 8}, {"Heat", 10}, {"Attribute5", 50}, {"Attribute6", 60}, {"Attribute7", 70},
                   {"Attribute8", 80}, {"Attribute9", 90})

enum class BonusType {
  // The numbers do not line up with AttributeType (Health is 2, HealthUp is 10), so converting
  // goes through BonusEffectData::GetAttributeBonusType, not a cast.
  None = 0,
  SpeedBoost = 5,
  AttackBoost = 7,
  ArmorBoost = 8,
  HealthUp = 10,
  HungerUp = 11,
  ThirstUp = 12,
  HappyUp = 13,
  EnergyUp = 14,
  Invulnerable = 20,
  ColdResist = 30
};
KESTRIN_ENUM_NAMES(BonusType, {"None", 0}, {"SpeedBoost", 5}, {"AttackBoost", 7}, {"ArmorBoost", 8},
                   {"HealthUp", 10}, {"HungerUp", 11}, {"ThirstUp", 12}, {"HappyUp", 13}, {"EnergyUp", 14},
                   {"Invulnerable", 20}, {"ColdResist", 30})

enum class InventoryType { None = 0, Inventory = 5, Equipment = 10, Storage = 15, Bag = 20 };
// Inventory code branches on two of these: Equipment enables UsageTime wear, and Bag refuses to
// take another bag.
KESTRIN_ENUM_NAMES(InventoryType, {"None", 0}, {"Inventory", 5}, {"Equipment", 10}, {"Storage", 15}, {"Bag", 20})

}  // namespace Kestrin
