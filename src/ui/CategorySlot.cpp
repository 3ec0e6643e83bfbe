/*
 * Shows a crafting group's icon in a slot and lights the slot while it is selected or hovered.
 */
#include "ui/CategorySlot.h"

#include "data/GroupData.h"
#include "engine/content/Serialize.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(CategorySlot)

void CategorySlot::Start() {
  UISlot::Start();
  // A group without an icon leaves the image's own sprite in place here, whereas SetSlot assigns
  // the icon even when it is null.
  if (engine::Image* img = icon.get(); img && group && group->icon) img->sprite = group->icon;
  if (engine::Image* h = highlight.get()) h->SetEnabled(false);
}

void CategorySlot::Update() {
  UISlot::Update();
  if (engine::Image* h = highlight.get()) h->SetEnabled(selected || key_hover);
}

void CategorySlot::SetSlot(GroupData* g) {
  group = g;
  if (!group) return;
  if (engine::Image* img = icon.get()) img->sprite = group->icon;
  gameObject()->SetActive(true);
}

}  // namespace Kestrin
