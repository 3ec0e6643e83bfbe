#pragma once
// Where world objects meet features built on top of them: the HUD, the
// action menus, the tooltip, the player's inventory, timed actions and
// combat, the other kinds of world objects, and the item effects. Each
// feature sets its hooks once, when it starts. A hook left unset means that
// feature is absent, and the step that needs it does nothing.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
class Sprite;
}  // namespace engine

namespace Kestrin {

class CharacterData;
class ConstructionData;
class CraftData;
class Destructible;
class Item;
class ItemData;
class ItemSlot;
class PlantData;
class PlayerCharacter;
class Selectable;
class SpawnData;

struct WorldHooks {
  // ---- the player's HUD: set by the item panels (ItemSlotPanel) ----
  // The inventory slot selected in this player's HUD, or none. Unset: no
  // HUD, so using an object never merges a held item with it.
  static inline std::function<ItemSlot*(PlayerCharacter* character)> selected_slot;
  // Cancels the slot selection of this player's HUD.
  static inline std::function<void(PlayerCharacter* character)> cancel_selection;

  // ---- action menus: set by ActionSelector ----
  // Opens this player's menu of the object's actions at pos.
  static inline std::function<void(PlayerCharacter* character, Selectable* select, const engine::Vec3& pos)>
      show_action_menu;

  // ---- the hover tooltip: set by TooltipUI; the pointer test by PlayerControlsMouse ----
  // False when there is no tooltip panel; otherwise target is what it shows.
  static inline std::function<bool(Selectable*& target)> tooltip_target;
  static inline std::function<void(Selectable* target, const CraftData* data)> set_tooltip;
  static inline std::function<void(Selectable* target, const std::string& title, const std::string& text,
                                   engine::Sprite* icon)>
      set_tooltip_text;
  // Whether the pointer moved more than distance lately. Unset: it is still.
  static inline std::function<bool(float distance)> is_pointer_moving;

  // ---- the player's inventory: set by PlayerCharacterInventory ----
  // Takes a world item after the take delay; the inventory then calls Item::TakeItem.
  static inline std::function<void(PlayerCharacter* character, Item* item)> take_item;
  // Takes a world item at once (auto-collect).
  static inline std::function<void(PlayerCharacter* character, Item* item)> auto_take_item;
  static inline std::function<void(PlayerCharacter* character, ItemData* item, int quantity)> gain_item;
  // Removes that many of the item from the player's inventories.
  static inline std::function<void(PlayerCharacter* character, ItemData* item, int quantity)> remove_item;

  // ---- the player's timed actions: set by the player character's commands
  // (the animation name comes from its PlayerCharacterAnim); combat: set by
  // PlayerCharacterCombat ----
  // Plays the character's take animation facing face_at.
  static inline std::function<void(PlayerCharacter* character, const engine::Vec3& face_at)> play_take_anim;
  // Holds the character in a non-cancellable action; on_done runs when it ends.
  static inline std::function<void(PlayerCharacter* character, float duration, std::function<void()> on_done)>
      trigger_action;
  // The character's combat may attack the target by a plain click.
  static inline std::function<bool(PlayerCharacter* character, Destructible* target)> can_auto_attack;

  // ---- other kinds of world objects, created as loot or by definition: set
  // by Construction, Plant (a finished plant at that stage; -1 keeps its
  // template's), Character and Spawnable; each gives the new scene object or
  // none ----
  static inline std::function<void(ConstructionData* data, const engine::Vec3& pos)> create_construction;
  static inline std::function<engine::GameObject*(PlantData* data, const engine::Vec3& pos, int stage)> create_plant;
  static inline std::function<engine::GameObject*(CharacterData* data, const engine::Vec3& pos)> create_character;
  static inline std::function<engine::GameObject*(SpawnData* data, const engine::Vec3& pos)> create_spawnable;
  // Previews to place, not built yet (no record): a plant at that stage, a
  // creature. Set by Plant and Character; each gives the new scene object
  // (carrying its Buildable) or none.
  static inline std::function<engine::GameObject*(PlantData* data, const engine::Vec3& pos, int stage)>
      create_plant_build_mode;
  static inline std::function<engine::GameObject*(CharacterData* data, const engine::Vec3& pos)>
      create_character_build_mode;
  // Counting and listing the scene objects of a definition, for the kinds
  // that live in their own modules. Unset: there are none.
  static inline std::function<int(const PlantData* data, const engine::Vec3& pos, float range)> count_plants;
  static inline std::function<int(const CharacterData* data, const engine::Vec3& pos, float range)> count_characters;
  static inline std::function<int(const SpawnData* data, const engine::Vec3& pos, float range)> count_spawnables;
  static inline std::function<std::vector<engine::GameObject*>(const PlantData* data)> plants_of;
  static inline std::function<std::vector<engine::GameObject*>(const CharacterData* data)> characters_of;

  // ---- weather: set by the weather controller ----
  // The current weather has the rain effect (which waters plants). Unset: no weather.
  static inline std::function<bool()> is_raining;

  // ---- item effects: set by ItemMergeFX and ItemTakeFX ----
  // Points a new merge-hint effect (the asset registry's item_merge_fx) at its object.
  static inline std::function<void(engine::GameObject* fx, Selectable* target)> set_merge_fx_target;
  // A taken coin's icon flies from pos to the player's gold counter.
  static inline std::function<void(const engine::Vec3& pos, ItemData* item, int player_id)> coin_take_fx;

  static void Reset();  // every hook unset (tests)
};

}  // namespace Kestrin
