#pragma once
// Reading from the item menu: a note's title and text in reading panel 0,
// or a picture (a map) with its title in reading panel 1.

#include "world/SAction.h"

namespace engine {
class Sprite;
}

namespace Kestrin {

class ActionRead : public SAction {
  KESTRIN_REFLECT(ActionRead)

 public:
  template <class V>
  void Fields(V& v) {
    SAction::Fields(v);
  }

  using SAction::DoAction;
  void DoAction(PlayerCharacter* character, ItemSlot* slot) const override;
};

class ActionReadImage : public SAction {
  KESTRIN_REFLECT(ActionReadImage)

 public:
  engine::Sprite* image = nullptr;

  template <class V>
  void Fields(V& v) {
    SAction::Fields(v);
    v("image", image);
  }

  using SAction::DoAction;
  void DoAction(PlayerCharacter* character, ItemSlot* slot) const override;
};

}  // namespace Kestrin
