#pragma once
// A point on the character's body where the model of an equipped item is
// shown (a hand, the head, the back).

#include "data/DataEnums.h"
#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"

namespace Kestrin {

class PlayerCharacter;

class EquipAttach : public engine::Component {
  KESTRIN_REFLECT(EquipAttach)

 public:
  EquipSlot slot = EquipSlot::None;
  EquipSide side = EquipSide::Default;
  float scale = 1.f;  // multiplies the model's own scale

  engine::Ref<PlayerCharacter> character;  // found in the parents at creation

  template <class V>
  void Fields(V& v) {
    v("slot", slot);
    v("side", side);
    v("scale", scale);
  }

  PlayerCharacter* GetCharacter() const { return character.get(); }

  void Awake() override;
};

}  // namespace Kestrin
