#pragma once
// The hint over an object that the item selected in the HUD could be used
// on: the item's icon and the action's title, shown while some player can
// do that action, facing the camera. It goes with its object.

#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace Kestrin {

class Selectable;

class ItemMergeFX : public engine::Component {
  KESTRIN_REFLECT(ItemMergeFX)

 public:
  engine::Ref<engine::GameObject> icon_group;
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Text> title;
  engine::Ref<Selectable> target;

  template <class V>
  void Fields(V& v) {
    v("icon_group", icon_group);
    v("icon", icon);
    v("title", title);
  }

  // The last one made, or none.
  static ItemMergeFX* Get() { return instance_; }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  static inline ItemMergeFX* instance_ = nullptr;
};

}  // namespace Kestrin
