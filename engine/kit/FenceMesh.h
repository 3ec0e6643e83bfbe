#pragma once
// A length of fence or wooden wall along x (centred, standing on y = 0):
// posts with rails (Rails), sharpened stakes side by side on two rails
// (Palisade), or horizontal planks stacked between two posts (Planks).
// Every plank is a little off square and takes its own shade of wood.
//
//   {"kind": "FenceMesh", "name": "wall_planks", "style": "Planks",
//    "length": 1, "height": 1.6, "planks": 6}

#include <vector>

#include "engine/kit/KitMesh.h"

namespace engine {

enum class FenceStyle { Rails = 0, Palisade = 1, Planks = 2 };
KESTRIN_ENUM_NAMES(FenceStyle, {"Rails", 0}, {"Palisade", 1}, {"Planks", 2})

class FenceMesh : public KitMesh {
  KESTRIN_REFLECT(FenceMesh)

 public:
  FenceStyle style = FenceStyle::Rails;
  float length = 2.f;
  float height = 1.1f;
  int posts = 2;              // Rails
  float post_width = 0.14f;
  int planks = 3;             // rails, stakes or planks
  float plank_height = 0.14f; // rails and planks
  float thickness = 0.06f;
  float jitter = 0.03f;       // how far planks are off square, in metres
  std::vector<Color> colors{{0.478f, 0.322f, 0.188f, 1.f}, {0.361f, 0.235f, 0.133f, 1.f},
                            {0.545f, 0.376f, 0.224f, 1.f}};

  template <class V>
  void Fields(V& v) {
    KitMesh::Fields(v);
    v("style", style);
    v("length", length);
    v("height", height);
    v("posts", posts);
    v("post_width", post_width);
    v("planks", planks);
    v("plank_height", plank_height);
    v("thickness", thickness);
    v("jitter", jitter);
    v("colors", colors);
  }

 protected:
  void Check(ReadContext& ctx, const JsonPath& at) const override;
  void BuildInto(kit::MeshBuilder& b) const override;
};

}  // namespace engine
