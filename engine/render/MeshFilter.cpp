/*
 * Switches which mesh the object shows and tells the object's renderers, keeping an owned mesh
 * alive meanwhile.
 */
#include "engine/render/MeshFilter.h"

#include "engine/content/Serialize.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

KESTRIN_REFLECT_IMPL(MeshFilter)


void MeshFilter::SetMesh(Mesh* shared) {
  mesh = shared;
  // Passing the mesh already owned keeps it; resetting would leave `mesh` dangling.
  if (owned_ && owned_.get() != shared) owned_.reset();
  Changed();
}

void MeshFilter::SetMesh(std::shared_ptr<Mesh> owned) {
  owned_ = std::move(owned);
  mesh = owned_.get();
  Changed();
}

void MeshFilter::OnDestroy() {
  if (!mesh) return;
  mesh = nullptr;
  Changed();
}

void MeshFilter::Changed() {
  if (gameObject())
    for (MeshRenderer* r : GetComponents<MeshRenderer>()) r->OnMeshChanged();
}

}  // namespace engine
