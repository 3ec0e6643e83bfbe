/*
 * The amount of fuel drives everything here. Update burns it by game hours and saves it, then
 * Refresh derives is_on and brings flames, fuel model, group and heat source in line. Start
 * settles the first amount, while AddFuel and OnBuild change it later and leave the visible part
 * to the next Refresh.
 */
#include "world/Firepit.h"

#include "core/PlayerData.h"
#include "core/UniqueID.h"
#include "data/GroupData.h"
#include "engine/content/Serialize.h"
#include "engine/scene/GameObject.h"
#include "world/Buildable.h"
#include "world/Construction.h"
#include "world/HeatSource.h"
#include "world/Selectable.h"
#include "world/WorldTools.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(Firepit)

void Firepit::Awake() {
  firepit_list_.Join(this);
  select = GetComponent<Selectable>();
  construction = GetComponent<Construction>();
  buildable = GetComponent<Buildable>();
  unique_id = GetComponent<UniqueID>();
  heat_source = GetComponent<HeatSource>();
  if (fire_fx) fire_fx->SetActive(false);
  if (fuel_model) fuel_model->SetActive(false);
  // Subscribed here rather than before the first frame: a construction
  // built at once is finished right after it is created.
  if (buildable) buildable->onBuild.Subscribe(this, [this] { OnBuild(); });
}

void Firepit::Start() {
  if (select) select->RemoveGroup(fire_group);
  const bool spawned = construction && construction->was_spawned;
  const bool building = buildable && buildable->IsBuilding();
  // A spawned or unfinished fire keeps what it has: 0, or start_fuel if OnBuild already ran before
  // Start.
  if (!spawned && !building) fuel = start_fuel;  // placed in the scene
  const PlayerData* pdata = PlayerData::Get();
  const std::string key = GetFireUID();
  // Comes after the starting amount so that the saved one wins; a fire saved with no fuel left
  // stays out after loading.
  if (pdata && pdata->HasCustomFloat(key)) fuel = pdata->GetCustomFloat(key);
  Refresh();
}

void Firepit::Update() {
  if (WorldTools::IsGamePaused()) return;
  if (is_on) {
    // Half a game hour at 1 per hour takes 0.5. The last step can end below 0, and the next
    // AddFuel makes up for it: -0.1 plus 2 gives 1.9.
    fuel -= WorldTools::GameHoursThisFrame() * fuel_per_hour;
    SaveFuel();
  }
  Refresh();
}

void Firepit::OnDestroy() { firepit_list_.Leave(); }

// Runs every unpaused frame, so each object is touched only when its state differs from the wanted
// one.
void Firepit::Refresh() {
  is_on = fuel > 0.f;
  if (fire_fx && fire_fx->active_self() != is_on) fire_fx->SetActive(is_on);
  const bool has_fuel = fuel > 0.f;
  if (fuel_model && fuel_model->active_self() != has_fuel) fuel_model->SetActive(has_fuel);
  if (select && fire_group) {
    if (is_on && !select->HasGroup(fire_group))
      select->AddGroup(fire_group);
    else if (!is_on && select->HasGroup(fire_group))
      select->RemoveGroup(fire_group);
  }
  if (heat_source && heat_source->enabled() != is_on) heat_source->SetEnabled(is_on);
}

void Firepit::AddFuel(float value) {
  fuel += value;
  // Set at once so that IsOn is right before the next Refresh and the next Update already burns.
  is_on = fuel > 0.f;
  SaveFuel();
}

// Sets the amount alone: the next Refresh lights the fire, and the first burning step after that
// saves it.
void Firepit::OnBuild() { fuel = start_fuel; }

std::string Firepit::GetFireUID() const {
  return unique_id && unique_id->HasUID() ? unique_id->unique_id + "_fire" : std::string();
}

void Firepit::SaveFuel() {
  if (PlayerData* pdata = PlayerData::Get()) pdata->SetCustomFloat(GetFireUID(), fuel);
}

Firepit* Firepit::GetNearest(const engine::Vec3& pos, float range) {
  return engine::Registry<Firepit>::Nearest(pos, range);
}

}  // namespace Kestrin
