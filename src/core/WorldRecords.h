/*
 * Plain value structs that hold an object's identity, scene and placement. Each lists its saved
 * members in a Fields template, which hands a visitor one name and one member at a time. A new
 * member stays out of the save until it is added there too.
 */
#pragma once
// Save records of the objects the player added to or moved in the scenes.
// Each is stored in its PlayerData map under its own uid; `scene` names the
// scene the object lives in.

#include <string>

#include "core/Vector3Data.h"
#include "data/DefinitionCache.h"
#include "data/ItemData.h"

namespace Kestrin {

struct DroppedItemData {
  std::string uid;
  std::string item_id;
  std::string scene;
  Vector3Data pos;
  int quantity = 0;
  float durability = 0.f;

  // The visitor gets the members themselves, so one that takes references can fill the record as
  // well as read it.
  template <class V>
  void Fields(V& v) {
    v("uid", uid);
    v("item_id", item_id);
    v("scene", scene);
    v("pos", pos);
    v("quantity", quantity);
    v("durability", durability);
  }

  // ItemData::Get(item_id), remembered until the registry changes. Not saved.
  ItemData* GetItem() const { return item_cache.Get(item_id); }
  DefinitionCache<ItemData> item_cache;
};

struct BuiltConstructionData {
  std::string uid;
  std::string construction_id;
  std::string scene;
  Vector3Data pos;
  // Identity until set, because QuaternionData starts with w = 1.
  QuaternionData rot;
  float durability = 0.f;

  template <class V>
  void Fields(V& v) {
    v("uid", uid);
    v("construction_id", construction_id);
    v("scene", scene);
    v("pos", pos);
    v("rot", rot);
    v("durability", durability);
  }
};

struct SowedPlantData {
  std::string uid;
  std::string plant_id;
  std::string scene;
  Vector3Data pos;
  QuaternionData rot;
  int growth_stage = 0;

  template <class V>
  void Fields(V& v) {
    v("uid", uid);
    v("plant_id", plant_id);
    v("scene", scene);
    v("pos", pos);
    v("rot", rot);
    v("growth_stage", growth_stage);
  }
};

struct TrainedCharacterData {
  std::string uid;
  std::string character_id;
  std::string scene;
  Vector3Data pos;
  QuaternionData rot;

  template <class V>
  void Fields(V& v) {
    v("uid", uid);
    v("character_id", character_id);
    v("scene", scene);
    v("pos", pos);
    v("rot", rot);
  }
};

struct SpawnedData {
  // Several records may share this id; uid tells the spawned objects apart.
  std::string id;  // the spawn definition
  std::string uid;
  std::string scene;
  Vector3Data pos;
  QuaternionData rot;
  // Starts at 1, because a scale of 0 would shrink the object to nothing.
  float scale = 1.f;

  template <class V>
  void Fields(V& v) {
    v("id", id);
    v("uid", uid);
    v("scene", scene);
    v("pos", pos);
    v("rot", rot);
    v("scale", scale);
  }
};

// Has no definition id, unlike the other records here: alone it tells where an object is, but not
// what to create.
struct SceneObjectData {
  std::string uid;
  std::string scene;
  Vector3Data pos;
  QuaternionData rot;

  template <class V>
  void Fields(V& v) {
    v("uid", uid);
    v("scene", scene);
    v("pos", pos);
    v("rot", rot);
  }
};

struct RegrowthData {
  std::string data_id;  // the definition to regrow
  std::string uid;
  std::string scene;
  Vector3Data pos;
  QuaternionData rot;
  int layer = 0;
  float scale = 1.f;
  float time = 0.f;  // game hours left
  // Starts at 1, which as a probability means certain.
  float probability = 1.f;

  template <class V>
  void Fields(V& v) {
    v("data_id", data_id);
    v("uid", uid);
    v("scene", scene);
    v("pos", pos);
    v("rot", rot);
    v("layer", layer);
    v("scale", scale);
    v("time", time);
    v("probability", probability);
  }
};

}  // namespace Kestrin
