#pragma once
// A flat rectangular grid for grass shaders, built from its size and vertex
// spacing when the object is created (and again by RefreshMesh). Every vertex
// has an upward normal and the same tangent, so a shader can grow blades
// along the normal; the spacing sets the blade density.

#include <memory>

#include "engine/content/Reflect.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Component.h"

namespace Kestrin {

class GrassMesh : public engine::Component {
  KESTRIN_REFLECT(GrassMesh)

 public:
  float width = 1.f;
  float height = 1.f;
  float spacing = 1.f;
  engine::MeshFilter* mesh = nullptr;      // the object's own
  engine::MeshRenderer* render = nullptr;  // the object's own

  template <class V>
  void Fields(V& v) {
    v("width", width);
    v("height", height);
    v("spacing", spacing);
  }

  void Awake() override;
  // Builds the mesh and gives it to the mesh holder.
  void RefreshMesh();
  // Empty (but named) when a setting is below 0.01.
  std::shared_ptr<engine::Mesh> CreateMesh() const;
};

}  // namespace Kestrin
