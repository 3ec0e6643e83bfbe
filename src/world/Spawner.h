#pragma once
// Keeps a population of objects around itself topped up: every spawn
// interval of game hours it creates one of its definitions on the floor
// nearby, unless enough of them are already close. The timer is saved under
// the spawner's uid + "_timer".

#include <string>
#include <vector>

#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"

namespace Kestrin {

class CraftData;
class UniqueID;

class Spawner : public engine::Component {
  KESTRIN_REFLECT(Spawner)

 public:
  float spawn_interval = 8.f;  // game hours
  float spawn_radius = 10.f;
  int spawn_max = 1;
  float spawn_max_radius = 10.f;
  int valid_floor_layer = 1 << 9;  // layer mask
  std::vector<CraftData*> spawn_data;

  template <class V>
  void Fields(V& v) {
    v("spawn_interval", spawn_interval);
    v("spawn_radius", spawn_radius);
    v("spawn_max", spawn_max);
    v("spawn_max_radius", spawn_max_radius);
    v("valid_floor_layer", valid_floor_layer);
    v("spawn_data", spawn_data);
  }

  // Runtime.
  float spawn_timer = 0.f;  // game hours
  UniqueID* unique_id = nullptr;

  void SpawnIfNotMax();
  void Spawn();
  bool IsFull() const { return CountObjectsInRange() >= spawn_max; }
  // Scene objects of every spawn definition within spawn_max_radius.
  int CountObjectsInRange() const;
  std::string GetTimerUID() const;  // "" without a uid

  void Awake() override;
  void Start() override;
  void Update() override;
};

}  // namespace Kestrin
