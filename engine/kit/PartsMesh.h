#pragma once
// Shapes of the engine's primitive set, each placed, turned and coloured,
// merged into one mesh: props, items, a campfire, a chest, or one part of a
// character rig (a head with its hair and nose, a torso with its belt), so
// that a whole model is one draw.
//
//   {"kind": "PartsMesh", "name": "stone_item", "parts": [
//     {"shape": "Sphere", "size": [0.3, 0.2, 0.26], "color": "#8c8f91", "lumpy": 0.3}]}
//
// A Sphere with `lumpy` above 0 is a noise-displaced ball (a stone, a bun).

#include <vector>

#include "engine/kit/KitMesh.h"

namespace engine {

struct KitPart {
  PrimitiveType shape = PrimitiveType::Box;
  Vec3 size{1.f};
  Vec3 position{0.f};
  Vec3 rotation{0.f};  // Euler degrees
  Color color = Color::White();
  int segments = 8;
  int rings = 5;
  float lumpy = 0.f;

  template <class V>
  void Fields(V& v) {
    v("shape", shape);
    v("size", size);
    v("position", position);
    v("rotation", rotation);
    v("color", color);
    v("segments", segments);
    v("rings", rings);
    v("lumpy", lumpy);
  }
};

class PartsMesh : public KitMesh {
  KESTRIN_REFLECT(PartsMesh)

 public:
  std::vector<KitPart> parts;

  template <class V>
  void Fields(V& v) {
    KitMesh::Fields(v);
    v("parts", parts);
  }

 protected:
  void Check(ReadContext& ctx, const JsonPath& at) const override;
  void BuildInto(kit::MeshBuilder& b) const override;
};

}  // namespace engine
