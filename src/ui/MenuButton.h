#pragma once
// A button of a vertical menu that a gamepad or the keyboard can drive:
// buttons with equal `group` form one menu, ordered top to bottom; the
// group's leader (its first button created) moves the selection on menu up
// and down, clicks the selected button on accept and shows the selection
// arrow next to it. The selection goes back to the starting button whenever
// the menu is hidden. A text field can be one of the menu's rows: accept
// gives it the keyboard, and while it is typed into the menu leaves the
// keys (return, which ends the edit, included) to it.

#include <string>
#include <vector>

#include "engine/scene/Registry.h"
#include "ui/UISlot.h"

namespace engine {
class Template;
}

namespace Kestrin {

class MenuButton : public UISlot {
  KESTRIN_REFLECT(MenuButton)

 public:
  std::string group;
  const engine::Template* menu_arrow = nullptr;  // the selection arrow, copied beside the button
  bool starting = false;                         // selected when the menu opens

  engine::GameObject* arrow = nullptr;  // the copy, made at creation
  bool is_leader = false;
  int selection = 0;
  float height = 0.f;  // anchored y at creation
  int start_index = 0;
  std::vector<MenuButton*> group_list;  // the leader's: top to bottom

  template <class V>
  void Fields(V& v) {
    UISlot::Fields(v);
    v("group", group);
    v("menu_arrow", menu_arrow);
    v("starting", starting);
  }

  // Clicks the push button when it is enabled and interactable, or gives the
  // keyboard to the text field on this object.
  void Click();
  void SetArrow(bool visible);

  // A new list of the registered buttons of that group, in registration order.
  static std::vector<MenuButton*> GetGroup(const std::string& group);
  // The first registered button of that group with `starting`, or none.
  static MenuButton* GetGroupStart(const std::string& group);
  // Some menu's leader is shown.
  static bool IsAnyMenuShown();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void UpdateLeader();
  void OrderGroup();

  bool typing_ = false;  // a text field had the keyboard on the leader's last frame

  engine::OrderedRegistry<MenuButton>::Link link_;  // registration order is the groups' order
};

}  // namespace Kestrin
