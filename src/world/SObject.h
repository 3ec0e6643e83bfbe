#pragma once
// Base of every object that content can put into the world by definition:
// the craftables (items, plants, constructions, creatures) and the plain
// spawned objects. It answers which definition an object stands for, and
// counts and creates objects from any definition.

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
}

namespace Kestrin {

class IdData;
class SData;

class SObject : public engine::Component {
 public:
  template <class V>
  void Fields(V&) {}

  // The craftable's definition, or a spawned object's; none otherwise.
  virtual IdData* GetData() const { return nullptr; }

  // Objects of the definition in the scene: everywhere, or nearer than range to pos.
  static int CountSceneObjects(const IdData* data);
  static int CountSceneObjects(const IdData* data, const engine::Vec3& pos, float range);

  // A craftable or spawn definition makes its object; a loot roll makes its
  // item when it comes up. None for anything else.
  static engine::GameObject* Create(SData* data, const engine::Vec3& pos);
};

}  // namespace Kestrin
