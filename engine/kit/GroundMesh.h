#pragma once
// An island's ground: a disc flat at y = 0 out to `flat_radius`, then a
// beach sloping down to `depth` below at `radius`, coloured in patches of
// the grass palette, a sandy rim with a ragged edge, and wet sand below
// `wet_below`.
//
//   {"kind": "GroundMesh", "name": "island_ground", "radius": 62, "flat_radius": 56}

#include <vector>

#include "engine/kit/KitMesh.h"

namespace engine {

class GroundMesh : public KitMesh {
  KESTRIN_REFLECT(GroundMesh)

 public:
  float radius = 60.f;
  float flat_radius = 54.f;
  float depth = 1.2f;
  float sand_from = 55.f;       // radius where the sand begins (the edge is ragged)
  float wet_below = -0.35f;     // height under which the sand is wet
  int segments = 72;
  float ring_spacing = 3.f;     // metres between rings on the flat part
  float patch_scale = 0.06f;    // of the grass patches, per metre
  std::vector<Color> grass_colors{{0.498f, 0.698f, 0.290f, 1.f}, {0.416f, 0.620f, 0.247f, 1.f},
                                  {0.333f, 0.502f, 0.227f, 1.f}, {0.663f, 0.714f, 0.353f, 1.f}};
  Color sand_color{0.890f, 0.824f, 0.608f, 1.f};
  Color wet_color{0.804f, 0.718f, 0.494f, 1.f};

  template <class V>
  void Fields(V& v) {
    KitMesh::Fields(v);
    v("radius", radius);
    v("flat_radius", flat_radius);
    v("depth", depth);
    v("sand_from", sand_from);
    v("wet_below", wet_below);
    v("segments", segments);
    v("ring_spacing", ring_spacing);
    v("patch_scale", patch_scale);
    v("grass_colors", grass_colors);
    v("sand_color", sand_color);
    v("wet_color", wet_color);
  }

  // The ground's height at a distance from the centre.
  float HeightAt(float r) const;

 protected:
  void Check(ReadContext& ctx, const JsonPath& at) const override;
  void BuildInto(kit::MeshBuilder& b) const override;
};

}  // namespace engine
