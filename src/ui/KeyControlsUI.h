#pragma once
// One player's keyboard and gamepad cursor over the slot panels: the arrow
// keys or the pad's d-pad move the focus from slot to slot (along the slots'
// authored neighbours, else along the panel's rows) and from panel to
// panel, and the accept, use, cancel and attack presses become the focused
// slot's events. It keeps no cursor of its own: the cursor is the focused
// panel and its selection_index.
//
// It works while this player's controls are in gamepad mode, and for the
// keyboard from the first arrow key (or a menu key while a menu is up)
// until the pointer moves again.

#include "engine/content/Reflect.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Registry.h"

namespace Kestrin {

class PlayerControls;
class UISlot;
class UISlotPanel;

class KeyControlsUI : public engine::Component {
  KESTRIN_REFLECT(KeyControlsUI)

 public:
  int player_id = 0;
  // The panel focused when navigation starts in that direction with nothing focused.
  engine::Ref<UISlotPanel> default_top, default_down, default_left, default_right;

  bool key_mode = false;  // navigating with the keyboard

  template <class V>
  void Fields(V& v) {
    v("player_id", player_id);
    v("default_top", default_top);
    v("default_down", default_down);
    v("default_left", default_left);
    v("default_right", default_right);
  }

  void Navigate(engine::Vec2 dir);
  void Navigate(UISlotPanel* panel, engine::Vec2 dir);
  void NavigateAuto(UISlotPanel* panel, engine::Vec2 dir);
  void NavigateTo(UISlot* slot, engine::Vec2 dir);
  // This player's action menus hide and no panel keeps the focus.
  void StopNavigate();

  void OnPressSelect();
  void OnPressUse();
  void OnPressCancel();
  void OnPressAttack();

  UISlot* GetSelectedSlot() const;
  UISlotPanel* GetFocusedPanel() const;
  int GetSelectedIndex() const;
  bool IsActionSelector() const;
  bool IsPanelFocus() const;
  bool IsPanelFocusItem() const;
  bool IsGamePad() const;
  // Gamepad mode, or the keyboard cursor in use.
  bool IsNavigating() const { return IsGamePad() || key_mode; }

  static bool IsLeft(engine::Vec2 dir) { return dir.x < -0.1f; }
  static bool IsRight(engine::Vec2 dir) { return dir.x > 0.1f; }
  static bool IsUp(engine::Vec2 dir) { return dir.y > 0.1f; }
  static bool IsDown(engine::Vec2 dir) { return dir.y < -0.1f; }

  static KeyControlsUI* Get(int player_id = 0);
  static const std::vector<KeyControlsUI*>& GetAll() { return engine::OrderedRegistry<KeyControlsUI>::All(); }
  // Some navigator is driven by keys or a pad (menus then show their cursor).
  static bool IsAnyNavigating();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void UpdateKeyMode(const PlayerControls* controls);
  engine::OrderedRegistry<KeyControlsUI>::Link link_;
};

}  // namespace Kestrin
