#include "world/CraftStation.h"

#include <algorithm>

#include "data/GroupData.h"
#include "engine/content/Serialize.h"
#include "player/PlayerCharacter.h"
#include "ui/CraftPanel.h"
#include "world/Buildable.h"
#include "world/Selectable.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(CraftStation)

CraftStation::~CraftStation() { LeaveList(); }

void CraftStation::Awake() {
  if (!in_list_) station_list.push_back(this);
  in_list_ = true;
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
  CraftPanel* panel = character ? CraftPanel::Get(character->player_id) : nullptr;
  if (panel && !panel->IsVisible()) panel->Show();
}

bool CraftStation::HasGroup(const GroupData* group) const {
  if (!group) return false;
  if (select && select->HasGroup(group)) return true;
  return std::find(craft_groups.begin(), craft_groups.end(), group) != craft_groups.end();
}

bool CraftStation::IsNearStation(const engine::Vec3& pos, const GroupData* group) {
  return std::any_of(station_list.begin(), station_list.end(), [&](const CraftStation* s) {
    return !(s->buildable && s->buildable->IsBuilding()) && s->HasGroup(group) &&
           engine::Distance(s->transform()->position(), pos) < s->range;
  });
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

void CraftStation::CheckSceneNeeds(std::vector<std::string>& missing) const {
  for (const PlayerCharacter* player : PlayerCharacter::GetAll())
    if (!CraftPanel::Get(player->player_id))
      missing.push_back("a CraftPanel for player " + std::to_string(player->player_id));
  const bool building = buildable && buildable->IsBuilding();
  for (const GroupData* group : craft_groups)
    if (!building && group && !IsNearStation(transform()->position(), group))
      missing.push_back("to be found by the crafting near it for the group " + group->group_id);
}

}  // namespace Kestrin
