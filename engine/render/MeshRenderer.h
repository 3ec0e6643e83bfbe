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

  template <class V>
  void Fields(V& v) {
    v("materials", materials);
    v("cast_shadows", cast_shadows);
    v("receive_shadows", receive_shadows);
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

 private:
  friend class RenderWorld;
  mutable MeshFilter* filter_ = nullptr;
  mutable std::shared_ptr<Life> filter_life_;
  std::vector<std::unique_ptr<Material>> instances_;
  Scene* registered_in_ = nullptr;
  size_t world_index_ = 0;
};

}  // namespace engine
