#pragma once
// Base of the world objects a recipe or a loot list can put into the world
// (items here; constructions, plants and creatures build on it too): the
// object's selectable, its definition and the class-wide registry. The
// creation entry points and counting by definition come with constructions.

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace Kestrin {

class CraftData;
class Selectable;

class Craftable : public engine::Component {
 public:
  template <class V>
  void Fields(V&) {}

  Selectable* cselect = nullptr;  // found at creation

  ~Craftable() override;

  // The definition of the item, plant, construction or creature; none for
  // other craftables.
  virtual CraftData* GetData() const { return nullptr; }

  static inline std::vector<Craftable*> craftable_list;
  static const std::vector<Craftable*>& GetAll() { return craftable_list; }
  static Craftable* GetNearest(const engine::Vec3& pos, float range = 999.f);

  void Awake() override;
  void OnDestroy() override;

 private:
  void Unregister();
  bool registered_ = false;
};

}  // namespace Kestrin
