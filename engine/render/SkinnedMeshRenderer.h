#pragma once
// A MeshRenderer whose mesh is bent by bones: each vertex follows up to four
// bone objects by its weights (Mesh::SetBoneWeights). The renderers skin on
// the GPU, one draw per renderer; the bounds the culling uses come from the
// posed bones on the CPU (each bone's share of the mesh moved with it), and
// BakeMesh skins the whole mesh on the CPU.

#include <vector>

#include "engine/render/MeshRenderer.h"

namespace engine {

class SkinnedMeshRenderer : public MeshRenderer {
  KESTRIN_REFLECT(SkinnedMeshRenderer)

 public:
  static constexpr int kMaxBones = 128;  // what one draw can take

  std::vector<Ref<GameObject>> bones;
  // Per bone, from the mesh's space to the bone's at rest (inverse bind matrices).
  std::vector<Mat4> bind_poses;

  template <class V>
  void Fields(V& v) {
    MeshRenderer::Fields(v);
    v("bones", bones);
  }

  // Per bone: its pose now times its bind pose, in this object's space;
  // brought up to date whenever a bone or this object moved.
  const std::vector<Mat4>& palette() const;
  const std::vector<Mat4>* skin_palette() const override;
  Bounds bounds() const override;
  // The mesh as posed now, in this object's space: positions and normals.
  bool BakeMesh(Mesh& out) const;

 private:
  bool Skinned() const;
  mutable std::vector<Mat4> palette_;
  mutable std::vector<uint32_t> seen_;  // change counts of the bones and this object
  mutable bool palette_valid_ = false;
  mutable std::vector<Bounds> bone_boxes_;  // bind-space box of the vertices each bone moves
  mutable std::vector<bool> bone_used_;
  mutable uint64_t boxes_mesh_ = 0;
  mutable uint32_t boxes_version_ = 0;
};

}  // namespace engine
