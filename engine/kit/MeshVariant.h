#pragma once
// Picks one of several meshes for the MeshFilter on its object when it
// wakes, by a hash of where the object stands: every copy of a template
// placed in the world (a forest of one "tree") gets one of the species or
// shapes, the same one every time the world loads.
//
//   {"type": "MeshVariant", "meshes": ["tree_pine_a", "tree_oak_a", "tree_birch_a"]}

#include <vector>

#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"

namespace engine {

class Mesh;

class MeshVariant : public Component {
  KESTRIN_REFLECT(MeshVariant)

 public:
  std::vector<Mesh*> meshes;
  int salt = 0;  // another pick for the same places

  template <class V>
  void Fields(V& v) {
    v("meshes", meshes);
    v("salt", salt);
  }

  void Awake() override;
  // Which of `count` variants an object standing at `position` takes.
  static size_t PickFor(const Vec3& position, size_t count, int salt = 0);
};

}  // namespace engine
