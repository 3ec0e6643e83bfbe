/*
 * Runs a plant's life from planting to death and keeps the save data in step with it. Update adds
 * game hours to the growth and fruit counters, and SlowUpdate saves them and triggers the next
 * stage or a ripe fruit. A new stage is a new object: GrowPlant updates the record, gives up the
 * uid and lets Spawn build the successor from that record. Building goes through OnBuild, which
 * makes the record, and death through OnDeath, which removes it. The flags dead_ and replaced_
 * keep an object that is on its way out from doing either again.
 */
#include "world/Plant.h"

#include <algorithm>

#include "core/PlayerCharacterData.h"
#include "core/PlayerData.h"
#include "core/SceneNav.h"
#include "core/TheGame.h"
#include "core/UniqueID.h"
#include "data/GroupData.h"
#include "data/ItemData.h"
#include "data/PlantData.h"
#include "engine/audio/AudioClip.h"
#include "engine/content/Serialize.h"
#include "engine/content/Template.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterInventory.h"
#include "world/Buildable.h"
#include "world/Destructible.h"
#include "world/Item.h"
#include "world/Selectable.h"
#include "world/WeatherSystem.h"
#include "world/WorldTools.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(Plant)

namespace {
// GetUID returns a reference, so the empty answer needs a string that outlives the call.
const std::string kNoUID;
constexpr float kSlowUpdate = 0.5f;   // seconds between saves and stage checks
constexpr float kSlowPhase = 0.1f;    // random phase, so plants do not all check in one frame
constexpr float kBoostEnd = 0.01f;    // game hours of watering left that count as none
constexpr float kMinGrowTime = 0.001f;
}  // namespace

void Plant::RegisterRestorer() {
  // The restorer passes on just the uid; Spawn looks up the record itself and skips one that
  // belongs to another scene.
  TheGame::RegisterRecordRestorer(TheGame::RecordKind::SowedPlants, "sowed_plants",
                                  [](const std::string& uid, engine::GameObject* parent) {
                                    Plant::Spawn(uid, parent ? parent->transform() : nullptr);
                                  });
}

// ---- lifecycle ---------------------------------------------------------------------

void Plant::Awake() {
  Craftable::Awake();
  plant_list_.Join(this);
  selectable = GetComponent<Selectable>();
  buildable = GetComponent<Buildable>();
  destruct = GetComponent<Destructible>();
  unique_id = GetComponent<UniqueID>();
  // Destroying the selectable is what leads to OnDeath, so Kill and KillNoLoot need not call it
  // when there is a selectable to destroy.
  if (selectable) selectable->onDestroy.Subscribe(this, [this] { OnDeath(); });
  if (buildable) buildable->onBuild.Subscribe(this, [this] { OnBuild(); });
  RefreshStages();
}

void Plant::Start() {
  RefreshStages();  // the definition may have been set after creation
  PlayerData* pdata = PlayerData::Get();
  // This concerns plants authored in the scene, which load again each time. A spawned plant exists
  // because of its record, so it skips the test.
  if (!was_spawned && pdata && HasUID() && pdata->IsObjectRemoved(GetUID())) {
    // Cut or grown in an earlier session.
    dead_ = true;
    plant_list_.Leave();
    gameObject()->SetActive(false);  // not even this frame
    engine::Destroy(gameObject());
    return;
  }
  if (pdata) {
    const std::string fruit_key = GetSubUID("fruit");
    const std::string progress_key = GetSubUID("progress");
    if (!fruit_key.empty() && pdata->HasCustomInt(fruit_key)) has_fruit = pdata->GetCustomInt(fruit_key) > 0;
    if (!progress_key.empty() && pdata->HasCustomFloat(progress_key)) {
      growth_progress = pdata->GetCustomFloat(progress_key);
      // One saved number serves both counters, whichever of them wrote it last.
      fruit_progress = growth_progress;
    }
  }
  RefreshFruitModel();
}

void Plant::Update() {
  if (replaced_ || dead_ || WorldTools::IsGamePaused() || (buildable && buildable->IsBuilding())) return;
  const float hours = WorldTools::GameHoursThisFrame();
  // Watering speeds up progress but not its own countdown: with a multiplier of 2, a frame of 0.1
  // hours adds 0.2 to both counters and takes 0.1 off boost_timer.
  growth_progress += hours * boost_mult;
  fruit_progress += hours * boost_mult;
  if (boost_timer > 0.f) {
    boost_timer -= hours;
    if (boost_timer <= kBoostEnd) boost_mult = 1.f;
  }
  update_timer += engine::Time::delta_time;
  if (update_timer > kSlowUpdate) {
    // Restarting between -0.1 and 0.1 puts the next check about 0.4 to 0.6 seconds away, so plants
    // loaded together drift apart.
    update_timer = engine::Random::Range(-kSlowPhase, kSlowPhase);
    SlowUpdate();
  }
}

