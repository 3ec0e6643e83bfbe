/*
 * Draws one stack in its optional icon, text and tint parts, and keeps the shown item, quantity
 * and durability for others to read. A panel pushes state in through SetSlot, then SetDurability
 * and SetFilter, while Update animates the highlight and the gain pulse. Inventory lookups go
 * through the parent panel and give nothing when that parent is not an item panel.
 */
#include "ui/ItemSlot.h"

#include <cmath>

#include "data/CraftData.h"
#include "data/ItemData.h"
#include "engine/content/Serialize.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "ui/ItemSlotPanel.h"
#include "ui/TheUI.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(ItemSlot)

namespace {
template <class G>
void Show(const engine::Ref<G>& part, bool shown) {
  if (G* g = part.get()) g->SetEnabled(shown);
}
}  // namespace

void ItemSlot::Start() {
  UISlot::Start();
  // Has to run before Update, which overwrites this alpha.
  if (highlight) highlight_opacity = highlight->color.a;
}

void ItemSlot::Update() {
  UpdateGestures();
  if (engine::Image* h = highlight.get()) {
    h->SetEnabled(selected || key_hover);
    // Computed from the saved opacity, not the current alpha, which would otherwise fade further
    // on each hovered frame: 0.8, 0.64 and so on.
    h->color.a = selected ? highlight_opacity : 0.8f * highlight_opacity;
  }
  if (gain_timer > 0.f) {
    gain_timer = std::max(gain_timer - engine::Time::delta_time, 0.f);
    // Swells and settles back once over the pulse.
    const float t = 1.f - gain_timer / kGainPulseTime;
    // Halfway through, t is 0.5 and the scale peaks at 1.25. The timer is clamped to 0, so the
    // last step has t = 1 and brings the scale back to 1.
    const float s = 1.f + 0.25f * std::sin(t * glm::pi<float>());
    if (engine::Image* i = icon.get()) i->transform()->SetLocalScale(engine::Vec3(s, s, 1.f));
  }
}

void ItemSlot::SetQuantityText(int q) {
  if (engine::Text* t = value.get()) {
    t->text = std::to_string(q);
    t->SetEnabled(q > 1);
  }
}

void ItemSlot::ShowTitleText(const std::string& text, bool shown) {
  if (engine::Text* t = title.get()) {
    t->text = text;
    t->SetEnabled(shown);
  }
}

void ItemSlot::SetSlot(CraftData* data, int q, bool sel) {
  if (data) {
    CraftData* prev_item = item;
    const int prev_quantity = quantity;
    item = data;
    quantity = q;
    // Durability, its text and the tint are reset here, so SetDurability and SetFilter must be
    // called after SetSlot.
    durability = 0.f;
    if (engine::Image* i = icon.get()) {
      i->sprite = data->icon;
      i->SetEnabled(true);
    }
    SetQuantityText(q);
    selected = sel;
    ShowTitleText(data->title, sel);
    Show(default_icon, false);
    Show(dura, false);
    Show(filter, false);
    // Redrawing an unchanged stack starts no pulse. Any change of quantity does, so going from 5
    // to 4 pulses as well as 4 to 5.
    if (q != prev_quantity || data != prev_item) AnimateGain();
  } else {
    item = nullptr;
    quantity = 0;
    durability = 0.f;
    Show(icon, false);
    Show(value, false);
    Show(dura, false);
    Show(filter, false);
    Show(title, false);
    Unselect();
    Show(default_icon, true);
  }
  gameObject()->SetActive(true);
}

void ItemSlot::SetSlotCustom(engine::Sprite* sprite, const std::string& text, int q, bool sel) {
  // With no item set, GetItem returns none, so panel code that looks for an item treats this slot
  // as empty even though it shows a sprite.
  item = nullptr;
  quantity = q;
  durability = 0.f;
  if (engine::Image* i = icon.get()) {
    i->sprite = sprite;
    i->SetEnabled(sprite != nullptr);
  }
  SetQuantityText(q);
  selected = sel;
  ShowTitleText(text, sel);
  Show(dura, false);
  Show(filter, false);
  Show(default_icon, false);
  gameObject()->SetActive(true);
}

void ItemSlot::SetDurability(int percent, bool show_value) {
  durability = static_cast<float>(percent);
  if (engine::Text* t = dura.get()) {
    t->text = std::to_string(percent) + "%";
    t->SetEnabled(show_value);
  }
}

void ItemSlot::SetFilter(int level) {
  if (engine::Image* f = filter.get()) {
    f->SetEnabled(level > 0);
    f->color = level >= 2 ? TheUI::FilterRed() : TheUI::FilterYellow();
  }
}

void ItemSlot::ShowTitle() {
  if (engine::Text* t = title.get()) t->SetEnabled(true);
}

void ItemSlot::Select() {
  selected = true;
  Show(title, true);
}

void ItemSlot::Unselect() {
  selected = false;
  Show(title, false);
}

void ItemSlot::AnimateGain() { gain_timer = kGainPulseTime; }

// The slot can show a craftable that is not an item; the cast then gives none, while GetCraftable
// still returns it.
ItemData* ItemSlot::GetItem() const { return dynamic_cast<ItemData*>(item); }

ItemSlotPanel* ItemSlot::GetItemPanel() const { return dynamic_cast<ItemSlotPanel*>(parent.get()); }

std::string ItemSlot::GetInventoryUID() const {
  const ItemSlotPanel* panel = GetItemPanel();
  return panel ? panel->GetInventoryUID() : std::string();
}

InventoryData* ItemSlot::GetInventory() const {
  const ItemSlotPanel* panel = GetItemPanel();
  return panel ? panel->GetInventory() : nullptr;
}

InventoryItemData* ItemSlot::GetInventoryItem() const {
  InventoryData* inventory = GetInventory();
  return inventory ? inventory->GetItem(index) : nullptr;
}

}  // namespace Kestrin
