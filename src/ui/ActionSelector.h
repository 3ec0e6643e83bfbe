#pragma once
// The action menu over a world object: a row of buttons in the 3D scene at
// the point where the object was used, turned to the camera, one per action
// the player can do there now. It follows neither the object nor the
// player: walking off closes it, as do a choice, a right click anywhere
// and the cancel or use key. With a gamepad it takes the focus, and in
// free-look the centre cursor presses the button it points at.

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Registry.h"
#include "ui/UISlotPanel.h"

namespace engine {
class Animator;
}

namespace Kestrin {

class PlayerCharacter;
class SAction;
class Selectable;

class ActionSelector : public UISlotPanel {
  KESTRIN_REFLECT(ActionSelector)

 public:
  // Beyond this times the object's use range from where it opened, it closes.
  static constexpr float kCloseRangeMult = 1.2f;

  engine::Animator* animator = nullptr;  // found at creation; trigger "Hide"
  engine::Ref<PlayerCharacter> character;
  engine::Ref<Selectable> select;
  engine::Vec3 interact_pos{0.f};

  ActionSelector() { display_speed = 4.f; }

  template <class V>
  void Fields(V& v) {
    UISlotPanel::Fields(v);
  }

  using UISlotPanel::Show;  // the panel's own Show stays callable beside this one
  void Show(PlayerCharacter* player, Selectable* selectable, const engine::Vec3& pos);
  void Hide(bool instant = false) override;
  void RefreshSelector();
  void OnClick(UISlot* slot);
  void OnAccept(UISlot* slot);
  void OnCancel(UISlot* slot);
  void OnClickAction(const SAction* action);
  void OnMouseClick(const engine::Vec3& pos);

  Selectable* GetSelectable() const { return select.get(); }
  PlayerCharacter* GetPlayer() const { return character.get(); }

  // The menu serving that player: a menu serving nobody is given that
  // player first. None when no menu serves it.
  static ActionSelector* Get(int player_id = 0);
  static const std::vector<ActionSelector*>& GetAll() { return engine::OrderedRegistry<ActionSelector>::All(); }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void PressButtonsUnderCursor();
  engine::OrderedRegistry<ActionSelector>::Link selector_list_;  // joined from Awake to OnDestroy
};

}  // namespace Kestrin
