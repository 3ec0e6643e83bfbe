/*
 * Looks up the mesh through the object's MeshFilter, hands out material slots, and forwards
 * enabling, disabling and mesh changes to the RenderWorld, skipping the call when no world is
 * found.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/content/Serialize.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/RenderWorld.h"

namespace engine {

KESTRIN_REFLECT_IMPL(MeshRenderer)


MeshRenderer::MeshRenderer() = default;
MeshRenderer::~MeshRenderer() = default;

void MeshRenderer::SetSharedMaterial(Material* m) {
  if (materials.empty())
    materials.push_back(m);
  else
    materials[0] = m;
}

Material* MeshRenderer::GetMaterialInstance(int slot) {
  if (slot < 0 || slot >= static_cast<int>(materials.size())) return nullptr;
  Material*& current = materials[static_cast<size_t>(slot)];
  if (!current) return nullptr;
  for (const auto& own : instances_)
    if (own.get() == current) return current;
  // The slot points at the copy and instances_ owns it; a later call finds it there and does not
  // clone twice. unique_ptr keeps the address steady as the vector grows.
  instances_.push_back(current->Clone());
  current = instances_.back().get();
  return current;
}

Mesh* MeshRenderer::GetMesh() const {
  // The filter pointer is cached; its life handle tells when it went away.
  if (!filter_ || !filter_life_ || !filter_life_->alive) {
    // A missing filter is not remembered, so one added later is found on the next call.
    filter_ = GetComponent<MeshFilter>();
    filter_life_ = filter_ ? filter_->life() : nullptr;
  }
  return filter_ ? filter_->GetMesh() : nullptr;
}

Bounds MeshRenderer::bounds() const {
  const Mesh* mesh = GetMesh();
  if (!mesh || mesh->vertex_count() == 0) return {transform()->position(), Vec3(0.f)};
  return mesh->bounds().Transformed(transform()->local_to_world());
}

void MeshRenderer::OnEnable() {
  if (RenderWorld* w = RenderWorld::Of(scene())) w->Add(this);
}

void MeshRenderer::OnDisable() {
  if (RenderWorld* w = RenderWorld::Of(registered_in_)) w->Remove(this);
}

void MeshRenderer::OnMeshChanged() {
  if (RenderWorld* w = RenderWorld::Of(registered_in_)) w->MeshChanged(this);
}

}  // namespace engine
