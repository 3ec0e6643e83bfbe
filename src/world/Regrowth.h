#pragma once
// Brings a world object back after it is gone (or, for OnCreate, makes a
// second one of it): a pending record in the save names what to create,
// where and when. The game loop counts the record's time down in game
// hours and, once it has run out while its scene is active, hands it to
// SpawnRegrowth, which rolls its probability and creates the object.

#include <string>

#include "engine/content/Reflect.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
}

namespace Kestrin {

struct RegrowthData;
class Destructible;
class IdData;
class Item;
class SObject;
class UniqueID;

enum class RegrowthType { OnDeath = 0, OnCreate = 10 };
KESTRIN_ENUM_NAMES(RegrowthType, {"OnDeath", 0}, {"OnCreate", 10})

class Regrowth : public engine::Component {
  KESTRIN_REFLECT(Regrowth)

 public:
  RegrowthType type = RegrowthType::OnDeath;
  IdData* spawn_data = nullptr;  // what to re-create; none: the object's own definition
  float range = 10.f;
  int max = 5;  // no regrowth with this many of its kind within range
  float probability = 0.5f;
  float duration = 48.f;      // game hours
  int valid_floor = 1 << 9;   // layer mask
  bool random_rotation = false;
  bool random_scale = false;

  template <class V>
  void Fields(V& v) {
    v("regrowth_type", type);  // "type" names the component in content
    v("spawn_data", spawn_data);
    v("range", range);
    v("max", max);
    v("probability", probability);
    v("duration", duration);
    v("valid_floor", valid_floor);
    v("random_rotation", random_rotation);
    v("random_scale", random_scale);
  }

  // Runtime.
  UniqueID* unique_id = nullptr;
  SObject* sobject = nullptr;
  Destructible* destruct = nullptr;
  Item* item = nullptr;

  // Leaves the pending record for this object, unless one is pending already.
  void CreateRegrowth();
  engine::Vec3 FindPosition() const;
  float FindYPosition(const engine::Vec3& pos) const;  // the floor's height under pos, else pos.y
  bool IsPositionValid(const engine::Vec3& pos) const;

  // The object of an expired record, or none (no floor, a failed roll,
  // another scene, an unknown definition).
  static engine::GameObject* SpawnRegrowth(const RegrowthData& data);
  // Stores the record in the save under uid and returns it; none without a
  // saved state or a uid.
  static RegrowthData* CreateRegrowthData(const std::string& uid, const std::string& id, const std::string& scene,
                                          const engine::Vec3& pos, const engine::Quat& rot, int layer, float scale,
                                          float duration, float probability);

  void Awake() override;
  void Start() override;
};

}  // namespace Kestrin
