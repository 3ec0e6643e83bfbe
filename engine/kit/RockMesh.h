#pragma once
// A boulder: a subdivided icosahedron pushed in and out by noise, squashed
// to `size`, sitting on y = 0 with its foot a little below, faces coloured
// from the palette and moss on some of those facing up.
//
//   {"kind": "RockMesh", "name": "rock_a", "seed": 3, "size": [1.4, 0.9, 1.1],
//    "roughness": 0.3, "moss": 0.4}

#include <vector>

#include "engine/kit/KitMesh.h"

namespace engine {

class RockMesh : public KitMesh {
  KESTRIN_REFLECT(RockMesh)

 public:
  Vec3 size{1.2f, 0.8f, 1.f};
  int detail = 1;           // subdivisions: 0 is 20 faces, 1 is 80, 2 is 320
  float roughness = 0.3f;   // how far noise moves the surface, as a fraction of the radius
  float sink = 0.15f;       // part of the height below the ground
  std::vector<Color> colors{{0.549f, 0.561f, 0.569f, 1.f}, {0.431f, 0.447f, 0.459f, 1.f}};
  Color moss_color{0.435f, 0.541f, 0.290f, 1.f};
  float moss = 0.3f;        // share of the upward faces that are mossy

  template <class V>
  void Fields(V& v) {
    KitMesh::Fields(v);
    v("size", size);
    v("detail", detail);
    v("roughness", roughness);
    v("sink", sink);
    v("colors", colors);
    v("moss_color", moss_color);
    v("moss", moss);
  }

 protected:
  void Check(ReadContext& ctx, const JsonPath& at) const override;
  void BuildInto(kit::MeshBuilder& b) const override;
};

}  // namespace engine
