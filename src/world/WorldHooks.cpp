/*
 * Puts the hooks back to empty functions, the state that stands for an absent feature. They are
 * static, so a callback would otherwise carry over from one test to the next.
 */
#include "world/WorldHooks.h"

namespace Kestrin {

// Written out by hand: a hook added to the struct needs its line here.
void WorldHooks::Reset() {
  selected_slot = nullptr;
  cancel_selection = nullptr;
  show_action_menu = nullptr;
  tooltip_target = nullptr;
  set_tooltip = nullptr;
  set_tooltip_text = nullptr;
  is_pointer_moving = nullptr;
  take_item = nullptr;
  auto_take_item = nullptr;
  gain_item = nullptr;
  remove_item = nullptr;
  play_take_anim = nullptr;
  trigger_action = nullptr;
  can_auto_attack = nullptr;
  create_construction = nullptr;
  create_plant = nullptr;
  create_character = nullptr;
  create_spawnable = nullptr;
  create_plant_build_mode = nullptr;
  create_character_build_mode = nullptr;
  count_plants = nullptr;
  count_characters = nullptr;
  count_spawnables = nullptr;
  plants_of = nullptr;
  characters_of = nullptr;
  is_raining = nullptr;
  set_merge_fx_target = nullptr;
  coin_take_fx = nullptr;
}

}  // namespace Kestrin
