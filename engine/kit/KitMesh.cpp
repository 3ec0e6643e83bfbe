/*
 * Load runs Asset::Load, then Check, then Generate, which fills a fresh builder through BuildInto
 * and replaces the mesh's geometry.
 */
#include "engine/kit/KitMesh.h"

#include "engine/content/Serialize.h"
#include "engine/kit/MeshBuilder.h"

namespace engine {

void KitMesh::Load(const Json& j, ReadContext& ctx, const JsonPath& at) {
  Asset::Load(j, ctx, at);
  Check(ctx, at);
  Generate();
}

void KitMesh::Generate() { BuildMesh(); }

void KitMesh::BuildMesh() {
  kit::MeshBuilder b;
  BuildInto(b);
  b.Build(*this);
}

}  // namespace engine
