#pragma once
// A fire that burns fuel over game time. While it burns, its flames show,
// its heat source warms the players nearby and its selectable carries the
// fire group (cooking looks for a lit fire by that group). The fuel left is
// saved under the object's uid.

#include <string>
#include <vector>

#include "engine/content/Reflect.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Registry.h"

namespace Kestrin {

class Buildable;
class Construction;
class GroupData;
class HeatSource;
class Selectable;
class UniqueID;

class Firepit : public engine::Component {
  KESTRIN_REFLECT(Firepit)

 public:
  GroupData* fire_group = nullptr;
  engine::Ref<engine::GameObject> fire_fx;     // shown while burning
  engine::Ref<engine::GameObject> fuel_model;  // shown while fuel remains
  float start_fuel = 10.f;
  float max_fuel = 50.f;  // fuel has no upper limit; kept for content
  float fuel_per_hour = 1.f;
  float wood_add_fuel = 2.f;  // per fuel item added

  template <class V>
  void Fields(V& v) {
    v("fire_group", fire_group);
    v("fire_fx", fire_fx);
    v("fuel_model", fuel_model);
    v("start_fuel", start_fuel);
    v("max_fuel", max_fuel);
    v("fuel_per_hour", fuel_per_hour);
    v("wood_add_fuel", wood_add_fuel);
  }

  // Runtime.
  Selectable* select = nullptr;
  Construction* construction = nullptr;
  Buildable* buildable = nullptr;
  UniqueID* unique_id = nullptr;
  HeatSource* heat_source = nullptr;
  bool is_on = false;
  float fuel = 0.f;

  void AddFuel(float value);
  void OnBuild();  // a newly built fire starts lit
  std::string GetFireUID() const;  // uid + "_fire", or "" without uid
  bool IsOn() const { return is_on; }
  float GetFuel() const { return fuel; }

  static Firepit* GetNearest(const engine::Vec3& pos, float range = 999.f);
  static const std::vector<Firepit*>& GetAll() { return engine::Registry<Firepit>::All(); }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Refresh();  // shows, tags and heats as the fuel says
  void SaveFuel();
  engine::Registry<Firepit>::Link firepit_list_;  // joined from Awake to OnDestroy
};

}  // namespace Kestrin
