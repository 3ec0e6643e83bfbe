#include "world/TooltipTarget.h"

#include "data/CraftData.h"
#include "engine/content/Serialize.h"
#include "engine/ui/Sprite.h"
#include "world/Craftable.h"
#include "world/Selectable.h"
#include "world/WorldHooks.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(TooltipTarget)

namespace {
constexpr float kStillPointer = 0.25f;  // the pointer may drift this much and still show the tooltip
}

void TooltipTarget::Awake() {
  select = GetComponent<Selectable>();
  craftable = GetComponent<Craftable>();
}

void TooltipTarget::Update() {
  Selectable* current = nullptr;
  if (!select || !WorldHooks::tooltip_target || !WorldHooks::tooltip_target(current)) return;
  if (!select->IsHovered() || current == select) return;
  if (WorldHooks::is_pointer_moving && WorldHooks::is_pointer_moving(kStillPointer)) return;
  const CraftData* data = type == TooltipTargetType::Custom || !craftable ? nullptr : craftable->GetData();
  if (data) {
    if (WorldHooks::set_tooltip) WorldHooks::set_tooltip(select, data);
  } else if (WorldHooks::set_tooltip_text) {
    WorldHooks::set_tooltip_text(select, title, text, icon);
  }
}

}  // namespace Kestrin
