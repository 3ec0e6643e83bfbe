#pragma once
// Draws the mesh of the object's MeshFilter with one material per slot:
// slot i draws sub-mesh i (the last sub-mesh again when there are more
// slots than sub-meshes). Slots hold shared materials that the renderer does
// not own; whoever puts a material in a slot keeps it alive, except for the
// copies GetMaterialInstance makes, which belong to the renderer.

#include <memory>
#include <vector>

#include "engine/content/Reflect.h"
#include "engine/core/Bounds.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace engine {

class Mesh;
class MeshFilter;

class MeshRenderer : public Component {
  KESTRIN_REFLECT(MeshRenderer)

 public:
  std::vector<Material*> materials;
  bool cast_shadows = true;
  bool receive_shadows = true;
  // Set on what stays put (floors, walls): the renderer may draw it merged
  // with the other static renderers of its material nearby, one draw for
  // all. One that moves, or whose mesh or materials change, is drawn on its
  // own again from then on, until it is enabled anew. Read when the renderer
  // is enabled: set it before (content and scene builds do).
  bool static_batching = false;

  template <class V>
  void Fields(V& v) {
    v("materials", materials);
    v("cast_shadows", cast_shadows);
    v("receive_shadows", receive_shadows);
    v("static_batching", static_batching);
  }

  MeshRenderer();
  ~MeshRenderer() override;

  // Slot 0.
  Material* GetSharedMaterial() const { return materials.empty() ? nullptr : materials[0]; }
  void SetSharedMaterial(Material* m);
  // The slot's material as this object's own copy, made on first use and put
  // in the slot; later changes to it touch only this object. Null for an
  // empty or missing slot.
  Material* GetMaterialInstance(int slot = 0);

  Mesh* GetMesh() const;
  // World-space box around the mesh; empty at the object's position without one.
  virtual Bounds bounds() const;
  // Bone matrices a skinned renderer draws with (in this object's space), else null.
  virtual const std::vector<Mat4>* skin_palette() const { return nullptr; }

  void OnEnable() override;
  void OnDisable() override;
  // The filter says when it holds another mesh.
  void OnMeshChanged();

 private:
  friend class RenderWorld;
  friend class RenderIndex;
  mutable MeshFilter* filter_ = nullptr;
  mutable std::shared_ptr<Life> filter_life_;
  std::vector<std::unique_ptr<Material>> instances_;
  Scene* registered_in_ = nullptr;
  size_t world_index_ = 0;
  // Where the render index keeps it, and what its box was measured from.
  int index_cell_ = -1;
  uint32_t index_slot_ = 0;
  uint8_t index_kind_ = 0;
  bool index_no_batching_ = false;
  const Mesh* index_mesh_ = nullptr;
  uint32_t index_mesh_version_ = 0;
  uint32_t index_moved_at_ = 0;  // the index's plan in which it last moved
};

}  // namespace engine
