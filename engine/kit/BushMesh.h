#pragma once
// A bush: a few lumpy leaf clusters around a middle one, standing on
// y = 0, with berries dotted over it when `berries` is above 0.
//
//   {"kind": "BushMesh", "name": "bush_berries", "seed": 4, "radius": 0.6,
//    "height": 0.9, "berries": 14, "berry_color": "#c0304a"}

#include <vector>

#include "engine/kit/KitMesh.h"

namespace engine {

class BushMesh : public KitMesh {
  KESTRIN_REFLECT(BushMesh)

 public:
  float radius = 0.6f;
  float height = 0.8f;
  int clusters = 4;
  float roughness = 0.3f;
  std::vector<Color> leaf_colors{{0.306f, 0.561f, 0.227f, 1.f}, {0.247f, 0.478f, 0.196f, 1.f},
                                 {0.427f, 0.667f, 0.271f, 1.f}};
  int berries = 0;
  float berry_size = 0.07f;
  Color berry_color{0.75f, 0.19f, 0.29f, 1.f};

  template <class V>
  void Fields(V& v) {
    KitMesh::Fields(v);
    v("radius", radius);
    v("height", height);
    v("clusters", clusters);
    v("roughness", roughness);
    v("leaf_colors", leaf_colors);
    v("berries", berries);
    v("berry_size", berry_size);
    v("berry_color", berry_color);
  }

 protected:
  void Check(ReadContext& ctx, const JsonPath& at) const override;
  void BuildInto(kit::MeshBuilder& b) const override;
};

}  // namespace engine
