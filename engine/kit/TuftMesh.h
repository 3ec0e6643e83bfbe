#pragma once
// Grass: tufts of blades, each blade a thin two-sided triangle leaning out.
// With `radius` above 0 the tufts are scattered over a disc of that radius,
// so a whole patch of ground cover is one mesh and one draw.
//
//   {"kind": "TuftMesh", "name": "grass_patch", "count": 40, "radius": 5}

#include <vector>

#include "engine/kit/KitMesh.h"

namespace engine {

class TuftMesh : public KitMesh {
  KESTRIN_REFLECT(TuftMesh)

 public:
  int count = 1;          // tufts
  float radius = 0.f;     // of the patch they are scattered over
  int blades = 6;         // per tuft
  float height = 0.35f;
  float width = 0.06f;
  float spread = 0.12f;   // how far a tuft's blades stand apart
  float lean = 0.35f;     // tip offset as a share of the height
  std::vector<Color> colors{{0.498f, 0.698f, 0.290f, 1.f}, {0.416f, 0.620f, 0.247f, 1.f},
                            {0.663f, 0.714f, 0.353f, 1.f}};

  template <class V>
  void Fields(V& v) {
    KitMesh::Fields(v);
    v("count", count);
    v("radius", radius);
    v("blades", blades);
    v("height", height);
    v("width", width);
    v("spread", spread);
    v("lean", lean);
    v("colors", colors);
  }

 protected:
  void Check(ReadContext& ctx, const JsonPath& at) const override;
  void BuildInto(kit::MeshBuilder& b) const override;
};

}  // namespace engine
