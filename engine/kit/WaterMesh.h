#pragma once
// A water surface at y = 0: a disc (a lake, shore on the outside) or a ring
// around an island (shore on the inside), as a grid of shared vertices for
// the "water" shader to move. Vertex colours run from the shallow colour at
// the shore to the deep one, alpha included; the first texture coordinate
// carries the foam (1 at the shore, 0 from `foam_width` on), which the
// shader animates. Rings are closer near the shore, where the foam is.
//
//   {"kind": "WaterMesh", "name": "lake_water", "outer_radius": 0.5, "foam_width": 0.04}

#include "engine/kit/KitMesh.h"

namespace engine {

enum class WaterShore { Outer = 0, Inner = 1 };
KESTRIN_ENUM_NAMES(WaterShore, {"Outer", 0}, {"Inner", 1})

class WaterMesh : public KitMesh {
  KESTRIN_REFLECT(WaterMesh)

 public:
  float inner_radius = 0.f;
  float outer_radius = 0.5f;
  WaterShore shore = WaterShore::Outer;
  int segments = 48;
  int rings = 10;
  float shallow_width = 0.2f;  // distance from the shore over which shallow turns deep
  float foam_width = 0.05f;
  Color shallow_color{0.310f, 0.702f, 0.784f, 0.55f};
  Color deep_color{0.122f, 0.435f, 0.545f, 0.85f};

  template <class V>
  void Fields(V& v) {
    KitMesh::Fields(v);
    v("inner_radius", inner_radius);
    v("outer_radius", outer_radius);
    v("shore", shore);
    v("segments", segments);
    v("rings", rings);
    v("shallow_width", shallow_width);
    v("foam_width", foam_width);
    v("shallow_color", shallow_color);
    v("deep_color", deep_color);
  }

 protected:
  void Check(ReadContext& ctx, const JsonPath& at) const override;
  void BuildMesh() override;
};

}  // namespace engine
