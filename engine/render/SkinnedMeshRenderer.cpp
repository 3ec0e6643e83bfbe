/*
 * Poses a mesh with bone objects. palette() computes one matrix per bone and caches it by
 * transform change counts; drawing, bounds and BakeMesh all read that same pose. bounds() keeps a
 * second cache, a rest-space box per bone, which depends on the mesh version and not on the pose.
 * Without bones or weights the class behaves as a plain MeshRenderer.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/content/Serialize.h"
#include "engine/render/Mesh.h"

namespace engine {

KESTRIN_REFLECT_IMPL(SkinnedMeshRenderer)

bool SkinnedMeshRenderer::Skinned() const {
  const Mesh* mesh = GetMesh();
  return mesh && mesh->has_bone_weights() && !bones.empty();
}

const std::vector<Mat4>& SkinnedMeshRenderer::palette() const {
  // Bones past kMaxBones get no matrix. seen_ has one more entry than the palette, the last being
  // this object's own count.
  const size_t n = std::min(bones.size(), static_cast<size_t>(kMaxBones));
  // Any move above a bone bumps its count, so the counts tell when to redo it.
  bool same = palette_valid_ && seen_.size() == n + 1 && seen_[n] == transform()->change_count();
  for (size_t i = 0; same && i < n; ++i) {
    const GameObject* b = bones[i].get();
    same = (b ? b->transform()->change_count() : 0u) == seen_[i];
  }
  if (same) return palette_;
  seen_.resize(n + 1);
  palette_.resize(n);
  const Mat4 to_local = transform()->world_to_local();
  for (size_t i = 0; i < n; ++i) {
    const GameObject* b = bones[i].get();
    seen_[i] = b ? b->transform()->change_count() : 0u;
    const Mat4 bind = i < bind_poses.size() ? bind_poses[i] : Mat4(1.f);
    // Read right to left: mesh space to bone space at rest, out to the world by the bone's current
    // transform, then back into this object's space. A missing bone gets identity, which leaves
    // its vertices at rest.
    palette_[i] = b ? to_local * b->transform()->local_to_world() * bind : Mat4(1.f);
  }
  seen_[n] = transform()->change_count();
  palette_valid_ = true;
  return palette_;
}

const std::vector<Mat4>* SkinnedMeshRenderer::skin_palette() const { return Skinned() ? &palette() : nullptr; }

Bounds SkinnedMeshRenderer::bounds() const {
  const Mesh* mesh = GetMesh();
  if (!Skinned()) return MeshRenderer::bounds();
  if (boxes_mesh_ != mesh->id() || boxes_version_ != mesh->version()) {
    boxes_mesh_ = mesh->id();
    boxes_version_ = mesh->version();
    bone_boxes_.assign(bones.size(), Bounds());
    bone_used_.assign(bones.size(), false);
    const auto& p = mesh->vertices();
    const auto& bi = mesh->bone_indices();
    const auto& bw = mesh->bone_weights();
    for (size_t v = 0; v < p.size(); ++v)
      for (int k = 0; k < 4; ++k) {
        const uint32_t b = bi[v][k];
        // Only vertices a bone really moves may enlarge its box; unused influence slots would
        // otherwise stretch it.
        if (bw[v][k] <= 0.f || b >= bones.size()) continue;
        if (!bone_used_[b]) {
          bone_boxes_[b] = Bounds(p[v], Vec3(0.f));
          bone_used_[b] = true;
        } else {
          bone_boxes_[b].Encapsulate(p[v]);
        }
      }
  }
  const std::vector<Mat4>& pose = palette();
  const Mat4& world = transform()->local_to_world();
  Bounds out;
  bool any = false;
  for (size_t b = 0; b < pose.size() && b < bone_boxes_.size(); ++b) {
    if (!bone_used_[b]) continue;
    // A vertex whose weights sum to 1 is an average of the places its bones would put it, so it
    // lies inside the union of these moved boxes without being skinned here.
    const Bounds box = bone_boxes_[b].Transformed(world * pose[b]);
    if (any) {
      out.Encapsulate(box);
    } else {
      out = box;
      any = true;
    }
  }
  return any ? out : MeshRenderer::bounds();
}

bool SkinnedMeshRenderer::BakeMesh(Mesh& out) const {
  const Mesh* mesh = GetMesh();
  if (!mesh || !mesh->IsValid()) return false;
  std::vector<Vec3> p = mesh->vertices();
  std::vector<Vec3> n = mesh->normals();
  if (Skinned()) {
    const std::vector<Mat4>& pose = palette();
    const auto& bi = mesh->bone_indices();
    const auto& bw = mesh->bone_weights();
    for (size_t v = 0; v < p.size(); ++v) {
      // The blend starts from zero, and influences with no palette entry add nothing.
      Mat4 m(0.f);
      for (int k = 0; k < 4; ++k)
        if (bi[v][k] < pose.size()) m += pose[bi[v][k]] * bw[v][k];
      p[v] = Vec3(m * Vec4(p[v], 1.f));
      // The 0 in w drops translation, so normals only turn; blending can change their length,
      // hence the normalising.
      if (v < n.size()) n[v] = SafeNormalize(Vec3(m * Vec4(n[v], 0.f)));
    }
  }
  out.Clear();
  out.SetVertices(std::move(p));
  out.SetNormals(std::move(n));
  out.SetUVs(mesh->uv());
  out.SetColors(mesh->colors());
  for (int s = 0; s < mesh->submesh_count(); ++s) out.SetTriangles(mesh->GetTriangles(s), s);
  return true;
}

}  // namespace engine
