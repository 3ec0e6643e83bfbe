#pragma once
// A plant that grows through its stage models over game hours (faster when
// watered or in rain), may ripen a fruit to harvest, and may sprout again
// when cut. Each stage is its own template: a stage change swaps the object
// for one made from the sowed-plant record, so a plant placed in the scene
// becomes a saved plant at its first growth. Growth or fruit progress and a
// ripe fruit are kept under the plant's sub-uids "progress" and "fruit".

#include <string>
#include <vector>

#include "engine/content/Reflect.h"
#include "engine/core/Math.h"
#include "engine/scene/Registry.h"
#include "world/Craftable.h"

namespace engine {
class AudioClip;
class Template;
class Transform;
}  // namespace engine

namespace Kestrin {

struct SowedPlantData;
class Buildable;
class Destructible;
class GroupData;
class ItemData;
class PlantData;
class PlayerCharacter;
class UniqueID;

class Plant : public Craftable {
  KESTRIN_REFLECT(Plant)

 public:
  PlantData* data = nullptr;
  int growth_stage = 0;  // the stage this object shows
  float grow_time = 8.f;  // game hours per stage
  float water_grow_boost = 1.f;  // watered: growth speed times this + 1
  float water_duration = 4.f;    // game hours
  bool regrow_on_death = false;  // a stage-0 plant takes its place when it dies
  ItemData* fruit = nullptr;
  float fruit_grow_time = 0.f;  // game hours
  engine::Ref<engine::GameObject> fruit_model;  // shown while a fruit is ripe
  bool death_on_harvest = false;
  const engine::Template* gather_fx = nullptr;
  engine::AudioClip* gather_audio = nullptr;

  template <class V>
  void Fields(V& v) {
    Craftable::Fields(v);
    v("data", data);
    v("growth_stage", growth_stage);
    v("grow_time", grow_time);
    v("water_grow_boost", water_grow_boost);
    v("water_duration", water_duration);
    v("regrow_on_death", regrow_on_death);
    v("fruit", fruit);
    v("fruit_grow_time", fruit_grow_time);
    v("fruit_model", fruit_model);
    v("death_on_harvest", death_on_harvest);
    v("gather_fx", gather_fx);
    v("gather_audio", gather_audio);
  }

  // Runtime.
  bool was_spawned = false;  // created at run time, saved as a sowed-plant record
  Selectable* selectable = nullptr;
  Buildable* buildable = nullptr;
  Destructible* destruct = nullptr;
  UniqueID* unique_id = nullptr;
  int nb_stages = 1;
  float growth_progress = 0.f;  // game hours
  float fruit_progress = 0.f;   // game hours
  bool has_fruit = false;
  float boost_mult = 1.f;
  float boost_timer = 0.f;  // game hours of watering left
  float update_timer = 0.f;

  // ---- growth and fruit ----
  void GrowPlant();  // the next stage, when there is one
  void GrowPlant(int grow_stage);
  void GrowFruit();
  void Water();
  // One fruit into the character's inventory, when ripe and when it fits.
  void Harvest(PlayerCharacter* character);
  void RemoveFruit();
  void RefreshFruitModel();

  // ---- death ----
  void Kill();  // through the destructible (with loot), else the selectable
  void KillNoLoot();
  void OnBuild();  // from the buildable's onBuild: the record is made
  void OnDeath();  // from the selectable's onDestroy

  // ---- queries ----
  bool HasFruit() const { return has_fruit; }
  bool HasWater() const { return boost_timer > 0.f; }
  bool IsFullyGrown() const { return growth_stage + 1 >= nb_stages; }
  bool IsBuilt() const;
  bool IsDead() const;
  bool HasUID() const { return !GetUID().empty(); }
  const std::string& GetUID() const;
  std::string GetSubUID(const std::string& tag) const;  // "" without a uid
  bool HasGroup(const GroupData* group) const;
  Selectable* GetSelectable() const { return selectable; }
  Destructible* GetDestructible() const { return destruct; }
  Buildable* GetBuildable() const { return buildable; }
  SowedPlantData* SaveData() const;
  CraftData* GetData() const override;

  // ---- creation ----
  // Re-creates a saved plant of the current scene at its saved stage and
  // pose; none for a missing record, another scene or an unknown definition.
  static Plant* Spawn(const std::string& uid, engine::Transform* parent = nullptr);
  // The stage's template at pos with its own rotation, not built yet. A
  // stage out of range keeps the template's own stage.
  static Plant* CreateBuildMode(PlantData* data, const engine::Vec3& pos, int stage);
  // Built at once, with its record.
  static Plant* Create(PlantData* data, const engine::Vec3& pos, int stage);
  static Plant* Create(PlantData* data, const engine::Vec3& pos, const engine::Quat& rot, int stage);

  // ---- registry (the queries by place count built plants only) ----
  static Plant* GetNearest(const engine::Vec3& pos, float range = 999.f);
  static int CountInRange(const engine::Vec3& pos, float range);
  static int CountInRange(const PlantData* data, const engine::Vec3& pos, float range);
  static Plant* GetByUID(const std::string& uid);
  static std::vector<Plant*> GetAllOf(const PlantData* data);
  static const std::vector<Plant*>& GetAll() { return engine::Registry<Plant>::All(); }

  // Registers the sowed-plant records' restorer with TheGame (RegisterGameFeatures does).
  static void RegisterRestorer();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void SlowUpdate();
  void SaveProgress(float value);
  void RefreshStages();
  static Plant* Instantiate(PlantData* data, const engine::Vec3& pos, const engine::Quat* rot, int stage,
                            engine::GameObject* parent);

  engine::Registry<Plant>::Link plant_list_;  // joined from Awake to OnDestroy
  bool dead_ = false;      // its death was handled: the record is gone
  bool replaced_ = false;  // swapped for the object of its next stage
};

}  // namespace Kestrin
