#pragma once
// A tree in one mesh: a trunk and, by style, stacked cones (Conifer) or
// branches ending in leaf clusters (Broadleaf, Birch: pale bark with dark
// bands), standing on y = 0. Leaves facing up are a little lighter.
//
//   {"kind": "TreeMesh", "name": "tree_oak_a", "style": "Broadleaf", "seed": 2,
//    "height": 5.5, "crown_radius": 1.8, "branches": 4}

#include <vector>

#include "engine/kit/KitMesh.h"

namespace engine {

enum class TreeStyle { Conifer = 0, Broadleaf = 1, Birch = 2 };
KESTRIN_ENUM_NAMES(TreeStyle, {"Conifer", 0}, {"Broadleaf", 1}, {"Birch", 2})

class TreeMesh : public KitMesh {
  KESTRIN_REFLECT(TreeMesh)

 public:
  TreeStyle style = TreeStyle::Conifer;
  float height = 5.f;
  float trunk_radius = 0.2f;
  float crown_radius = 1.6f;
  int tiers = 4;        // cones of a conifer
  int branches = 4;     // of a broadleaf, each with a cluster
  int clusters = 2;     // extra leaf clusters around the top
  float lean = 4.f;     // degrees the trunk may lean
  int segments = 7;     // around the trunk and the cones
  float roughness = 0.25f;
  std::vector<Color> trunk_colors{{0.478f, 0.322f, 0.188f, 1.f}, {0.361f, 0.235f, 0.133f, 1.f}};
  std::vector<Color> leaf_colors{{0.306f, 0.561f, 0.227f, 1.f}, {0.247f, 0.478f, 0.196f, 1.f},
                                 {0.427f, 0.667f, 0.271f, 1.f}};
  Color band_color{0.23f, 0.22f, 0.2f, 1.f};  // birch bark marks

  template <class V>
  void Fields(V& v) {
    KitMesh::Fields(v);
    v("style", style);
    v("height", height);
    v("trunk_radius", trunk_radius);
    v("crown_radius", crown_radius);
    v("tiers", tiers);
    v("branches", branches);
    v("clusters", clusters);
    v("lean", lean);
    v("segments", segments);
    v("roughness", roughness);
    v("trunk_colors", trunk_colors);
    v("leaf_colors", leaf_colors);
    v("band_color", band_color);
  }

 protected:
  void Check(ReadContext& ctx, const JsonPath& at) const override;
  void BuildInto(kit::MeshBuilder& b) const override;

 private:
  void Conifer(kit::MeshBuilder& b) const;
  void Broadleaf(kit::MeshBuilder& b) const;
};

}  // namespace engine
