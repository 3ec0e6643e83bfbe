#pragma once
// Holds the mesh a MeshRenderer on the same object draws: a content mesh
// named in the scene ("mesh": "crate"), or one made at run time and kept
// alive here.

#include <memory>

#include "engine/content/Reflect.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace engine {

class MeshFilter : public Component {
  KESTRIN_REFLECT(MeshFilter)

 public:
  Mesh* mesh = nullptr;

  template <class V>
  void Fields(V& v) {
    v("mesh", mesh);
  }

  // A shared mesh: this component does not own it.
  void SetMesh(Mesh* shared);
  // A mesh of this object's own, kept until replaced.
  void SetMesh(std::shared_ptr<Mesh> owned);
  Mesh* GetMesh() const { return mesh; }

  // Taken away, its renderers are told they have no mesh left.
  void OnDestroy() override;

 private:
  void Changed();  // tells the object's renderers
  std::shared_ptr<Mesh> owned_;
};

}  // namespace engine
