/*
 * Each station sits in a registry from Awake to OnDestroy, and the place queries search that
 * registry for stations that reach a point. Both go through Reaches, so a station still being
 * placed is passed over. Using a station's selectable shows the crafting panel of the player who
 * used it.
 */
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

void CraftStation::Awake() {
  station_list_.Join(this);
  select = GetComponent<Selectable>();
  buildable = GetComponent<Buildable>();
  if (select) select->onUse.Subscribe(this, [this](PlayerCharacter* character) { OnUse(character); });
}

void CraftStation::OnDestroy() { station_list_.Leave(); }

void CraftStation::OnUse(PlayerCharacter* character) {
  CraftPanel* panel = character ? CraftPanel::Get(character->player_id) : nullptr;
  if (panel && !panel->IsVisible()) panel->Show();
}

bool CraftStation::HasGroup(const GroupData* group) const {
  // Without this test a null entry in craft_groups would match a null group.
  if (!group) return false;
  if (select && select->HasGroup(group)) return true;
  return std::find(craft_groups.begin(), craft_groups.end(), group) != craft_groups.end();
}

namespace {
using Stations = engine::Registry<CraftStation>;
bool Reaches(const CraftStation* s, const engine::Vec3& pos) {
  // A station without a Buildable counts as built. The comparison is strict: with a range of 3, a
  // point 2.9 away is reached and one exactly 3 away is not.
  return !(s->buildable && s->buildable->IsBuilding()) && engine::Distance(s->transform()->position(), pos) < s->range;
}
}  // namespace

bool CraftStation::IsNearStation(const engine::Vec3& pos, const GroupData* group) {
  return Stations::Find([&](const CraftStation* s) { return s->HasGroup(group) && Reaches(s, pos); }) != nullptr;
}

CraftStation* CraftStation::GetNearestInRange(const engine::Vec3& pos) {
  return Stations::Nearest(pos, 99.f, [&pos](const CraftStation* s) { return Reaches(s, pos); });
}

void CraftStation::CheckSceneNeeds(std::vector<std::string>& missing) const {
  for (const PlayerCharacter* player : PlayerCharacter::GetAll())
    if (!CraftPanel::Get(player->player_id))
      missing.push_back("a CraftPanel for player " + std::to_string(player->player_id));
  // Reaches rejects a station that is still being placed, so its groups are not reported as
  // missing.
  const bool building = buildable && buildable->IsBuilding();
  for (const GroupData* group : craft_groups)
    if (!building && group && !IsNearStation(transform()->position(), group))
      missing.push_back("to be found by the crafting near it for the group " + group->group_id);
}

}  // namespace Kestrin
