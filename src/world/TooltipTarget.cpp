#include "world/TooltipTarget.h"

#include "data/CraftData.h"
#include "engine/content/Serialize.h"
#include "engine/ui/Sprite.h"
#include "player/PlayerControlsMouse.h"
#include "ui/TooltipUI.h"
#include "world/Craftable.h"
#include "world/Selectable.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(TooltipTarget)

namespace {
constexpr float kStillPointer = 0.25f;  // the pointer may drift this much and still show the tooltip
}

void TooltipTarget::Awake() {
  select = GetComponent<Selectable>();
  craftable = GetComponent<Craftable>();
}

bool TooltipTarget::CanShowTooltip(const Selectable* current) const {
  if (!select || !select->IsHovered() || current == select) return false;
  const PlayerControlsMouse* mouse = PlayerControlsMouse::Get();
  return !mouse || !mouse->IsMovingMouse(kStillPointer);
}

void TooltipTarget::Update() {
  // Only a hovered object shows its tooltip: until then it costs the frame
  // nothing, and its selectable wakes it when the pointer reaches it.
  if (!select || !select->IsHovered()) {
    SleepUpdate();
    return;
  }
  TooltipUI* tooltip = TooltipUI::Get();
  if (!tooltip || !CanShowTooltip(tooltip->GetTarget())) return;
  if (const CraftData* data = GetTooltipData())
    tooltip->Set(select, data);
  else
    tooltip->Set(select, title, text, icon);
}

const CraftData* TooltipTarget::GetTooltipData() const {
  return type == TooltipTargetType::Custom || !craftable ? nullptr : craftable->GetData();
}

}  // namespace Kestrin
