#pragma once
// Reading from the item menu: a note's title and text in reading panel 0,
// or a picture (a map) with its title in reading panel 1.

#include "world/SAction.h"

namespace engine {
class Sprite;
}

namespace Kestrin {

class ActionRead : public SAction {
  KESTRIN_ACTION(ActionRead, SAction)

  void DoAction(PlayerCharacter* character, ItemSlot* slot) const override;
};

class ActionReadImage : public SAction {
  KESTRIN_ACTION(ActionReadImage, SAction)

  engine::Sprite* image = nullptr;

  template <class V>
  void Fields(V& v) {
    SAction::Fields(v);
    v("image", image);
  }

  void DoAction(PlayerCharacter* character, ItemSlot* slot) const override;
};

}  // namespace Kestrin
