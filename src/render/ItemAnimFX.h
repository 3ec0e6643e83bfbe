#pragma once
// An effect an equipped item shows while one of its character's animations
// plays (a swing trail): shown for the duration the character announces.

#include <string>

#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/scene/Routine.h"

namespace engine {
class GameObject;
}

namespace Kestrin {

class EquipItem;
class PlayerCharacter;

class ItemAnimFX : public engine::Component {
  KESTRIN_REFLECT(ItemAnimFX)

 public:
  std::string anim;
  engine::Ref<engine::GameObject> fx;
  engine::Ref<EquipItem> item;

  template <class V>
  void Fields(V& v) {
    v("anim", anim);
    v("fx", fx);
  }

  void Start() override;
  void OnDestroy() override;

 private:
  void OnAnim(const std::string& name, float duration);
  engine::Routine ShowFor(float duration);

  engine::Ref<PlayerCharacter> character_;
  engine::EventToken token_{};
};

}  // namespace Kestrin
