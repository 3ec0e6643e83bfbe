#include "engine/render/MeshFilter.h"

#include "engine/content/Serialize.h"

namespace engine {

KESTRIN_REFLECT_IMPL(MeshFilter)


void MeshFilter::SetMesh(Mesh* shared) {
  mesh = shared;
  if (owned_ && owned_.get() != shared) owned_.reset();
}

void MeshFilter::SetMesh(std::shared_ptr<Mesh> owned) {
  owned_ = std::move(owned);
  mesh = owned_.get();
}

}  // namespace engine
