/*
 * Shows an item's text or picture in a reading panel: each action resolves the used slot to its
 * item definition and hands the title and content to the panel. With no item in the slot, or no
 * panel, nothing happens.
 */
#include "world/actions/ActionRead.h"

#include "data/ItemData.h"
#include "engine/content/Serialize.h"
#include "engine/ui/Sprite.h"
#include "ui/ItemSlot.h"
#include "ui/ReadPanel.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(ActionRead)
KESTRIN_REFLECT_IMPL(ActionReadImage)

void ActionRead::DoAction(PlayerCharacter*, ItemSlot* slot) const {
  const ItemData* item = slot ? slot->GetItem() : nullptr;
  ReadPanel* panel = ReadPanel::Get(0);
  if (item && panel) panel->ShowPanel(item->title, item->desc);
}

void ActionReadImage::DoAction(PlayerCharacter*, ItemSlot* slot) const {
  const ItemData* item = slot ? slot->GetItem() : nullptr;
  ReadPanel* panel = ReadPanel::Get(1);
  if (item && panel) panel->ShowPanel(item->title, image);
}

}  // namespace Kestrin