void Plant::SlowUpdate() {
  // With 3 stages, stages 0 and 1 can grow and stage 2 is the last. A grow_time of 0.001 or less
  // turns off growth by time.
  if (growth_stage + 1 < nb_stages && grow_time > kMinGrowTime) {
    SaveProgress(growth_progress);
    if (growth_progress > grow_time) {
      GrowPlant(growth_stage + 1);
      return;  // this object is being replaced
    }
  }
  if (!has_fruit && fruit) {
    SaveProgress(fruit_progress);
    if (fruit_progress > fruit_grow_time) {
      GrowFruit();
      return;
    }
  }
  const WeatherSystem* weather = WeatherSystem::Get();
  // Rain waters again once the previous boost has run out, so a long rain renews the boost instead
  // of resetting it at each check.
  if (boost_timer <= 0.f && weather && weather->HasWeatherEffect(WeatherEffect::Rain)) Water();
}

void Plant::OnDestroy() {
  plant_list_.Leave();
  Craftable::OnDestroy();
}

void Plant::RefreshStages() {
  const size_t n = data ? data->growth_stage_templates.size() : 0;
  // No definition, or fewer than two stage templates, counts as one stage, which makes stage 0
  // fully grown.
  nb_stages = n < 2 ? 1 : static_cast<int>(n);
}

void Plant::SaveProgress(float value) {
  if (PlayerData* pdata = PlayerData::Get()) pdata->SetCustomFloat(GetSubUID("progress"), value);
}

// ---- growth and fruit --------------------------------------------------------------

void Plant::GrowPlant() {
  if (!IsFullyGrown()) GrowPlant(growth_stage + 1);
}

void Plant::GrowPlant(int grow_stage) {
  PlayerData* pdata = PlayerData::Get();
  if (!data || !pdata || replaced_ || dead_ || growth_stage < 0 || growth_stage >= nb_stages) return;
  const std::string old_uid = GetUID();
  std::string new_uid;
  // A plant that already has a record keeps it and just moves to the new stage. One without a
  // record gets its first here, and its uid may differ from the old one.
  if (SowedPlantData* record = SaveData()) {
    pdata->GrowPlant(old_uid, grow_stage);
    new_uid = record->uid;
  } else {
    // A scene plant becomes a saved plant: the authored one stays gone.
    if (!was_spawned) pdata->RemoveObject(old_uid);
    new_uid = pdata->AddPlant(data->id, SceneNav::GetCurrentScene(), transform()->position(), transform()->rotation(),
                              grow_stage)->uid;
  }
  growth_progress = 0.f;
  // Must run while this object still has its uid, because the key is built from it. Left at 8.1
  // hours with a grow_time of 8, a successor under the same uid would load that value and soon
  // grow again.
  SaveProgress(0.f);

  // Set before the object is destroyed, so that OnDeath ignores the removal. Otherwise a stage
  // change would count as a kill and could drop fruit or regrow.
  replaced_ = true;
  plant_list_.Leave();
  // The next stage takes over the uid; this one lets go of it first, so that
  // its removal does not unregister the new object.
  if (unique_id) unique_id->SetUID("");
  Spawn(new_uid);
  engine::Destroy(gameObject());
}

void Plant::GrowFruit() {
  has_fruit = true;
  fruit_progress = 0.f;
  if (PlayerData* pdata = PlayerData::Get()) {
    // Both keys are written at once, so a reload shows the ripe fruit and does not bring back the
    // hours that produced it.
    pdata->SetCustomInt(GetSubUID("fruit"), 1);
    pdata->SetCustomFloat(GetSubUID("progress"), 0.f);
  }
  RefreshFruitModel();
}

void Plant::RemoveFruit() {
  has_fruit = false;
  // The next fruit needs the full fruit_grow_time again, counted from this moment.
  fruit_progress = 0.f;
  if (PlayerData* pdata = PlayerData::Get()) {
    pdata->SetCustomFloat(GetSubUID("progress"), 0.f);
    pdata->SetCustomInt(GetSubUID("fruit"), 0);
  }
  RefreshFruitModel();
}

void Plant::RefreshFruitModel() {
  if (engine::GameObject* model = fruit_model.get())
    if (model->active_self() != has_fruit) model->SetActive(has_fruit);
}

