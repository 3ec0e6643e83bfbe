#pragma once
// Base of the model kit's meshes: a mesh generated from a few numbers and a
// seed when its content is loaded, flat-shaded with per-vertex colours, so a
// designer makes a new rock or tree species by editing JSON. Draw kit
// meshes with a material whose colour is white (content/render: "kit"), or
// tint them with its colour. Each kind lives in its own file:
//
//   {"kind": "RockMesh", "name": "rock_a", "seed": 3, "size": [1.4, 0.9, 1.1]}
//
// Kinds: RockMesh, TreeMesh, BushMesh, TuftMesh, FenceMesh, PartsMesh,
// GroundMesh, WaterMesh.

#include <cstdint>

#include "engine/render/Mesh.h"

namespace engine {

namespace kit {
class MeshBuilder;
}

class KitMesh : public Mesh {
 public:
  int seed = 1;

  template <class V>
  void Fields(V& v) {
    Asset::Fields(v);
    v("seed", seed);
  }
  void Load(const Json& j, ReadContext& ctx, const JsonPath& at) override;

  // Builds the geometry from the fields (again, after they change).
  void Generate();

 protected:
  // Complains about values that cannot make a model.
  virtual void Check(ReadContext& ctx, const JsonPath& at) const {}
  // Flat triangles into the builder; kinds that need shared vertices
  // override BuildMesh instead.
  virtual void BuildInto(kit::MeshBuilder& b) const {}
  virtual void BuildMesh();
  uint32_t useed(uint32_t salt = 0) const { return static_cast<uint32_t>(seed) * 2654435761u + salt; }
};

}  // namespace engine
