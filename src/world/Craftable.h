#pragma once
// Base of the world objects a recipe or a loot list can put into the world:
// items, plants, constructions and creatures. It keeps the object's
// selectable and the class-wide registry, and is the single entry point to
// create, count and list the objects of a craftable definition.

#include <vector>

#include "data/CraftData.h"
#include "engine/core/Math.h"
#include "engine/scene/Registry.h"
#include "world/SObject.h"

namespace Kestrin {

class Selectable;

class Craftable : public SObject {
 public:
  template <class V>
  void Fields(V& v) {
    SObject::Fields(v);
  }

  Selectable* cselect = nullptr;  // found at creation

  // The definition of the item, plant, construction or creature; none for
  // other craftables.
  CraftData* GetData() const override { return nullptr; }

  // Removes the object the way its kind dies: through its Destructible
  // (with loot), else as an item, else through its selectable.
  void Destroy();

  static const std::vector<Craftable*>& GetAll() { return engine::Registry<Craftable>::All(); }
  static Craftable* GetNearest(const engine::Vec3& pos, float range = 999.f);

  // The object a definition describes, finished, at pos: an item of
  // quantity 1, a plant at its template's stage, a built construction, a
  // creature. None for anything else or when it could not be made.
  static engine::GameObject* Create(CraftData* data, const engine::Vec3& pos);

  // Scene objects of the definition, whatever its kind: everywhere, or
  // nearer than range to pos (constructions count once built).
  static int CountSceneObjects(const CraftData* data);
  static int CountSceneObjects(const CraftData* data, const engine::Vec3& pos, float range);
  static int CountObjectInRadius(const CraftData* data, const engine::Vec3& pos, float radius) {
    return CountSceneObjects(data, pos, radius);
  }
  static std::vector<engine::GameObject*> GetAllObjectsOf(const CraftData* data);

  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Registry<Craftable>::Link craftable_list_;  // joined from Awake to OnDestroy
};

}  // namespace Kestrin
