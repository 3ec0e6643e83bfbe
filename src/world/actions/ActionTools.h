#pragma once
// What the concrete actions share: where a slot's stack lives (a timed
// action looks it up again when its time is over, since the slot widget or
// the stack may be gone by then), the equipped tool of a group, and the
// animation names and sounds the character plays.

#include <string>

#include "data/DataEnums.h"

namespace engine {
class AudioClip;
}

namespace Kestrin {

class GroupData;
class InventoryData;
class InventoryItemData;
class ItemData;
class ItemSlot;
class PlayerCharacter;
class PlayerCharacterAnim;
class SData;

// A slot's stack by inventory and index, valid after the slot widget is gone.
struct SlotRef {
  InventoryType type = InventoryType::None;
  std::string inventory_uid;
  int index = -1;
  std::string item_id;  // what the slot held when the reference was taken

  // Empty (Holds() false) for a slot without inventory or item.
  static SlotRef Of(const ItemSlot* slot);
  InventoryData* Inventory() const;
  // The stack, when the slot still holds the same item.
  InventoryItemData* Stack() const;
  bool Holds() const { return Stack() != nullptr; }
  // One unit less; false when the slot no longer holds the item.
  bool RemoveOne() const;
};

class ActionTools {
 public:
  // The character's animation setting of that name ("" without animation).
  static const std::string& Anim(const PlayerCharacter* character, std::string PlayerCharacterAnim::*anim);
  // The equipment slot of the first equipped item of the group; -1 for none.
  static int FindEquippedSlot(const PlayerCharacter* character, const GroupData* group);
  static bool HasEquipped(const PlayerCharacter* character, const GroupData* group) {
    return FindEquippedSlot(character, group) >= 0;
  }
  // The equipped item of that slot loses `amount` durability.
  static void WearEquipped(const PlayerCharacter* character, int equip_slot, float amount = 1.f);
  // An item definition gives one of itself; a loot roll gives its quantity
  // when a draw in [0, 1] is at most its probability. Into the character's
  // inventories; what does not fit drops at its feet.
  static void GainEntry(PlayerCharacter* character, const SData* entry);
  static void PlaySFX(const std::string& channel, engine::AudioClip* clip);
};

}  // namespace Kestrin
