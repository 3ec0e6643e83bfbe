/*
 * Builds a flat grid in the XZ plane, centred by half the width and height, and gives it to the
 * object's MeshFilter. Awake runs RefreshMesh, which takes a new mesh from CreateMesh each time.
 * Vertices are stored row by row, and the triangle indices depend on that order.
 */
#include "render/GrassMesh.h"

#include "engine/content/Serialize.h"
#include "engine/core/Math.h"
#include "render/GrassGeometry.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(GrassMesh)


void GrassMesh::Awake() {
  mesh = GetComponent<engine::MeshFilter>();
  render = GetComponent<engine::MeshRenderer>();
  RefreshMesh();
}

void GrassMesh::RefreshMesh() {
  if (!mesh) mesh = GetComponent<engine::MeshFilter>();
  if (mesh) mesh->SetMesh(CreateMesh());
}

std::shared_ptr<engine::Mesh> GrassMesh::CreateMesh() const {
  auto out = std::make_shared<engine::Mesh>(grass::kMeshName);
  // Written so that NaN settings count as too small too.
  if (!(width >= 0.01f) || !(height >= 0.01f) || !(spacing >= 0.01f)) return out;
  const double cols_d = static_cast<double>(width) / spacing, rows_d = static_cast<double>(height) / spacing;
  // An upper estimate of (c + 1) * (r + 1), made before the counts become int. A 4096 by 4096
  // patch at spacing 1 gives 4097.5 squared, about 16.79 million, and is refused.
  const double vertices = (cols_d + 1.5) * (rows_d + 1.5);
  if (!(vertices <= grass::kMaxVertices)) {
    grass::ReportTooLarge("GrassMesh", gameObject() ? gameObject()->name : "", vertices);
    return out;
  }
  const int c = engine::RoundHalfEven(cols_d), r = engine::RoundHalfEven(rows_d);
  std::vector<engine::Vec3> pos;
  std::vector<engine::Vec2> uv;
  pos.reserve(static_cast<size_t>(r + 1) * static_cast<size_t>(c + 1));
  uv.reserve(pos.capacity());
  for (int i = 0; i <= r; ++i)
    for (int j = 0; j <= c; ++j) {
      const float fj = static_cast<float>(j), fi = static_cast<float>(i);
      // The spacing is kept exact rather than stretched to fit: width 1 with spacing 0.3 gives
      // columns at -0.5, -0.2, 0.1 and 0.4.
      pos.emplace_back(fj * spacing - width / 2.f, 0.f, fi * spacing - height / 2.f);
      uv.emplace_back(fj * spacing / width, fi * spacing / height);
    }
  std::vector<uint32_t> idx;
  idx.reserve(static_cast<size_t>(c) * static_cast<size_t>(r) * 6);
  const uint32_t w = static_cast<uint32_t>(c);
  for (uint32_t i = 0; i < static_cast<uint32_t>(r); ++i)
    for (uint32_t j = 0; j < w; ++j) {
      // A row holds w + 1 vertices, so f + w + 1 is the vertex one row further at the same column.
      const uint32_t f = i * (w + 1) + j;
      idx.insert(idx.end(), {f, f + w + 2, f + 1, f, f + w + 1, f + w + 2});
    }
  grass::Finish(*out, std::move(pos), std::move(uv), std::move(idx));
  return out;
}

}  // namespace Kestrin
