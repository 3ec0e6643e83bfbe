#pragma once
// The HUD of one player: its gold and the gold bank, the build-mode label,
// the free-look cursor, the damage and cold screen effects, the craft-menu
// key, the bag panel that follows the equipped bag, and the cancelling of
// every selection the player has made in the interface. The item panels
// below it bind themselves to its player.

#include <vector>

#include "engine/content/Reflect.h"
#include "engine/scene/Event.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Routine.h"
#include "ui/UIPanel.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace Kestrin {

class InventoryData;
class ItemSlot;
class ItemSlotPanel;
class PlayerCharacter;

class PlayerUI : public UIPanel {
  KESTRIN_REFLECT(PlayerUI)

 public:
  static constexpr float kDamageFlashTime = 1.f;     // seconds the damage effect stays
  static constexpr float kDamageFlashInterval = 3.f;  // continuous damage flashes at most this often

  int player_id = 0;
  engine::Ref<engine::Text> gold_value;
  engine::Ref<UIPanel> damage_fx;  // full-screen effects
  engine::Ref<UIPanel> cold_fx;
  engine::Ref<engine::Text> build_mode_text;
  engine::Ref<engine::Image> tps_cursor;      // the centre cursor of free-look mode
  engine::Ref<engine::Button> craft_button;   // calls OnClickCraft

  engine::Event<> onCancelSelection;

  std::vector<engine::Ref<ItemSlotPanel>> item_slot_panels;  // every item panel below, found at creation
  float damage_fx_timer = 0.f;  // below 0 while continuous damage may not flash again

  template <class V>
  void Fields(V& v) {
    UIPanel::Fields(v);
    v("player_id", player_id);
    v("gold_value", gold_value);
    v("damage_fx", damage_fx);
    v("cold_fx", cold_fx);
    v("build_mode_text", build_mode_text);
    v("tps_cursor", tps_cursor);
    v("craft_button", craft_button);
  }

  // Every item panel, the craft menus and the action menus drop their
  // selections; then onCancelSelection.
  void CancelSelection();
  void OnClickCraft();
  // A hit: the damage effect flashes at once.
  void DoDamageFX();
  // Continuous damage: the same, unless it flashed less than 3 s ago.
  void DoDamageFXInterval();

  // The selection of this player's item panels (first in registry order).
  ItemSlot* GetSelectedSlot() const;
  ItemSlot* GetDragSlot() const;
  int GetSelectedSlotIndex() const;
  InventoryData* GetSelectedSlotInventory() const;
  bool IsBuildMode() const;
  PlayerCharacter* GetPlayer() const;

  // The gold bank: the player's gold kept in the stored settings across
  // saves. Starting the HUD takes the banked amount.
  void GetCurrentGold();
  void SaveCurrentGold();
  int ReturnGold() const;
  // No lower limit: callers check ReturnGold first.
  void DeducteGold(int amount);

  static void ShowUI();
  static void HideUI();
  // The first HUD is visible; false without any.
  static bool IsUIVisible();
  static PlayerUI* Get(int player_id = 0);
  static PlayerUI* GetFirst();
  static const std::vector<PlayerUI*>& GetAll() { return engine::OrderedRegistry<PlayerUI>::All(); }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // What needs the player (and the pointer controls), done once each exists:
  // they may come after the interface.
  void BindPlayer();
  void UpdateGoldText();
  void UpdateBag(PlayerCharacter* player);
  void HideActionMenus();
  engine::Routine DamageFXRoutine();

  engine::Ref<PlayerCharacter> damage_source_;  // whose hits flash the screen
  bool gold_loaded_ = false;
  bool mouse_bound_ = false;
  engine::RoutineHandle damage_routine_ = 0;
  engine::OrderedRegistry<PlayerUI>::Link ui_list_;  // joined from Awake to OnDestroy
};

}  // namespace Kestrin
