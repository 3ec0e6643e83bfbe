#pragma once
// A plain object put into the world by a spawn definition rather than a
// recipe: a boulder, a tree, a log. One created at run time persists as a
// spawned-object record (definition, scene, pose, scale) made with it and
// deleted when it dies; one placed in a scene persists through the
// removed-object mark of its uid.

#include <string>
#include <vector>

#include "engine/content/Reflect.h"
#include "engine/core/Math.h"
#include "engine/scene/Registry.h"
#include "world/SObject.h"

namespace engine {
class Transform;
}

namespace Kestrin {

class Selectable;
class SpawnData;
class UniqueID;

class Spawnable : public SObject {
  KESTRIN_REFLECT(Spawnable)

 public:
  SpawnData* data = nullptr;

  template <class V>
  void Fields(V& v) {
    SObject::Fields(v);
    v("data", data);
  }

  // Runtime.
  UniqueID* unique_id = nullptr;

  const std::string& GetUID() const;  // "" without a uid
  bool IsDead() const;                // its destructible died
  IdData* GetData() const override;

  // ---- creation ----
  // A new object with its own record and a fresh uid; none when the
  // definition has no template.
  static engine::GameObject* Create(SpawnData* data, const engine::Vec3& pos, const engine::Quat& rot, float scale);
  // Turned half a turn about the vertical axis, at scale 1.
  static engine::GameObject* Create(SpawnData* data, const engine::Vec3& pos);
  // Re-creates a saved object of the current scene; none for a missing
  // record, another scene or an unknown definition.
  static engine::GameObject* Spawn(const std::string& uid, engine::Transform* parent = nullptr);

  // ---- registry ----
  static Spawnable* GetByUID(const std::string& uid);
  static std::vector<Spawnable*> GetAllOf(const SpawnData* data);
  static const std::vector<Spawnable*>& GetAll() { return engine::Registry<Spawnable>::All(); }
  // Living ones of the definition strictly closer than range to pos.
  static int CountInRange(const SpawnData* data, const engine::Vec3& pos, float range);

  // Registers the spawned-object records' restorer with TheGame (RegisterGameFeatures does).
  static void RegisterRestorer();

  void Awake() override;
  void OnDestroy() override;

 private:
  static engine::GameObject* Instantiate(SpawnData* data, const engine::Vec3& pos, const engine::Quat& rot,
                                         float scale, const std::string& uid, engine::GameObject* parent);
  engine::Registry<Spawnable>::Link spawnable_list_;  // joined from Awake to OnDestroy
};

}  // namespace Kestrin
