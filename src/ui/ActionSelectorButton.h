#pragma once
// One button of an action menu: the title (and icon) of the action it
// stands for, and a highlight while the keyboard or gamepad cursor is on it.

#include <functional>
#include <vector>

#include "ui/UISlot.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace Kestrin {

class SAction;

class ActionSelectorButton : public UISlot {
  KESTRIN_REFLECT(ActionSelectorButton)

 public:
  engine::Ref<engine::Text> title;
  engine::Ref<engine::Image> highlight;
  engine::Ref<engine::Image> icon;  // optional: the action's icon
  const SAction* action = nullptr;

  template <class V>
  void Fields(V& v) {
    UISlot::Fields(v);
    v("title", title);
    v("highlight", highlight);
    v("icon", icon);
  }

  // Shows the action on the button (and the button); none just forgets it.
  void SetButton(const SAction* a);
  const SAction* GetAction() const { return action; }

  // A menu's buttons show, in order, the actions of the list that are not
  // automatic and pass `can_do`; the other buttons hide. Actions beyond the
  // last button are not offered. Returns how many buttons show.
  static int Fill(const std::vector<engine::Ref<UISlot>>& buttons, const std::vector<SAction*>& actions,
                  const std::function<bool(const SAction*)>& can_do);

  void Awake() override;
  void Update() override;
};

}  // namespace Kestrin
