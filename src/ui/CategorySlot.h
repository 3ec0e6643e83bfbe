#pragma once
// One crafting category in a player's craft menu: the group's icon, lit
// while the slot is selected or under the navigation cursor.

#include "ui/UISlot.h"

namespace engine {
class Image;
}

namespace Kestrin {

class GroupData;

class CategorySlot : public UISlot {
  KESTRIN_REFLECT(CategorySlot)

 public:
  GroupData* group = nullptr;
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Image> highlight;

  template <class V>
  void Fields(V& v) {
    UISlot::Fields(v);
    v("group", group);
    v("icon", icon);
    v("highlight", highlight);
  }

  void SetSlot(GroupData* group);

  void Start() override;
  void Update() override;
};

}  // namespace Kestrin
