#pragma once
// The icon and action caption that follow the pointer while an inventory
// item is selected (ItemSelectedFX) or dragged (ItemDragFX), facing the
// camera. The caption names the action the item would do on the hovered
// object. The two differ in where they stand, which slot they show and when
// the caption may show.

#include "engine/content/Reflect.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace Kestrin {

class ItemSlot;
class PlayerCharacter;
class PlayerControlsMouse;
class Selectable;

class ItemPointerFX : public engine::Component {
 public:
  engine::Ref<engine::GameObject> icon_group;
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Text> title;
  float refresh_rate = 0.1f;  // seconds
  float timer = 0.f;
  engine::Ref<ItemSlot> current_slot;
  engine::Ref<Selectable> current_select;

  template <class V>
  void Fields(V& v) {
    v("icon_group", icon_group);
    v("icon", icon);
    v("title", title);
    v("refresh_rate", refresh_rate);
  }

  void Update() override;

 protected:
  virtual engine::Vec3 PointerPosition(const PlayerControlsMouse& mouse) const = 0;
  virtual bool CanShowCaption(Selectable*, PlayerCharacter*) const { return true; }
  virtual ItemSlot* FindSlot() const = 0;
};

}  // namespace Kestrin