void Plant::Water() {
  // Watering again refills the time and does not stack: with a boost of 1 the multiplier is 2
  // however often this is called.
  boost_mult = water_grow_boost + 1.f;
  boost_timer = water_duration;
}

void Plant::Harvest(PlayerCharacter* character) {
  if (!fruit || !has_fruit || !character || dead_) return;
  PlayerCharacterInventory* inventory = character->Inventory();
  // Checked before anything changes, so a full inventory leaves the fruit on the plant.
  if (!inventory || !inventory->CanTakeItem(fruit, 1)) return;
  engine::GameObject* model = fruit_model.get();
  const engine::Vec3 from = model ? model->transform()->position() : transform()->position();
  inventory->GainItem(fruit, 1, from);
  // Comes before the kill below: OnDeath drops an item while has_fruit is set, so the other order
  // could yield a second fruit.
  RemoveFruit();
  if (death_on_harvest && destruct) destruct->Kill();
  WorldTools::PlaySFX("plant", gather_audio, 0.8f);
  WorldTools::SpawnFX(gather_fx, transform()->position());
}

// ---- death -------------------------------------------------------------------------

void Plant::Kill() {
  // With neither component, KillNoLoot falls through to its last branch and removes the object
  // directly.
  if (destruct)
    destruct->Kill();
  else if (selectable)
    selectable->Destroy();
  else
    KillNoLoot();
}

void Plant::KillNoLoot() {
  if (destruct) {
    destruct->KillNoLoot();
  } else if (selectable) {
    selectable->Destroy();
  } else {
    // Nothing else would tell the save that it is gone.
    OnDeath();
    engine::Destroy(gameObject());
  }
}

void Plant::OnBuild() {
  PlayerData* pdata = PlayerData::Get();
  if (!data || !pdata || dead_ || replaced_) return;
  if (SaveData()) return;  // built once: a second record would bring back a copy
  // The record takes the pose and stage as they are now, so a caller must set the rotation before
  // building finishes.
  const SowedPlantData* record = pdata->AddPlant(data->id, SceneNav::GetCurrentScene(), transform()->position(),
                                                 transform()->rotation(), growth_stage);
  // The record is keyed by the uid, so the object must carry one.
  if (!unique_id) unique_id = gameObject()->AddComponent<UniqueID>();
  unique_id->SetUID(record->uid);
}

void Plant::OnDeath() {
  // A preview removed by a cancelled build was never a plant in the world.
  if (dead_ || replaced_ || !data || (buildable && buildable->IsBuilding())) return;
  // Set first, so a second route into OnDeath during the removal finds it done and does not count
  // or drop twice.
  dead_ = true;
  plant_list_.Leave();
  // The kill is credited to each player that has character data, not just to the one who cut the
  // plant.
  for (PlayerCharacter* player : PlayerCharacter::GetAll())
    if (PlayerCharacterData* pdata = PlayerCharacterData::Get(player->player_id)) pdata->AddKillCount(data->id);
  const engine::Vec3 pos = transform()->position();
  const engine::Quat rot = transform()->rotation();
  if (PlayerData* pdata = PlayerData::Get()) {
    pdata->RemovePlant(GetUID());
    // Removing the record is not enough for a scene plant, which would return with the scene.
    // Start looks for this mark.
    if (!was_spawned) pdata->RemoveObject(GetUID());
  }
  if (has_fruit && fruit) Item::Create(fruit, pos, 1);
  // The sprout goes through the normal build path and so gets a record of its own.
  if (regrow_on_death) Create(data, pos, rot, 0);
}

// ---- queries -----------------------------------------------------------------------

bool Plant::IsBuilt() const { return !IsDead() && !(buildable && buildable->IsBuilding()); }

// The destructible may report death before OnDeath has run, so either sign counts.
bool Plant::IsDead() const { return dead_ || (destruct && destruct->IsDead()); }

const std::string& Plant::GetUID() const { return unique_id ? unique_id->unique_id : kNoUID; }

std::string Plant::GetSubUID(const std::string& tag) const { return unique_id ? unique_id->GetSubUID(tag) : ""; }

bool Plant::HasGroup(const GroupData* group) const {
  return (data && data->HasGroup(group)) || (selectable && selectable->HasGroup(group));
}

SowedPlantData* Plant::SaveData() const {
  PlayerData* pdata = PlayerData::Get();
  // Null also for a scene plant that has not grown yet, which is how GrowPlant tells the two kinds
  // apart.
  return pdata && HasUID() ? pdata->GetSowedPlant(GetUID()) : nullptr;
}

