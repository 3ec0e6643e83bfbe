#pragma once
// A built object: a fire pit, a wall, a chest, a workbench. One placed in a
// scene persists through the removed-object mark of its uid; one built at
// run time persists as a construction record (definition, scene, pose,
// durability) that is made when it is built, deleted when it dies, and
// turned back into the object when its scene loads.

#include <string>
#include <vector>

#include "engine/content/Reflect.h"
#include "engine/core/Math.h"
#include "engine/scene/Registry.h"
#include "world/Craftable.h"

namespace engine {
class Transform;
}

namespace Kestrin {

struct BuiltConstructionData;
class Buildable;
class ConstructionData;
class Destructible;
class GroupData;
class UniqueID;

class Construction : public Craftable {
  KESTRIN_REFLECT(Construction)

 public:
  ConstructionData* data = nullptr;

  template <class V>
  void Fields(V& v) {
    Craftable::Fields(v);
    v("data", data);
  }

  // Runtime.
  bool was_spawned = false;  // created at run time, saved as a construction record
  Selectable* selectable = nullptr;
  Destructible* destruct = nullptr;
  Buildable* buildable = nullptr;
  UniqueID* unique_id = nullptr;

  // ---- per object ----
  // Through the Destructible (with loot), else the selectable, else the object.
  void Kill();
  void OnBuild();   // from the buildable's onBuild: the record is made
  void OnDeath();   // from the selectable's onDestroy: the record goes
  bool IsBuilt() const;
  bool IsDead() const;
  bool HasUID() const { return !GetUID().empty(); }
  const std::string& GetUID() const;
  bool HasGroup(const GroupData* group) const;
  Selectable* GetSelectable() const { return selectable; }
  Destructible* GetDestructible() const { return destruct; }
  Buildable* GetBuildable() const { return buildable; }
  BuiltConstructionData* SaveData() const;
  CraftData* GetData() const override;

  // ---- creation ----
  // The definition's template at pos with its own rotation, not built yet;
  // the player's crafting starts placing it.
  static Construction* CreateBuildMode(ConstructionData* data, const engine::Vec3& pos);
  // Built at once, with its record.
  static Construction* Create(ConstructionData* data, const engine::Vec3& pos);
  static Construction* Create(ConstructionData* data, const engine::Vec3& pos, const engine::Quat& rot);
  // Re-creates a saved construction of the current scene at its saved pose;
  // none for a missing record, another scene or an unknown definition.
  static Construction* Spawn(const std::string& uid, engine::Transform* parent = nullptr);

  // ---- registry (the queries by place count built ones only) ----
  static Construction* GetNearest(const engine::Vec3& pos, float range = 999.f);
  static int CountInRange(const engine::Vec3& pos, float range);
  static int CountInRange(const ConstructionData* data, const engine::Vec3& pos, float range);
  static Construction* GetByUID(const std::string& uid);
  static std::vector<Construction*> GetAllOf(const ConstructionData* data);
  static const std::vector<Construction*>& GetAll() { return engine::Registry<Construction>::All(); }

  // Registers the built-construction records' restorer with TheGame (RegisterGameFeatures does).
  static void RegisterRestorer();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  static Construction* Instantiate(ConstructionData* data, const engine::Vec3& pos, const engine::Quat* rot,
                                   engine::GameObject* parent);

  engine::Registry<Construction>::Link construct_list_;  // joined from Awake to OnDestroy
  bool dead_ = false;  // its death was handled: the record is gone
};

}  // namespace Kestrin
