#include "world/CraftStation.h"

#include <algorithm>

#include "data/GroupData.h"
#include "engine/content/Serialize.h"
#include "player/CraftHooks.h"
#include "player/PlayerCharacter.h"
#include "world/Buildable.h"
#include "world/Selectable.h"
#include "world/StationHooks.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(CraftStation)

CraftStation::~CraftStation() { LeaveList(); }

void CraftStation::Awake() {
  if (!in_list_) station_list.push_back(this);
  in_list_ = true;
  // The player's crafting asks for the station in reach and its recipes.
  CraftHooks::nearest_station = [](const engine::Vec3& pos) -> engine::GameObject* {
    CraftStation* station = GetNearestInRange(pos);
    return station ? station->gameObject() : nullptr;
  };
  CraftHooks::station_craft_groups = [](engine::GameObject* station) {
    CraftStation* s = station ? station->GetComponent<CraftStation>() : nullptr;
    return s ? s->craft_groups : std::vector<GroupData*>{};
  };
  select = GetComponent<Selectable>();
  buildable = GetComponent<Buildable>();
  if (select) select->onUse.Subscribe(this, [this](PlayerCharacter* character) { OnUse(character); });
}

void CraftStation::OnDestroy() { LeaveList(); }

void CraftStation::LeaveList() {
  if (!in_list_) return;
  std::erase(station_list, this);
  in_list_ = false;
}

void CraftStation::OnUse(PlayerCharacter* character) {
  if (character && StationHooks::show_craft_panel) StationHooks::show_craft_panel(character);
}

CraftStation* CraftStation::GetNearestInRange(const engine::Vec3& pos) {
  CraftStation* best = nullptr;
  float best_d = 99.f;
  for (CraftStation* s : station_list) {
    if (s->buildable && s->buildable->IsBuilding()) continue;
    const float d = engine::Distance(s->transform()->position(), pos);
    if (d < s->range && d < best_d) {
      best = s;
      best_d = d;
    }
  }
  return best;
}

}  // namespace Kestrin
