#pragma once
// A flat disc of rings and spokes for grass shaders, built from its radius,
// vertex spacing and number of angular segments when the object is created
// (and again by RefreshMesh). Normals point up; all tangents are the same.

#include <memory>

#include "engine/content/Reflect.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Component.h"

namespace Kestrin {

class GrassCircle : public engine::Component {
  KESTRIN_REFLECT(GrassCircle)

 public:
  float radius = 1.f;
  float spacing = 1.f;
  int precision = 10;  // angular segments
  engine::MeshFilter* mesh = nullptr;
  engine::MeshRenderer* render = nullptr;

  template <class V>
  void Fields(V& v) {
    v("radius", radius);
    v("spacing", spacing);
    v("precision", precision);
  }

  void Awake() override;
  void RefreshMesh();
  // Empty (but named) when precision is not positive or a length is below 0.01.
  std::shared_ptr<engine::Mesh> CreateMesh() const;
};

}  // namespace Kestrin