CraftData* Plant::GetData() const { return data; }

// ---- creation ----------------------------------------------------------------------

Plant* Plant::Instantiate(PlantData* data, const engine::Vec3& pos, const engine::Quat* rot, int stage,
                          engine::GameObject* parent) {
  if (!data) return nullptr;
  const engine::Template* t = data->GetStageTemplate(stage);
  if (!t) return nullptr;
  engine::GameObject* obj =
      rot ? engine::Instantiate(t, pos, *rot, parent) : WorldTools::InstantiateAt(t, pos, parent);
  if (!obj) return nullptr;
  Plant* plant = obj->GetComponent<Plant>();
  // A template without a Plant component is no use here, so the fresh copy is removed instead of
  // being left in the scene.
  if (!plant) {
    engine::Destroy(obj);
    return nullptr;
  }
  plant->data = data;
  plant->was_spawned = true;
  // An index outside the template list, such as 5 with 3 templates, leaves the stage the template
  // came with.
  if (stage >= 0 && static_cast<size_t>(stage) < data->growth_stage_templates.size()) plant->growth_stage = stage;
  plant->RefreshStages();
  return plant;
}

Plant* Plant::Spawn(const std::string& uid, engine::Transform* parent) {
  PlayerData* pdata = PlayerData::Get();
  const SowedPlantData* record = pdata && !uid.empty() ? pdata->GetSowedPlant(uid) : nullptr;
  if (!record || record->scene != SceneNav::GetCurrentScene()) return nullptr;
  const engine::Quat rot = record->rot;
  const int stage = record->growth_stage;
  Plant* plant =
      Instantiate(PlantData::Get(record->plant_id), record->pos, &rot, stage, parent ? parent->gameObject() : nullptr);
  if (!plant) return nullptr;
  // The record's stage wins here even when Instantiate left it alone as out of range.
  plant->growth_stage = stage;
  if (!plant->unique_id) plant->unique_id = plant->gameObject()->AddComponent<UniqueID>();
  // The saved progress and fruit are keyed by this uid, so it has to be in place before Start
  // reads them.
  plant->unique_id->SetUID(uid);
  return plant;
}

Plant* Plant::CreateBuildMode(PlantData* data, const engine::Vec3& pos, int stage) {
  return Instantiate(data, pos, nullptr, stage, nullptr);
}

Plant* Plant::Create(PlantData* data, const engine::Vec3& pos, int stage) {
  Plant* plant = CreateBuildMode(data, pos, stage);
  if (!plant) return nullptr;
  if (plant->buildable)
    plant->buildable->FinishBuild();
  else
    plant->OnBuild();  // nothing to place: built as it stands
  return plant;
}

Plant* Plant::Create(PlantData* data, const engine::Vec3& pos, const engine::Quat& rot, int stage) {
  Plant* plant = CreateBuildMode(data, pos, stage);
  if (!plant) return nullptr;
  // Turned before the build finishes, because OnBuild copies the rotation into the record.
  plant->transform()->SetRotation(rot);
  if (plant->buildable)
    plant->buildable->FinishBuild();
  else
    plant->OnBuild();
  return plant;
}

// ---- registry ----------------------------------------------------------------------

namespace {
using Plants = engine::Registry<Plant>;
// Leaves out previews still being placed and plants already dead but not yet destroyed.
constexpr auto kBuilt = [](const Plant* p) { return p->IsBuilt(); };
}  // namespace

// Only built ones count.
Plant* Plant::GetNearest(const engine::Vec3& pos, float range) { return Plants::Nearest(pos, range, kBuilt); }

int Plant::CountInRange(const engine::Vec3& pos, float range) { return Plants::CountInRange(pos, range, kBuilt); }

int Plant::CountInRange(const PlantData* data, const engine::Vec3& pos, float range) {
  // Plants match by the same definition object, not by comparing ids.
  return Plants::CountInRange(pos, range, [data](const Plant* p) { return p->data == data && p->IsBuilt(); });
}

Plant* Plant::GetByUID(const std::string& uid) {
  // Plants without a uid report an empty one, so an empty search would match the first of them.
  if (uid.empty()) return nullptr;
  return Plants::Find([&uid](const Plant* p) { return p->GetUID() == uid; });
}

std::vector<Plant*> Plant::GetAllOf(const PlantData* data) {
  // Unlike the searches by place, this includes plants still being placed.
  return Plants::Filter([data](const Plant* p) { return p->data == data; });
}

}  // namespace Kestrin
