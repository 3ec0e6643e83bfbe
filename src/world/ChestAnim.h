#pragma once
// Opens a chest's lid while the storage panel shows this chest's contents,
// and closes it again when the panel goes. A chest with an animator plays
// it through the animator's "Open"; otherwise the lid is turned here.

#include "engine/content/Reflect.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Animator;
}

namespace Kestrin {

class Selectable;

class ChestAnim : public engine::Component {
  KESTRIN_REFLECT(ChestAnim)

 public:
  engine::Ref<engine::GameObject> chest_lid;
  engine::Ref<engine::GameObject> chest_lid_outline;  // the hover outline's lid, turned along

  template <class V>
  void Fields(V& v) {
    v("chest_lid", chest_lid);
    v("chest_lid_outline", chest_lid_outline);
  }

  // Runtime.
  engine::Quat start_rot = engine::QuatIdentity();
  Selectable* select = nullptr;
  engine::Ref<engine::Animator> animator;

  bool IsOpen() const;  // the storage panel shows this chest

  void Start() override;
  void Update() override;
  void LateUpdate() override;
};

}  // namespace Kestrin
